/*
 * Builds a fresh host database on SQLite or PostgreSQL and hands out connections to it. Create
 * stores the role password, installs the profiles, builds the schema as the owner and closes that
 * connection. Connect then opens the same database as the login user, who on PostgreSQL differs
 * from the owner.
 */
#include "tests/support/EngineDatabase.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "session/ModuleSettings.h"
#include "tests/support/PgTestServer.h"

#include <QRegularExpression>

namespace r01::testing {

std::string EngineDatabase::Name(Engine engine) { return engine == Engine::Sqlite ? "Sqlite" : "Pg"; }

EngineDatabase::EngineDatabase(Engine engine) : engine_(engine), config_(dir_.filePath(QStringLiteral("config"))) {}

EngineDatabase::~EngineDatabase() = default;

std::unique_ptr<EngineDatabase> EngineDatabase::Create(Engine engine, QString* why) {
  std::unique_ptr<EngineDatabase> db(new EngineDatabase(engine));
  // The constructor has already redirected the settings folder, so the password goes into the
  // temporary one.
  r01::session::ModuleSettings::SetRolePassword(RolePassword());
  r01::hostdb::HostDatabase::InstallProfiles();
  r01::data::Connection owner;
  if (engine == Engine::Sqlite) {
    db->database_ = db->ownerDatabase_ = db->dir_.filePath(QStringLiteral("host.db"));
    db->sessionUser_ = QStringLiteral("OPERADOR");
    owner.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
  } else {
    db->ownerDatabase_ = PgTestServer::ConnectionText(QStringLiteral("owner"), why);
    db->database_ = PgTestServer::ConnectionText(QStringLiteral("user"), why);
    if (db->ownerDatabase_.isEmpty() || db->database_.isEmpty()) return nullptr;
    // Takes the login name out of the connection text: "host=x user=r01_user" gives R01_USER. The
    // name must start the text or follow a space, so a longer key ending in "user" does not match.
    static const QRegularExpression kUser(QStringLiteral("(?:^|\\s)user=(\\S+)"));
    db->sessionUser_ = kUser.match(db->database_).captured(1).toUpper();
  }
  owner.SetParam(QStringLiteral("Database"), db->ownerDatabase_);
  if (engine == Engine::Sqlite) owner.SetParam(QStringLiteral("User_Name"), db->sessionUser_);
  // The server's database outlives a test, so schemas left by an earlier one must go before
  // CreateDatabase. The SQLite file is always new.
  if (engine == Engine::Pg && !r01::hostdb::HostSchema::ExistingPgSchemas(owner).isEmpty())
    r01::hostdb::HostSchema::DropPg(owner);
  r01::hostdb::HostSchema::CreateDatabase(owner, RolePassword());
  owner.Close();
  return db;
}

std::unique_ptr<r01::data::Connection> EngineDatabase::Connect(bool withRole) const {
  auto c = std::make_unique<r01::data::Connection>();
  c->SetParam(QStringLiteral("Database"), database_);
  if (engine_ == Engine::Sqlite) c->SetParam(QStringLiteral("User_Name"), sessionUser_);
  c->MapRules = r01::data::standardMapRules();
  if (withRole) r01::hostdb::HostDatabase::EnableRole(*c, RolePassword());
  return c;
}

}  // namespace r01::testing
