#include "hostdb/HostDatabase.h"

#include "hostdb/HostCatalog_p.h"
#include "hostdb/SqliteReportFunctions_p.h"
#include "hostdb/SqliteSession.h"
#include "platform/data/Connection.h"
#include "platform/data/ConnectionParams.h"
#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"

namespace r01::hostdb {

namespace {
// The role statement with the password as a quoted identifier, so that no
// character of it can change the statement.
QString roleStatement(const QString& password) {
  QString quoted = password;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(HostDatabase::RoleName(), quoted);
}

bool onPg(r01::data::Connection& connection) { return connection.DriverID() == QStringLiteral("PG"); }

// A role function of the PostgreSQL host database called with the role
// and password bound: the statement the server sees (and may log) holds
// neither.
void callPgRoleFunction(r01::data::Connection& connection, const char* function, const QString& password) {
  r01::data::Query q(&connection);
  q.SetSQLText(QStringLiteral("SELECT %1(:role, :password) FROM DUAL").arg(QLatin1String(function)));
  q.ParamByName(QStringLiteral("role")).SetAsString(HostDatabase::RoleName());
  q.ParamByName(QStringLiteral("password")).SetAsString(password);
  q.ExecSQL();
}

}  // namespace

void HostDatabase::InstallProfiles() {
  r01::data::SqliteConnection::Profile profile;
  profile.catalog = HostCatalog::Catalog();
  profile.setup = [](sqlite3* db, const r01::data::ConnectionParams& params) {
    SqliteSession::Install(db, params);
    SqliteReportFunctions::Install(db, SqliteSession::RoleCheck(db));
  };
  profile.explainError = [](sqlite3* db) { return SqliteSession::TakeRefusal(db); };
  profile.roles.setRole = SqliteSession::SetRole;
  profile.roles.createRole = SqliteSession::RefuseCreateRole;
  r01::data::SqliteConnection::InstallProfile(std::move(profile));

  r01::data::PgConnection::Profile server;
  server.catalog = HostCatalog::Catalog();
  server.roles = {QLatin1String(kPgSetRoleFunction), QLatin1String(kPgCreateRoleFunction)};
  server.setup = [](r01::data::PgConnection& connection, const r01::data::ConnectionParams&) {
    connection.Exec(PgSessionSetup());
  };
  r01::data::PgConnection::InstallProfile(std::move(server));
}

QString HostDatabase::PgSessionSetup() {
  // A host database makes the table for the session (ORA.OPEN_SESSION, as
  // its owner: a login may create no table). A database without one yet
  // (demo-db building it, as its owner) gets it directly. Columns as the
  // SQLite session's table.
  return QStringLiteral(
      "DO $r01$ BEGIN\n"
      "IF to_regprocedure('ora.open_session()') IS NOT NULL THEN\n"
      "  PERFORM ora.open_session();\n"
      "ELSE\n"
      "  CREATE TEMP TABLE IF NOT EXISTS norva__clausula_in "
      "(chave NUMERIC(10), caracter VARCHAR(4000), numero NUMERIC);\n"
      "  CREATE INDEX IF NOT EXISTS ix_clausula_chave ON pg_temp.norva__clausula_in (chave);\n"
      "END IF;\n"
      "END $r01$");
}

void HostDatabase::CreateRole(r01::data::Connection& connection, const QString& rolePassword) {
  if (onPg(connection)) return callPgRoleFunction(connection, kPgCreateRoleFunction, rolePassword);
  auto* sqlite = dynamic_cast<r01::data::SqliteConnection*>(&connection.EnsureConnected());
  if (!sqlite)
    throw r01::data::DataError(
        QStringLiteral("Cannot define the role %1: the connection is not an SQLite database").arg(RoleName()));
  SqliteSession::CreateRole(sqlite->Handle(), RoleName(), rolePassword);
}

void HostDatabase::EnableRole(r01::data::Connection& connection, const QString& rolePassword) {
  if (onPg(connection)) return callPgRoleFunction(connection, kPgSetRoleFunction, rolePassword);
  connection.ExecSQL(roleStatement(rolePassword));
}

bool HostDatabase::DefinesRole(r01::data::Connection& connection) {
  r01::data::Query q(&connection);
  q.SetSQLText(
      QStringLiteral("SELECT %1('%2') FROM DUAL")
          .arg(onPg(connection) ? QStringLiteral("ORA.ROLE_DEFINED") : QStringLiteral("ORA_ROLE_DEFINED"), RoleName()));
  q.Open();
  return q.Fields(0).AsInteger() == 1;
}

}  // namespace r01::hostdb
