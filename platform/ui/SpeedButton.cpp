/*
 * Routes the clicked signal through the dispatcher to Click, which calls whatever handler OnClick
 * holds at that moment.
 */
#include "platform/ui/SpeedButton.h"

#include "platform/ui/Dispatcher.h"

namespace r01::ui {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  Dispatcher::Connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void SpeedButton::Click() {
  if (OnClick) OnClick(this);
}

}  // namespace r01::ui
