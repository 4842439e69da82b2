#pragma once
// Context menus and their keyboard shortcuts for one window, with the
// precedence such menus have: while the window is shown, a key pressed in one
// of its controls is first offered to that control's own context menu, then
// to the menus of its parents up to the window. The first enabled item whose
// shortcut is the key is triggered and the key goes no further (the control
// never sees it), so one key runs one action. A disabled item does not take
// its key. Keypad Enter counts as Enter.
//
// The menus also open as the controls' context menus. The key watch (an
// application event filter) is installed only while the window is visible.
// Each key costs one walk up the control's parents.

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

class QKeyEvent;
class QMenu;
class QWidget;

namespace r01::framework {

/// The context menus of a window and their shortcuts.
class TPopupShortcuts : public QObject {
 public:
  /// Shortcuts for window (which owns this object).
  explicit TPopupShortcuts(QWidget* window);
  /// Removes the key watch.
  ~TPopupShortcuts() override;

  /// Makes menu the context menu of control (a control of the window or the
  /// window itself).
  void Assign(QWidget* control, QMenu* menu);
  /// The context menu of control, or nullptr.
  QMenu* MenuOf(const QWidget* control) const;

  /// True when event's key is sequence (Enter and keypad Enter alike).
  static bool Matches(const QKeyEvent& event, const QKeySequence& sequence);

 protected:
  /// Watches the window's showing and hiding, and keys while it is shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handleKey(QWidget* control, const QKeyEvent& event);
  void setWatching(bool on);

  QWidget* window_;
  std::vector<std::pair<QPointer<QWidget>, QPointer<QMenu>>> menus_;
  bool watching_ = false;
};

}  // namespace r01::framework
