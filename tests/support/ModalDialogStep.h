#pragma once
// Answering a modal dialog as a user would. A modal dialog runs its own event
// loop inside the call that opens it, so a test arms the answer before that
// call: a timer looks for the dialog every 10 ms (the call may do other work
// first, e.g. generate pages), runs the test's step on it and accepts it.
// Gives up with a test failure when no such dialog opens within 5 s, so a
// missing dialog fails the test instead of leaving a timer behind.

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace r01::testing {

/// Arms step for the next modal dialog of type Dialog: once it is the
/// active modal widget, step runs on it and the dialog is accepted.
template <class Dialog>
void AcceptModalDialog(std::function<void(Dialog&)> step) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, step = std::move(step), tries = 0]() mutable {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog && ++tries < 500) return;
    poll->stop();
    poll->deleteLater();
    if (!dialog) {
      ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " opened";
      return;
    }
    step(*dialog);
    dialog->accept();
  });
  poll->start();
}

}  // namespace r01::testing
