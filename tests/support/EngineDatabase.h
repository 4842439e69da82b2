#pragma once
// A fresh stand-in host database on one engine, for tests that run the same
// cases on every engine: an SQLite file in a temporary folder, or the host
// database rebuilt in the private PostgreSQL server's database (its host
// schemas dropped and created again, so programs using it must not run at
// the same time: CTest's lock r01_pg_database). Both are built by
// HostSchema::CreateDatabase with the role password RolePassword.

#include "tests/support/PgTestServer.h"
#include "tests/support/ScopedConfigHome.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace r01::data {
class Connection;
}

namespace r01::testing {

/// The engines a host database runs on.
enum class Engine { Sqlite, Pg };

/// One engine's fresh host database and a settings folder holding its role password.
class EngineDatabase {
 public:
  /// The role password of every database built here.
  static QString RolePassword() { return QStringLiteral("ENGINEDATABASEROLE-PASSWORD-1"); }
  /// "Sqlite" or "Pg", for test names.
  static std::string Name(Engine engine);

  /// Builds the database; nullptr with why set when the engine is not
  /// available (no PostgreSQL server).
  static std::unique_ptr<EngineDatabase> Create(Engine engine, QString* why = nullptr);
  ~EngineDatabase();

  Engine engine() const { return engine_; }
  /// The Database parameter of a connection to it as the login user (the
  /// SQLite file, or the server's connection text of r01_user).
  const QString& Database() const { return database_; }
  /// The Database parameter of the owner (the SQLite file, or the text of r01_owner).
  const QString& OwnerDatabase() const { return ownerDatabase_; }
  /// The user name sessions on it have (USER, NORVA.PERMISSAO_EMPRESA):
  /// OPERADOR on SQLite, the login role's name upper-case on PostgreSQL.
  const QString& SessionUser() const { return sessionUser_; }

  /// A new connection as the login user, role enabled unless withRole is false.
  std::unique_ptr<r01::data::Connection> Connect(bool withRole = true) const;

 private:
  EngineDatabase(Engine engine);
  Engine engine_;
  QTemporaryDir dir_;
  ScopedConfigHome config_;
  QString database_;
  QString ownerDatabase_;
  QString sessionUser_;
};

}  // namespace r01::testing

/// Stores in target (a std::unique_ptr<EngineDatabase>, e.g. a fixture's
/// member) a fresh database on engine; ends the test with R01_PG_MISSING
/// when the engine's server is missing.
#define R01_REQUIRE_ENGINE_DATABASE(target, engine)                     \
  do {                                                                  \
    QString why_;                                                       \
    (target) = ::r01::testing::EngineDatabase::Create((engine), &why_); \
    if (!(target)) R01_PG_MISSING(why_);                                \
  } while (0)
