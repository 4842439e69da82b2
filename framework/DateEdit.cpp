#include "framework/DateEdit.h"

#include "platform/ui/ModuleApplication.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace r01::framework {

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  setCalendarPopup(true);
  setLocale(ui::ModuleApplication::Locale());  // the calendar's names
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

}  // namespace r01::framework
