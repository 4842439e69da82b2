/*
 * Builds an SQLite host database in a temporary folder and opens it in two ways. Connect gives a
 * plain connection with the role enabled by the fixture itself. OpenSession goes through the data
 * module, which reads the role password from the settings file the constructor wrote.
 */
#include "tests/support/HostDatabaseFixture.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "session/ConnectionText.h"
#include "session/GlobalLibrary.h"
#include "session/ModuleSettings.h"

namespace r01::testing {

HostDatabaseFixture::HostDatabaseFixture() : config_(dir_.filePath(QStringLiteral("config"))) {
  // Runs after config_ has redirected the settings folder, so the user's own file is not touched.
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

void HostDatabaseFixture::OpenSession(r01::session::TGlobal_Library& lib, std::optional<int> company) const {
  std::vector<std::pair<QString, QString>> text{{QStringLiteral("SERVER NAME"), path_},
                                                {QStringLiteral("USER NAME"), QStringLiteral("operador")}};
  if (company) text.emplace_back(QStringLiteral("DEFAULT COMPANY"), QString::number(*company));
  // The composed text is a temporary that lives until the end of this statement, so the pointer is
  // valid only while Parse and Connect run.
  lib.Connect(r01::session::ConnectionText::Parse(r01::session::ConnectionText::Compose(text).constData()));
}

}  // namespace r01::testing
