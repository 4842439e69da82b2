#pragma once
// Moving the keyboard focus as the Tab key does, for windows that turn the
// Enter key into "next control": their key preview swallows the Enter and
// calls FocusNextControl.

class QWidget;

namespace r01::ui {

/// Keyboard focus movement inside a window.
class FocusNavigation {
 public:
  /// Moves the focus to the next control in tab order in the window that
  /// holds widget, exactly as the Tab key would (controls that are disabled,
  /// hidden or take no Tab focus are skipped; after the last control comes the
  /// first). Returns true when a control was found to take the focus.
  static bool FocusNextControl(QWidget* widget);
};

}  // namespace r01::ui
