/*
 * Prepares a connection without opening it: the parameters and map rules are set at once, while
 * enabling the application role is left to a callback that runs after connecting.
 */
#include "HostConnection.h"

#include "CommandFailure.h"
#include "Connection.h"
#include "DataType.h"
#include "HostDatabase.h"
#include "ModuleSettings.h"

namespace r01::host {

void HostConnection::Configure(r01::data::Connection& connection, const QString& database, const QString& user) {
  r01::hostdb::HostDatabase::InstallSqliteProfile();
  connection.SetParam(QStringLiteral("Database"), database);
  connection.SetParam(QStringLiteral("User_Name"), user);
  connection.MapRules = r01::data::standardMapRules();
  // The password is read at each connect, so one stored after Configure() is still found. A
  // database without the role needs none.
  connection.AfterConnect = [](r01::data::Connection& c) {
    if (!r01::hostdb::HostDatabase::DefinesRole(c)) return;
    const auto password = r01::session::ModuleSettings::RolePassword();
    if (!password)
      throw CommandFailure(QStringLiteral("the database requires the role %1, but no role password is configured in %2")
                               .arg(r01::hostdb::HostDatabase::RoleName(), r01::session::ModuleSettings::FilePath()));
    r01::hostdb::HostDatabase::EnableRole(c, *password);
  };
}

}  // namespace r01::host
