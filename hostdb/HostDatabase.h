#pragma once
// The stand-in host database as a whole: what every SQLite connection gets
// (catalog, session state, session-private scratch table, stored routines,
// the application role enforced by an authorizer), what every PostgreSQL
// session gets (catalog and the session set-up; the routines and the role
// live in the server database) and the operations that define and enable
// the role. All of it belongs to what the module links (r01_hostdb);
// building a database is one of the tools (HostSchema::CreateDatabase in
// r01_hostdb_tools).

#include "hostdb/SqliteSession.h"

#include <QString>

namespace r01::data {
class Connection;
}

namespace r01::hostdb {

/// Entry points of the stand-in host database.
class HostDatabase {
 public:
  /// The server functions of the host database (sql/pg_host.sql) that carry
  /// out SET ROLE and CREATE ROLE: function(role, password), the password
  /// NULL when the statement gives none. The PostgreSQL profile names them
  /// to the dialect (PgDialect::RoleFunctions); creating the host database
  /// calls the one, every module session the other.
  static constexpr const char* kPgSetRoleFunction = "ORA.SET_ROLE";
  static constexpr const char* kPgCreateRoleFunction = "ORA.CREATE_ROLE";

  /// The application role the module enables on every connect.
  static QString RoleName() { return SqliteSession::ApplicationRole(); }

  /// Makes every connection the process opens afterwards, on either engine,
  /// a host-database session. This is the one place that sets the data
  /// layer's process-wide engine profiles; each process's entry calls it
  /// once before its first connection (the module's load, the r01
  /// program's main; test and benchmark fixtures in their set-up) and no
  /// other code does. Calling it again installs the same profiles.
  /// - SQLite: the dialect's catalog, session routines and state, the
  ///   private scratch table, the report routines, SET ROLE (a CREATE ROLE
  ///   statement is refused) and the role authorizer.
  /// - PostgreSQL: the dialect's catalog and, on each new server session,
  ///   the set-up of PgSessionSetup. The routines, the role functions and
  ///   the role gate live in the database itself (HostSchema::CreateDatabase).
  static void InstallProfiles();

  /// The engine SQL that makes a new PostgreSQL session a host session: the
  /// session's scratch table NORVA.CLAUSULA_IN (PG_TEMP.NORVA__CLAUSULA_IN,
  /// gone when the session ends), made by the host database's
  /// ORA.OPEN_SESSION, which needs no right of the login but CONNECT. On a
  /// database that does not hold the host schema yet it creates the table
  /// itself (which needs TEMPORARY, as the database's owner has). (The
  /// session's user is the login, which the driver takes from User_Name.)
  static QString PgSessionSetup();

  /// Defines the application role, protected by rolePassword (stored as a
  /// salted hash), in the connection's database: a call on the SQLite
  /// handle, as no session may create a role by a statement; on PostgreSQL
  /// ORA.CREATE_ROLE, which only the database's owner may call, with the
  /// password as a bound parameter, so no statement text holds it. Throws
  /// DataError when the role exists or the connection is not SQLite.
  static void CreateRole(r01::data::Connection& connection, const QString& rolePassword);

  /// Enables the application role in the connection's session
  /// ("SET ROLE NORVA_USER IDENTIFIED BY ..."; on PostgreSQL ORA.SET_ROLE
  /// with bound parameters). Throws StatementError for a wrong password.
  static void EnableRole(r01::data::Connection& connection, const QString& rolePassword);

  /// True when the connection's database defines the application role.
  static bool DefinesRole(r01::data::Connection& connection);
};

}  // namespace r01::hostdb
