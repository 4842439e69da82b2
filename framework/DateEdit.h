#pragma once
// TDateEdit, a date field with masked keyboard entry and a calendar pop-up.
//
// The date changes only through the keyboard (digits, the arrow keys on the
// day, month or year under the caret) and the calendar: a click anywhere
// but on the drop-down arrow only places the caret, and the mouse wheel
// scrolls whatever holds the field. Tab and Shift+Tab leave the field in one
// press, as they leave every other control; the sections are reached with
// the caret. The calendar's month and day names are Brazilian Portuguese,
// whatever the machine's locale.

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

 private:
  bool onArrow(const QPoint& pos) const;
};

}  // namespace r01::framework
