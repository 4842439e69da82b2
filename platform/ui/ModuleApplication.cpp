#include "platform/ui/ModuleApplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtDebug>

namespace r01::ui {

namespace {
ModuleApplication* instance = nullptr;

// The object name of the translator the module installs, so that a module
// loaded again finds it on the application instead of adding another.
constexpr const char* kTranslatorName = "r01QtTranslations";
}  // namespace

QLocale ModuleApplication::Locale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

void ModuleApplication::installQtTranslations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app->findChild<QTranslator*>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly)) return;
  // Left to the application: it outlives the module and keeps translating
  // the dialogs of a later load.
  auto* translator = new QTranslator(app);
  translator->setObjectName(QLatin1String(kTranslatorName));
  if (!translator->load(Locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qWarning().noquote() << "Qt's Brazilian Portuguese translations (qtbase_pt_BR.qm) are missing:"
                         << "Qt's dialogs will show English texts";
    return;  // stays as the marker: one warning per process
  }
  QCoreApplication::installTranslator(translator);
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
  if (QCoreApplication::instance()) {
    installQtTranslations();
    return false;
  }
  // Without a display, windows still work on the offscreen platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "r01";
  static char* argv[] = {name, nullptr};
  ownApp_ = std::make_unique<QApplication>(argc, argv);
  installQtTranslations();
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
