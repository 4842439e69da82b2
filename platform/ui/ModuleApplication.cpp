#include "ModuleApplication.h"

#include <QApplication>

namespace r01::ui {

namespace {
ModuleApplication* instance = nullptr;
}

ModuleApplication& ModuleApplication::Instance() {
  if (!instance) instance = new ModuleApplication;  // lives until the module is unloaded
  return *instance;
}

void ModuleApplication::Release() noexcept {
  if (!instance) return;
  instance->Shutdown();
  delete instance;
  instance = nullptr;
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
  // The hidden main window and a QApplication of the module's own are left
  // to the process: unloading often happens during exit, after Qt's own
  // globals are gone, when destroying them would crash. Qt itself keeps
  // both reachable (the application instance, its widget list), and a later
  // load of the module finds and reuses the QApplication.
  (void)ownApp_.release();
}

}  // namespace r01::ui
