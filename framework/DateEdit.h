#pragma once
// TDateEdit, a date field with masked keyboard entry and a calendar pop-up.
//
// Typing. The text is a fixed mask "dd/mm/yyyy" whose separators are the
// field's own: each digit typed overwrites the digit under the caret (or at
// the start of the selection) and the caret steps over the separators. A
// click on the text selects the whole date, as Home or Ctrl+A lead to its
// start, so the eight digits of a date typed from there replace it; a
// double click selects one part, and "/" moves on to the next part. The
// date is taken when its last digit is typed and when the field is left
// (Tab, Enter, a click elsewhere); a text that is no date (31/02/2026, a
// 13th month) is refused with the system beep and the field shows its date
// again. Backspace steps the caret back without erasing the mask; other
// characters are refused with the beep.
//
// Elsewhere the date changes through the arrow keys on the day, month or
// year under the caret, and the calendar: a click on the frame only focuses
// the field, and the mouse wheel scrolls whatever holds it. Tab and
// Shift+Tab leave the field in one press, as they leave every other control.
// The calendar's month and day names are Brazilian Portuguese and its weeks
// start on Sunday, whatever the machine's locale.

#include <QDateEdit>

namespace r01::framework {

/// The date field.
class TDateEdit : public QDateEdit {
  Q_OBJECT

 public:
  /// A date field showing "dd/MM/yyyy", with the calendar pop-up.
  explicit TDateEdit(QWidget* parent = nullptr);

 protected:
  /// Tab and Shift+Tab go to the next or previous control at once.
  bool focusNextPrevChild(bool next) override;
  /// Only the drop-down arrow acts (the calendar); elsewhere a click focuses.
  void mousePressEvent(QMouseEvent* event) override;
  /// The wheel never steps the date.
  void wheelEvent(QWheelEvent* event) override;
  /// Digits overwrite the mask; "/" goes to the next part; Backspace steps
  /// back; Enter takes the text typed before the field's own handling.
  void keyPressEvent(QKeyEvent* event) override;
  /// Takes the text typed (or refuses it) before the field lets go.
  void focusOutEvent(QFocusEvent* event) override;
  /// A text in the shape of the mask is Acceptable when it is a date within
  /// the field's range and Intermediate otherwise; any other text is
  /// Invalid. Nothing is corrected (31/02 is not made 28/02 behind the
  /// typist's back: it is refused when taken).
  QValidator::State validate(QString& input, int& pos) const override;
  /// Leaves the text as typed.
  void fixup(QString& input) const override;
  /// A click on the text selects the whole date; the calendar's week keeps
  /// starting on Sunday when the locale changes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool onArrow(const QPoint& pos) const;
  bool isDigitSlot(int index) const;
  bool fitsMask(const QString& text) const;
  QDate typedDate(const QString& text) const;
  void typeDigit(QChar digit);
  void nextPart();
  void stepBack();
  bool takeTyped();
};

}  // namespace r01::framework
