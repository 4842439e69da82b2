#pragma once
// TNumEdit, a one-line edit for one number.
//
// The control has two faces. With the focus it is an ordinary edit holding
// the value as plain fixed-point text ("1234,50") and filtering every typed
// character; without the focus it paints the value itself, with `Decimals`
// decimals and, when ShowSeparator is on, thousands separators ("1.234,50").
// The value has no storage of its own: it is read from the text every time.
// Separators are the module's (FormatSettings::Module()).
//
// Entering the control rewrites the text in fixed notation and selects it
// all. Leaving it runs the range check: a value outside [MinValue, MaxValue]
// raises OnOutOfRange (or beeps), selects the text and keeps the focus, and
// OnExit is not fired. Focus that only goes to another window or to a pop-up
// menu and comes back is neither an exit nor an enter.
//
// Each typed character runs one pipeline:
//   OnKeyPress  -> may change or cancel the character;
//   FilterKey   -> digits, '-', the separator keys and the clipboard and
//                  backspace control characters only; ',' and '.' both
//                  become the decimal separator;
//   ToggleSign  -> '-' flips the sign, the caret staying beside its digit;
//   PlaceDecimalSeparator -> a second separator only moves the caret; a new
//                  one drops the digits that would overflow Decimals;
//   LimitDecimals -> a full decimal part keeps its length;
//   then the character is typed — only if the text still fits the edit's
//   width, as the text never scrolls.
// The character under examination is PendingKey, shared by every instance;
// each step may set it to null, most of them with a beep (Beep seam). A
// read-only control types nothing (copying still works). Keys that type no
// character (arrows, Delete, Home, ...) are the line edit's own; Esc, and
// Enter when there is a default button, are left to a dialog holding the
// control, as a dialog takes them before its controls.
//
// Handlers are notify events fired through the dispatcher, so an exception
// in one never leaves the control's event handling.

#include "platform/ui/Events.h"

#include <QLineEdit>

namespace r01::framework {

/// The numeric edit control.
class TNumEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(int Decimals READ Decimals WRITE SetDecimals)
  Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE SetShowSeparator)
  Q_PROPERTY(double Value READ valueProperty WRITE setValueProperty)
  Q_PROPERTY(double MinValue READ minValueProperty WRITE setMinValueProperty)
  Q_PROPERTY(double MaxValue READ maxValueProperty WRITE setMaxValueProperty)

 public:
  /// The value type: the platform's extended-precision float.
  using Extended = long double;

  /// An empty control: 2 decimals, right-aligned, thousands separators on.
  explicit TNumEdit(QWidget* parent = nullptr);

  /// Where the painted text sits and how the edit aligns its text:
  /// Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
  Qt::Alignment Alignment() const { return alignment_; }
  /// Sets the alignment (any other flags are reduced to one of the three);
  /// with the focus the whole text is selected again.
  void SetAlignment(Qt::Alignment alignment);

  /// Digits after the decimal separator (0 to 255).
  int Decimals() const { return decimals_; }
  /// Sets the decimals (clamped to 0..255) and rewrites the current value.
  void SetDecimals(int decimals);

  /// True when the unfocused control paints thousands separators.
  bool ShowSeparator() const { return showSeparator_; }
  /// Turns thousands separators on or off (repaints).
  void SetShowSeparator(bool show);

  /// The value read from the text: only digits and the first decimal
  /// separator count, a leading '-' negates, a text without digits or equal
  /// to the control's object name reads as 0.
  Extended Value() const { return TextToValue(); }
  /// Writes value as fixed-notation text with Decimals decimals and no
  /// thousands separators; with the focus the whole text is selected.
  void SetValue(Extended value);

  /// Lower bound of the range check; the check applies when either bound is not 0.
  Extended MinValue = 0;
  /// Upper bound of the range check; the check applies when either bound is not 0.
  Extended MaxValue = 0;

  /// Raised (Sender: this control) when leaving fails the range check; when
  /// unassigned, the failure beeps instead.
  ui::NotifyEvent OnOutOfRange;
  /// Fired when the control is entered, after the text was rewritten in fixed
  /// notation and before it is selected.
  ui::NotifyEvent OnEnter;
  /// Fired when the control is left and the range check passed.
  ui::NotifyEvent OnExit;
  /// Fired for every key pressed in the control, before its own handling.
  ui::KeyEvent OnKeyDown;
  /// Fired for every typed character before the control filters it; may
  /// change or cancel it.
  ui::KeyPressEvent OnKeyPress;

  /// The text the control paints while it has no focus (the formatted value).
  QString PaintedText() const;

 protected:
  /// Enter: fixed-notation text, OnEnter, whole text selected.
  void focusInEvent(QFocusEvent* event) override;
  /// Exit: range check; OnExit when it passes, focus kept when it fails.
  void focusOutEvent(QFocusEvent* event) override;
  /// A left click that brings the focus selects the whole text.
  void mousePressEvent(QMouseEvent* event) override;
  /// Without the focus, paints PaintedText() itself.
  void paintEvent(QPaintEvent* event) override;
  /// Runs OnKeyDown, then the key-press pipeline for each typed character.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Extended TextToValue() const;
  bool CheckRange();
  QPoint GetTextMargins() const;
  void FilterKey();
  void ToggleSign();
  void PlaceDecimalSeparator();
  void LimitDecimals();

  void typeCharacter(QChar key);
  void deliver(QChar key);
  void refuse();
  void insertFitting(const QString& text);
  void pasteFitting();
  bool fits(const QString& text) const;
  QRect clientRect() const;
  int selStart() const;
  bool windowTakesKey(const QKeyEvent* event) const;

  double valueProperty() const { return static_cast<double>(Value()); }
  void setValueProperty(double value) { SetValue(value); }
  double minValueProperty() const { return static_cast<double>(MinValue); }
  void setMinValueProperty(double value) { MinValue = value; }
  double maxValueProperty() const { return static_cast<double>(MaxValue); }
  void setMaxValueProperty(double value) { MaxValue = value; }

  // The character the running key press examines; shared by all instances.
  static inline QChar PendingKey;

  Qt::Alignment alignment_ = Qt::AlignRight;
  int decimals_ = 2;
  bool showSeparator_ = true;
  bool entered_ = false;       // entered and not yet left (step "focus exit" passed)
  bool clickFocus_ = false;    // the focus came with a mouse press still to be handled
  bool inRangeCheck_ = false;  // a failed range check is putting the focus back
};

}  // namespace r01::framework
