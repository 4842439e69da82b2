/*
 * Pushes a wait cursor on Qt's override stack and pops it only if it was pushed and the
 * application still exists, keeping the stack balanced.
 */
#include "platform/ui/HourglassCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace r01::ui {

HourglassCursor::HourglassCursor() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  active_ = true;
}

HourglassCursor::~HourglassCursor() {
  if (active_ && QCoreApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace r01::ui
