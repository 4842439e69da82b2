#pragma once
// A host-database session on one SQLite connection. Install() gives the
// connection what an ERP session has on the server:
//   - session state: the database user (User_Name, upper-case), the current
//     company (0 until set) and whether the application role is enabled;
//   - the session routines NORVA.SET_NLS_PARAMETERS, NORVA.PKG_NORVA.
//     SET_EMPRESA / GET_EMPRESA and NORVA.PERMISSAO_EMPRESA;
//   - NORVA.CLAUSULA_IN as a temporary table, so its rows are private to
//     the session (another connection never sees or deletes them);
//   - roles: CreateRole, which the database's set-up calls on the handle
//     (a session's CREATE ROLE statement goes to RefuseCreateRole), and
//     SetRole, which the connection profile hands SET ROLE to, against
//     salted hashes kept in NORVA__ROLE_SENHA. Only the application role
//     (NORVA_USER) opens host access;
//   - an authorizer (see SqliteSession.cpp for its rules): without host
//     access a session reads DUAL and nothing else and changes nothing,
//     neither rows nor the schema nor a setting; no session ever names the
//     hash table, attaches a file, makes a virtual table, calls a function
//     off an allow-list, writes the planner's statistics, changes DUAL or a
//     host table's name or definition, or gives an object of its own
//     (temporary ones included) the name of DUAL or a host table, which
//     would stand in for it. A database that defines no role yet (while it
//     is being built) needs no role for host access.
//     Finding the session of a handle takes one lock of a process-wide map.
// The state lives as long as the connection.

#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

namespace r01::data {
class ConnectionParams;
}

namespace r01::hostdb {

/// Per-connection session of the stand-in host database.
class SqliteSession {
 public:
  /// Sets up a new connection as described above. Throws DataError.
  static void Install(sqlite3* db, const r01::data::ConnectionParams& params);
  /// The role that opens host access.
  static QString ApplicationRole() { return QStringLiteral("NORVA_USER"); }
  /// Defines a role in db's database (the database's set-up, called on the
  /// handle, never reached by a statement): stores a salted hash of
  /// password for the role (upper-cased) and from then on enforces roles
  /// in the session. Throws DataError when db has no session, a name or
  /// password is missing, or the role exists.
  static void CreateRole(sqlite3* db, const QString& role, const std::optional<QString>& password);
  /// What a session's CREATE ROLE statement runs: always throws DataError.
  static void RefuseCreateRole(sqlite3* db, const QString& role, const std::optional<QString>& password);
  /// SET ROLE on db's session: enables the application role when password
  /// matches its hash; "NONE" disables it. Throws DataError, leaving the
  /// role disabled, for another role or a missing or wrong password. Every
  /// statement prepared on db before the call is prepared anew before its
  /// next run, so the authorizer judges it by the new state.
  static void SetRole(sqlite3* db, const QString& role, const std::optional<QString>& password);
  /// The check the session's routines make before they read host tables:
  /// true while the authorizer would let a new statement read them (the
  /// database defines no role, or the session enabled it). The check needs
  /// no lock and stays valid after the connection closes. Throws DataError
  /// when db has no session.
  static std::function<bool()> RoleCheck(sqlite3* db);
  /// Why the last statement on db was refused (consumed by the call), or empty.
  static QString TakeRefusal(sqlite3* db);
  /// Name of the table that keeps role hashes (engine spelling).
  static QString RoleTable() { return QStringLiteral("NORVA__ROLE_SENHA"); }
};

}  // namespace r01::hostdb
