#include "framework/DateEdit.h"

#include "platform/ui/Beep.h"
#include "platform/ui/ModuleApplication.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>

namespace r01::framework {

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  setCalendarPopup(true);
  setLocale(ui::ModuleApplication::Locale());  // the calendar's names
  // The date is taken when its text is whole (takeTyped), not on every key.
  setKeyboardTracking(false);
  lineEdit()->installEventFilter(this);
  // The calendar takes its first weekday from the machine's locale, and
  // again on every locale change: it is watched for that.
  calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
  calendarWidget()->installEventFilter(this);
}

bool TDateEdit::focusNextPrevChild(bool next) {
  // The date edit's own version walks day, month and year first.
  return QWidget::focusNextPrevChild(next);  // NOLINT(bugprone-parent-virtual-call)
}

bool TDateEdit::onArrow(const QPoint& pos) const {
  // The field draws as a combo box while the calendar pop-up is on.
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = true;
  option.subControls = QStyle::SC_All;
  return style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, this) == QStyle::SC_ComboBoxArrow;
}

void TDateEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || onArrow(event->position().toPoint())) {
    QDateEdit::mousePressEvent(event);
    return;
  }
  // The frame around the text would count as the up and down buttons of a
  // spin box: no step, only the focus.
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void TDateEdit::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool TDateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // A click selects the whole date: the digits typed next replace it from
    // the day. The double click that follows still selects one part.
    setFocus(Qt::MouseFocusReason);
    lineEdit()->selectAll();
    return true;
  }
  if (event->type() == QEvent::LocaleChange && watched == calendarWidget()) {
    // The calendar's own handling first, which takes the locale's first day.
    watched->event(event);
    calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    return true;
  }
  return QDateEdit::eventFilter(watched, event);
}

bool TDateEdit::isDigitSlot(int index) const {
  const QString format = displayFormat();
  if (index < 0 || index >= format.size()) return false;
  const QChar c = format.at(index);
  return c == u'd' || c == u'M' || c == u'y';
}

bool TDateEdit::fitsMask(const QString& text) const {
  if (text.size() != displayFormat().size()) return false;
  for (int i = 0; i < text.size(); ++i) {
    const bool digit = text.at(i) >= u'0' && text.at(i) <= u'9';
    if (isDigitSlot(i) ? !digit : text.at(i) != displayFormat().at(i)) return false;
  }
  return true;
}

QDate TDateEdit::typedDate(const QString& text) const {
  const QDate date = fitsMask(text) ? QDate::fromString(text, displayFormat()) : QDate();
  return date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : QDate();
}

QValidator::State TDateEdit::validate(QString& input, int& /*pos*/) const {
  if (!fitsMask(input)) return QValidator::Invalid;
  return typedDate(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

void TDateEdit::fixup(QString& /*input*/) const {}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const QString typed = event->text();
  if (plain && typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9') {
    typeDigit(typed.at(0));
  } else if (plain && typed == QStringLiteral("/")) {
    nextPart();
  } else if (plain && event->key() == Qt::Key_Backspace) {
    stepBack();
  } else if (plain && event->key() == Qt::Key_Delete) {
    // The mask keeps its digits.
  } else if (plain && !typed.isEmpty() && typed.at(0).isPrint()) {
    ui::Beep::Sound();  // not a character of a date
  } else {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) takeTyped();
    QDateEdit::keyPressEvent(event);
    return;
  }
  event->accept();
}

void TDateEdit::typeDigit(QChar digit) {
  QLineEdit* edit = lineEdit();
  QString text = edit->text();
  if (!fitsMask(text)) text = textFromDateTime(dateTime());  // mask lost: start again
  int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  while (pos < text.size() && !isDigitSlot(pos)) ++pos;
  if (pos >= text.size()) {
    ui::Beep::Sound();  // the mask is full
    return;
  }
  text[pos] = digit;
  int next = pos + 1;
  while (next < text.size() && !isDigitSlot(next)) ++next;
  {
    // Unheard by the field, which would read a half-typed date on its own.
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    edit->setCursorPosition(next);
  }
  if (next < text.size()) return;
  // The last digit: the date is whole.
  if (takeTyped())
    edit->setCursorPosition(next);
  else
    edit->selectAll();  // refused: the next digits start again from the day
}

void TDateEdit::nextPart() {
  QLineEdit* edit = lineEdit();
  const QString text = edit->text();
  int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  if (pos > 0 && !isDigitSlot(pos - 1)) return;  // at the start of a part already
  while (pos < text.size() && isDigitSlot(pos)) ++pos;
  while (pos < text.size() && !isDigitSlot(pos)) ++pos;
  edit->setCursorPosition(pos);
}

void TDateEdit::stepBack() {
  QLineEdit* edit = lineEdit();
  int pos = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  --pos;
  while (pos > 0 && !isDigitSlot(pos)) --pos;
  edit->setCursorPosition(std::max(pos, 0));
}

bool TDateEdit::takeTyped() {
  QLineEdit* edit = lineEdit();
  const QString shown = textFromDateTime(dateTime());
  const QString typed = edit->text();
  if (typed == shown) return true;
  const QDate date = typedDate(typed);
  if (date.isValid()) {
    setDate(date);
    return true;
  }
  // No such date: refused aloud, and the field shows the date it holds.
  ui::Beep::Sound();
  edit->setText(shown);
  return false;
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
  takeTyped();
  QDateEdit::focusOutEvent(event);
}

}  // namespace r01::framework
