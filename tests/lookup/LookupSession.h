#pragma once
// What the lookup tests share: a host database holding a small table of
// people, a data module connected to it and installed as the module's
// Global_Library, the error display and message boxes recorded instead of
// shown, and a way to act inside a dialog's modal loop.

#include "tests/support/HostDatabaseFixture.h"

#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SeamOverride.h"
#include "session/GlobalLibrary.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace r01::testing {

/// One row of the people table PESSOA.
struct Pessoa {
  int codigo;      ///< CODIGO
  QString nome;    ///< NOME
  QString cidade;  ///< CIDADE (null text: NULL)
  int ativo;       ///< ATIVO (1 active, 0 not)
};

/// A host database with PESSOA and a module session on it.
class LookupSession {
 public:
  /// The rows of PESSOA, in CODIGO order: plain names, a NULL city, and
  /// names holding a quote, an injection attempt, "--" and "/*".
  static const std::vector<Pessoa>& People();
  /// Creates and fills PESSOA in db.
  static void CreatePeople(const HostDatabaseFixture& db);
  /// Builds the database, connects a data module and makes it Global_Library.
  LookupSession();
  /// Clears Global_Library and closes the session.
  ~LookupSession();
  LookupSession(const LookupSession&) = delete;
  LookupSession& operator=(const LookupSession&) = delete;

  /// The database file.
  const QString& Path() const { return db_.Path(); }
  /// The data module.
  r01::session::TGlobal_Library& Library() { return *lib_; }
  /// Runs one statement on a connection of its own (role enabled).
  void Exec(const QString& sql);

  /// Messages that reached the error display.
  QStringList errors;
  /// Message boxes asked for (each answered OK).
  std::vector<r01::ui::MessageBoxes::Request> boxes;

 private:
  HostDatabaseFixture db_;
  std::unique_ptr<r01::session::TGlobal_Library> lib_;
  r01::ui::SeamOverride<r01::ui::ErrorDisplay> errorSeam_;
  r01::ui::SeamOverride<r01::ui::MessageBoxes> boxSeam_;
};

/// Runs steps once the next event loop runs (a dialog's modal loop), on the
/// application's active modal dialog; if that dialog is still open 10 s
/// after the steps, the test fails and the dialog is rejected. Both timers
/// stop when this object goes away, so steps never leak into a later loop.
class WhenShown {
 public:
  /// Arms steps.
  explicit WhenShown(std::function<void(QDialog& dialog)> steps);

 private:
  QTimer start_;
  QTimer watchdog_;
  QPointer<QDialog> dialog_;
};

}  // namespace r01::testing
