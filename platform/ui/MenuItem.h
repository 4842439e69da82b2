#pragma once
// The click handler of a menu item as a plain notify event. A MenuItem wraps
// a QAction (from a .ui form or made in code) and lives as its child: when the
// action is triggered — from a menu or by its shortcut — OnClick runs through
// the dispatcher; code may read or replace OnClick and fire it with Click().

#include "platform/ui/Events.h"

#include <QObject>

class QAction;

namespace r01::ui {

/// The click handler of one menu item.
class MenuItem : public QObject {
 public:
  /// Wraps action; the wrapper is owned by the action.
  explicit MenuItem(QAction* action);

  /// The wrapped action.
  QAction* Action() const { return action_; }

  /// The click handler (Sender: the action); may be empty.
  NotifyEvent OnClick;

  /// Fires OnClick with the action as sender, whether or not the action is
  /// enabled. Exceptions of the handler go to the caller.
  void Click();

 private:
  QAction* action_;
};

}  // namespace r01::ui
