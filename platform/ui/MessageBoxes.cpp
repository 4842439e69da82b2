/*
 * Turns each message box call into a Request and sends it through Show, the one place where a
 * missing title is filled in and an installed handler is preferred to the built-in modal box. The
 * handler lives in a function-local static that SetHandler swaps, so a replacement holds until
 * another call puts the old one back.
 */
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QtDebug>

namespace r01::ui {

namespace {
MessageBoxes::Handler& messageBoxHandler() {
  static MessageBoxes::Handler handler;
  return handler;
}

// A real modal box; without a QApplication the text goes to the log.
bool showModalBox(const MessageBoxes::Request& request) {
  // The cast also fails for a plain QCoreApplication, under which widgets cannot exist. A question
  // then counts as answered No.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    qWarning().noquote() << request.title << ":" << request.text;
    return false;
  }
  QMessageBox::Icon icon = QMessageBox::Information;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (request.kind) {
    case MessageBoxes::Kind::Information: break;
    case MessageBoxes::Kind::Warning: icon = QMessageBox::Warning; break;
    case MessageBoxes::Kind::Error: icon = QMessageBox::Critical; break;
    case MessageBoxes::Kind::Question:
      icon = QMessageBox::Question;
      buttons = QMessageBox::Yes | QMessageBox::No;
      break;
  }
  QMessageBox box(icon, request.title, request.text, buttons, request.parent);
  if (!request.details.isEmpty()) box.setDetailedText(request.details);  // a fixed-height, scrolling area
  const int answer = box.exec();
  // A box carries either Ok or the Yes and No pair, so one test serves all kinds.
  return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}
}  // namespace

void MessageBoxes::Information(const QString& text, QWidget* parent) {
  Show({Kind::Information, {}, text, parent, {}});
}

void MessageBoxes::Warning(const QString& text, QWidget* parent) { Show({Kind::Warning, {}, text, parent, {}}); }

void MessageBoxes::Error(const QString& text, QWidget* parent, const QString& details) {
  Show({Kind::Error, {}, text, parent, details});
}

bool MessageBoxes::Question(const QString& text, QWidget* parent) {
  return Show({Kind::Question, {}, text, parent, {}});
}

bool MessageBoxes::Show(Request request) {
  // Filled in before the handler is chosen, so a replacement handler sees the same caption as the
  // real box.
  if (request.title.isEmpty()) request.title = Caption(request.parent);
  if (const Handler& handler = messageBoxHandler()) return handler(request);
  return showModalBox(request);
}

QString MessageBoxes::Caption(QWidget* parent) {
  QWidget* window = parent ? parent->window() : nullptr;
  // Other windows are looked up only when no parent was given; a parent whose window has an empty
  // title leads straight to the display name.
  if (!window && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    window = QApplication::activeModalWidget();
    if (!window) window = QApplication::activeWindow();
  }
  if (window && !window->windowTitle().isEmpty()) return window->windowTitle();
  return QGuiApplication::applicationDisplayName();
}

MessageBoxes::Handler MessageBoxes::SetHandler(Handler handler) {
  return std::exchange(messageBoxHandler(), std::move(handler));
}

}  // namespace r01::ui
