#include "platform/ui/FocusNavigation.h"

#include <QWidget>

namespace r01::ui {

namespace {
// The Tab key's own routine, QWidget::focusNextPrevChild, is protected; a
// derived class may name it, and the pointer it yields calls it on any widget
// (still dispatched virtually, so a window's own tab rules apply).
struct TabStep : QWidget {
  static bool Forward(QWidget* window) {
    bool (QWidget::*step)(bool) = &TabStep::focusNextPrevChild;
    return (window->*step)(true);
  }
};
}  // namespace

bool FocusNavigation::FocusNextControl(QWidget* widget) {
  if (!widget) return false;
  return TabStep::Forward(widget->window());
}

}  // namespace r01::ui
