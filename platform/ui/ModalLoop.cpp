/*
 * Blocks the caller in a local event loop while a window is shown application modal. An event
 * filter ends the loop on the window's Hide event, and the destroyed signal ends it if the window
 * is deleted instead.
 */
#include "platform/ui/ModalLoop.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace r01::ui {

namespace {

// Ends the loop when the watched window hides.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_.quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

void ModalLoop::Run(QWidget* window, bool maximized) {
  if (!window) return;
  QPointer<QWidget> guard(window);
  // The window that was active gets the focus back afterwards.
  QPointer<QWidget> before = QApplication::activeWindow();
  const Qt::WindowModality modality = window->windowModality();
  // Qt applies a change of modality only when the window is next shown, so this comes before the
  // show.
  window->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  HideWatcher watcher(loop);
  window->installEventFilter(&watcher);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  if (maximized)
    window->showMaximized();
  else
    window->show();
  // Code run by the show may already have hidden or deleted the window; the loop would then wait
  // for an event that has passed.
  if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (guard) {
    guard->removeEventFilter(&watcher);
    guard->setWindowModality(modality);
  }
  if (before && before != guard && before->isVisible()) before->activateWindow();
}

}  // namespace r01::ui
