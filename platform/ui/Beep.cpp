/*
 * Sends each beep to one shared handler slot that starts empty; Sound() checks that the
 * application object is a QApplication before using its beep.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace r01::ui {

namespace {
Beep::Handler& beepHandler() {
  static Beep::Handler handler;
  return handler;
}
}  // namespace

void Beep::Sound() {
  if (const Handler& handler = beepHandler()) {
    handler();
    return;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

Beep::Handler Beep::SetHandler(Handler handler) { return std::exchange(beepHandler(), std::move(handler)); }

}  // namespace r01::ui
