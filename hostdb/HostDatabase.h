#pragma once
// The stand-in host database as a whole: what every SQLite connection gets
// (catalog, session state, session-private scratch table, stored routines,
// the application role enforced by an authorizer) and the operations that
// open such a database and define its role. All of it belongs to what the
// module links (r01_hostdb); building a database is one of the tools
// (HostSchema::CreateDatabase in r01_hostdb_tools).

#include "SqliteSession.h"

#include <QString>

namespace r01::data {
class Connection;
}

namespace r01::hostdb {

/// Entry points of the stand-in host database.
class HostDatabase {
 public:
  /// The application role the module enables on every connect.
  static QString RoleName() { return SqliteSession::ApplicationRole(); }

  /// Makes every SQLite connection opened afterwards a host-database
  /// session: the dialect's catalog, session routines and state, the
  /// private scratch table, the report routines, SET ROLE (a CREATE ROLE
  /// statement is refused) and the role authorizer.
  static void InstallSqliteProfile();

  /// Defines the application role, protected by rolePassword (stored as a
  /// salted hash), in the connection's database: a call on the SQLite
  /// handle, as no session may create a role by a statement. Throws
  /// DataError when the role exists or the connection is not SQLite.
  static void CreateRole(r01::data::Connection& connection, const QString& rolePassword);

  /// Enables the application role in the connection's session
  /// ("SET ROLE NORVA_USER IDENTIFIED BY ..."). Throws StatementError for a
  /// wrong password.
  static void EnableRole(r01::data::Connection& connection, const QString& rolePassword);

  /// True when the connection's database defines the application role.
  static bool DefinesRole(r01::data::Connection& connection);
};

}  // namespace r01::hostdb
