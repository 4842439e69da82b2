#pragma once
// The module's application object: the owner of the data module, the
// module-wide dialogs and every window the module creates. Qt needs one
// QApplication per process before any widget exists; a host that has one
// keeps it, otherwise the module creates its own — on the offscreen
// platform when the process has no display — and leaves it to the process
// when the module is unloaded (see Shutdown). Either way the module speaks
// Brazilian Portuguese: Qt's own dialogs (print dialog, calendar, message
// box buttons) get Qt's Brazilian Portuguese translations, whatever the
// machine's locale.

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QApplication;

namespace r01::ui {

/// The module-wide application object.
class ModuleApplication : public QObject {
 public:
  /// The instance (created on first use).
  static ModuleApplication& Instance();
  /// Shuts the instance down and deletes it (at unload); Instance() makes a new one.
  static void Release() noexcept;
  /// Makes sure a QApplication exists, with Qt's Brazilian Portuguese
  /// translations installed once; returns true when the module created it.
  bool EnsureQtApplication();
  /// The locale of the module's texts, dates and calendars: Brazilian Portuguese.
  static QLocale Locale();
  /// The hidden main window the module's windows sit under (created on first call).
  QWidget* EnsureMainWindow();
  /// True when the module created the process's QApplication.
  bool OwnsQtApplication() const { return ownApp_ != nullptr; }
  /// Deletes every object the application owns. The hidden main window and
  /// a QApplication the module created stay to the end of the process.
  /// Never throws.
  void Shutdown() noexcept;

 private:
  ModuleApplication() = default;
  static void installQtTranslations();
  std::unique_ptr<QApplication> ownApp_;
  QPointer<QWidget> mainWindow_;
};

}  // namespace r01::ui
