#include "ModuleApplication.h"

#include <QApplication>

namespace r01::ui {

ModuleApplication& ModuleApplication::Instance() {
  static ModuleApplication* app = new ModuleApplication;  // lives until the module is unloaded
  return *app;
}

bool ModuleApplication::EnsureQtApplication() {
  if (QCoreApplication::instance()) return false;
  // Without a display, windows still work on the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "r01";
  static char* argv[] = {name, nullptr};
  ownApp_ = std::make_unique<QApplication>(argc, argv);
  return true;
}

QWidget* ModuleApplication::EnsureMainWindow() {
  EnsureQtApplication();
  if (!mainWindow_) {
    mainWindow_ = new QWidget;
    mainWindow_->setObjectName(QStringLiteral("ModuleMainWindow"));
    mainWindow_->setAttribute(Qt::WA_DontShowOnScreen);
  }
  return mainWindow_;
}

void ModuleApplication::Shutdown() noexcept {
  while (!children().isEmpty()) delete children().first();
  delete mainWindow_.data();
  ownApp_.reset();
}

}  // namespace r01::ui
