#include "HostDatabaseFixture.h"

#include "Connection.h"
#include "GlobalLibrary.h"
#include "HostDatabase.h"
#include "HostSchema.h"
#include "ModuleSettings.h"

namespace r01::testing {

HostDatabaseFixture::HostDatabaseFixture() : config_(dir_.filePath(QStringLiteral("config"))) {
  r01::session::ModuleSettings::SetRolePassword(RolePassword());
  r01::hostdb::HostDatabase::InstallProfiles();
  path_ = dir_.filePath(QStringLiteral("host.db"));
  r01::data::Connection c;
  c.SetParam(QStringLiteral("Database"), path_);
  c.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
  c.SetParam(QStringLiteral("User_Name"), QStringLiteral("OPERADOR"));
  r01::hostdb::HostSchema::CreateDatabase(c, RolePassword());
}

HostDatabaseFixture::~HostDatabaseFixture() = default;

std::unique_ptr<r01::data::Connection> HostDatabaseFixture::Connect(const QString& user) const {
  auto c = std::make_unique<r01::data::Connection>();
  c->SetParam(QStringLiteral("Database"), path_);
  c->SetParam(QStringLiteral("User_Name"), user);
  c->MapRules = r01::data::standardMapRules();
  r01::hostdb::HostDatabase::EnableRole(*c, RolePassword());
  return c;
}

void HostDatabaseFixture::OpenSession(r01::session::TGlobal_Library& lib, int company) const {
  lib.DBXConnection.SetParam(QStringLiteral("Database"), path_);
  lib.DBXConnection.SetParam(QStringLiteral("User_Name"), QStringLiteral("operador"));
  lib.DBXConnection.SetParam(QStringLiteral("DEFAULT COMPANY"), QString::number(company));
  lib.DBXConnection.Open();
}

}  // namespace r01::testing
