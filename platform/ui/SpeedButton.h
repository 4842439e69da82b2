#pragma once
// A tool-bar button whose click handler is a plain notify event: code can
// read OnClick, replace it (keeping the old handler to call on, as a guard
// does) and fire it with Click(). A click of the mouse or of the button's
// accelerator reaches OnClick through the dispatcher. The button never takes
// the keyboard focus.

#include "platform/ui/Events.h"

#include <QToolButton>

namespace r01::ui {

/// A speed button.
class SpeedButton : public QToolButton {
 public:
  /// A button without a handler, never taking the focus.
  explicit SpeedButton(QWidget* parent = nullptr);

  /// The click handler (Sender: this button); may be empty.
  NotifyEvent OnClick;

  /// Fires OnClick with this button as sender, whether or not the button is
  /// enabled. Exceptions of the handler go to the caller.
  void Click();
};

}  // namespace r01::ui
