#pragma once
// Shows a top-level window modally: the window becomes application modal,
// shows (normally or maximised), and a local event loop runs until the
// window hides — closed by the user or by code — or is destroyed. The
// window keeps its previous modality afterwards, and the window that was
// active before gets the focus back.

class QWidget;

namespace r01::ui {

/// Modal show of a window.
class ModalLoop {
 public:
  /// Shows window modally, maximised when asked; returns once it has
  /// hidden or been destroyed. Returns at once if window is null.
  static void Run(QWidget* window, bool maximized = false);
};

}  // namespace r01::ui
