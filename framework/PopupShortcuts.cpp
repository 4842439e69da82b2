/*
 * Keeps a list of control and menu pairs and runs menu items straight from key presses. The
 * window's own event filter follows its Show and Hide events, and these switch a second filter on
 * the application, through which key presses reach handleKey before their target widget does.
 * There the search climbs from the pressed control to the window, and true from the filter
 * consumes the key.
 */
#include "framework/PopupShortcuts.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

namespace r01::framework {

TPopupShortcuts::TPopupShortcuts(QWidget* window) : QObject(window), window_(window) {
  window_->installEventFilter(this);
  // A window already on screen sends no further Show event, so the watch has to start here.
  if (window_->isVisible()) setWatching(true);
}

TPopupShortcuts::~TPopupShortcuts() { setWatching(false); }

void TPopupShortcuts::Assign(QWidget* control, QMenu* menu) {
  menus_.emplace_back(control, menu);
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  // With menu as the connection's context, destroying it also drops the lambda that captured its
  // pointer.
  connect(control, &QWidget::customContextMenuRequested, menu, [control, menu](const QPoint& pos) {
    // A scroll area reports the position in its viewport.
    const auto* area = qobject_cast<QAbstractScrollArea*>(control);
    menu->popup(area ? area->viewport()->mapToGlobal(pos) : control->mapToGlobal(pos));
  });
}

QMenu* TPopupShortcuts::MenuOf(const QWidget* control) const {
  for (const auto& [widget, menu] : menus_)
    if (widget == control) return menu;
  return nullptr;
}

bool TPopupShortcuts::Matches(const QKeyEvent& event, const QKeySequence& sequence) {
  // Rejects an empty shortcut (count 0) as well as multi-key sequences. Keypad Ctrl+Enter, for
  // instance, loses its keypad flag below and matches Ctrl+Return.
  if (sequence.count() != 1) return false;
  int key = event.key();
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  QKeyCombination wanted = sequence[0];
  int wantedKey = wanted.key();
  if (wantedKey == Qt::Key_Enter) wantedKey = Qt::Key_Return;
  return key == wantedKey && modifiers == (wanted.keyboardModifiers() & ~Qt::KeypadModifier);
}

void TPopupShortcuts::setWatching(bool on) {
  if (on == watching_ || !qApp) return;
  watching_ = on;
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

bool TPopupShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::Show)
      setWatching(true);
    else if (event->type() == QEvent::Hide)
      setWatching(false);
  }
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* control = static_cast<QWidget*>(watched);
    // Popups and dialogs are windows of their own, so their keys pass through untouched.
    if (control->window() == window_) return handleKey(control, static_cast<const QKeyEvent&>(*event));
  }
  return QObject::eventFilter(watched, event);
}

bool TPopupShortcuts::handleKey(QWidget* control, const QKeyEvent& event) {
  // Stops at window_, since its parentWidget() may be an owner in another window.
  for (QWidget* w = control; w; w = w == window_ ? nullptr : w->parentWidget()) {
    QMenu* menu = MenuOf(w);
    if (!menu) continue;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator() || !action->isEnabled() || !Matches(event, action->shortcut())) continue;
      action->trigger();
      return true;
    }
  }
  return false;
}

}  // namespace r01::framework
