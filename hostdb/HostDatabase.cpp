#include "HostDatabase.h"

#include "Connection.h"
#include "DataError.h"
#include "HostCatalog.h"
#include "Query.h"
#include "SqliteConnection.h"
#include "SqliteReportFunctions.h"
#include "SqliteSession.h"

namespace r01::hostdb {

namespace {
// The role statement with the password as a quoted identifier, so that no
// character of it can change the statement.
QString roleStatement(const QString& password) {
  QString quoted = password;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(HostDatabase::RoleName(), quoted);
}
}  // namespace

void HostDatabase::InstallSqliteProfile() {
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
}

void HostDatabase::CreateRole(r01::data::Connection& connection, const QString& rolePassword) {
  auto* sqlite = dynamic_cast<r01::data::SqliteConnection*>(&connection.EnsureConnected());
  if (!sqlite)
    throw r01::data::DataError(
        QStringLiteral("Cannot define the role %1: the connection is not an SQLite database").arg(RoleName()));
  SqliteSession::CreateRole(sqlite->Handle(), RoleName(), rolePassword);
}

void HostDatabase::EnableRole(r01::data::Connection& connection, const QString& rolePassword) {
  connection.ExecSQL(roleStatement(rolePassword));
}

bool HostDatabase::DefinesRole(r01::data::Connection& connection) {
  r01::data::Query q(&connection);
  q.SetSQLText(QStringLiteral("SELECT ORA_ROLE_DEFINED('%1') FROM DUAL").arg(RoleName()));
  q.Open();
  return q.Fields(0).AsInteger() == 1;
}

}  // namespace r01::hostdb
