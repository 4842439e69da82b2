/*
 * Adjusts the base style's arrow and text rectangles for non-editable, left-to-right combo boxes,
 * deriving the text field from the narrowed arrow.
 */
#include "platform/ui/CompactComboStyle.h"

#include <QComboBox>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace r01::ui {

CompactComboStyle::CompactComboStyle() : QProxyStyle(nullptr) {}

void CompactComboStyle::SetOn(QComboBox* combo) {
  auto* style = new CompactComboStyle;
  // setStyle() does not take ownership, so the parent is what deletes the style.
  style->setParent(combo);
  combo->setStyle(style);
}

QRect CompactComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  if (control != CC_ComboBox || !combo || combo->editable || option->direction == Qt::RightToLeft) return rect;
  switch (subControl) {
    case SC_ComboBoxArrow: {
      const int button = proxy()->pixelMetric(PM_ScrollBarExtent, option, widget);
      // QRect's right edge is inclusive, hence the + 1: right 99 and button 17 give left 83.
      rect.setLeft(std::max(rect.left(), rect.right() - button + 1));
      return rect;
    }
    case SC_ComboBoxEditField: {
      const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
      // With the arrow starting at 83, the text reaches 82.
      rect.setRight(std::max(rect.right(), arrow.left() - 1));
      return rect;
    }
    default: return rect;
  }
}

}  // namespace r01::ui
