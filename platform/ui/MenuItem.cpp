/*
 * Routes the action's trigger through the dispatcher to Click, which calls whatever handler
 * OnClick holds at that moment.
 */
#include "platform/ui/MenuItem.h"

#include "platform/ui/Dispatcher.h"

#include <QAction>

namespace r01::ui {

MenuItem::MenuItem(QAction* action) : QObject(action), action_(action) {
  Dispatcher::Connect(action, &QAction::triggered, this, [this] { Click(); });
}

void MenuItem::Click() {
  if (OnClick) OnClick(action_);
}

}  // namespace r01::ui
