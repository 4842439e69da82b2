#pragma once
// Event types of the module's controls. A handler is a plain callable held in
// a public member of the control, so code can read it, replace it (keeping the
// old one to call on), or fire it. Sender is the object that raised the event.

#include <QChar>
#include <QObject>

#include <functional>

namespace r01::ui {

/// A handler told only which object raised the event (a click, entering a control, ...).
using NotifyEvent = std::function<void(QObject* Sender)>;

/// A key-down handler: Key is the Qt key code (Qt::Key); setting it to 0 keeps
/// the control from doing its own handling of that key (a character the key
/// types still goes to the key-press handling). Shift holds the modifiers.
using KeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

/// A key-press handler for one typed character: it may replace Key, or cancel
/// the character by setting Key to QChar() (the null character).
using KeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

}  // namespace r01::ui
