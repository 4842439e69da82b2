/*
 * Falls back to Qt's offscreen platform when the environment names neither display nor platform; a
 * variable set to nothing counts as unset.
 */
#include "host/HostDisplay.h"

#include <QByteArray>
#include <QtGlobal>

namespace r01::host {

void HostDisplay::ChooseFallbackPlatform() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  headless_ = true;
}

}  // namespace r01::host
