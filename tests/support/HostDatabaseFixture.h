#pragma once
// A fresh stand-in host database for a test: built in a temporary folder,
// its role password stored in a settings file of the test's own, so module
// sessions (r01 commands, the data module) open it as they would a real one.

#include "tests/support/ScopedConfigHome.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace r01::data {
class Connection;
}
namespace r01::session {
class TGlobal_Library;
}

namespace r01::testing {

/// A temporary host database and settings folder.
class HostDatabaseFixture {
 public:
  /// The role password the fixture uses.
  static QString RolePassword() { return QStringLiteral("TESTFIXTUREROLEPASSWORD123456"); }
  /// Builds the database (schema and role) and writes the settings file.
  HostDatabaseFixture();
  ~HostDatabaseFixture();
  /// The database file.
  const QString& Path() const { return path_; }
  /// A file name inside the fixture's temporary folder.
  QString FilePath(const QString& name) const { return dir_.filePath(name); }
  /// A connection to the database with the role enabled, as user (for
  /// inserting fixture rows); the caller owns it.
  std::unique_ptr<r01::data::Connection> Connect(const QString& user = QStringLiteral("OPERADOR")) const;
  /// Opens the data module's session on the database as the module does
  /// (TGlobal_Library::Connect with a parameter text) for the user
  /// "operador" with company as its default company, none when nullopt (the
  /// role password comes from the fixture's settings file).
  void OpenSession(r01::session::TGlobal_Library& lib, std::optional<int> company = 1) const;

 private:
  QTemporaryDir dir_;
  ScopedConfigHome config_;
  QString path_;
};

}  // namespace r01::testing
