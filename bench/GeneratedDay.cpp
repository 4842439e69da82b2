/*
 * Builds generated benchmark days and opens sessions on them. Session picks the engine, has
 * Database or serverDay make sure the day exists, and passes the resulting file path or connection
 * text to connect. Both builders install the profiles, create the schema and then fill it, in that
 * order. What they built is remembered in function statics, so asking again for the same day skips
 * the build.
 */
#include "bench/GeneratedDay.h"

#include "hostdb/DemoDayGenerator.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "session/ConnectionText.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <map>
#include <stdexcept>

namespace r01::bench {

namespace {

const QString kPassword = QStringLiteral("BENCHMARKROLEPASSWORD12345678");

// Only the head count and user name vary; seed and date are fixed, so both engines are asked for
// the same day.
r01::hostdb::DemoDayGenerator::Options dayOptions(int animals, const QString& user) {
  r01::hostdb::DemoDayGenerator::Options options;
  options.seed = 7;
  options.animals = animals;
  options.date = GeneratedDay::Date();
  options.userName = user;
  return options;
}

// scripts/pg.sh with its arguments; its standard output, trimmed.
QString pgScript(const QStringList& arguments) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A value already in the environment wins over the compiled-in directory.
  if (!env.contains(QStringLiteral("R01_PG_DIR"))) env.insert(QStringLiteral("R01_PG_DIR"), QStringLiteral(R01_PG_DIR));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("bash"), QStringList{QStringLiteral(R01_PG_SCRIPT)} + arguments);
  // waitForFinished is also false when bash does not start or 120 seconds pass. The exit status is
  // tested before the exit code, which means nothing after a crash.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("scripts/pg.sh " + arguments.join(u' ').toStdString() +
                             " failed: " + QString::fromUtf8(p.readAllStandardError()).trimmed().toStdString());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The server's connection text of r01_user, once the day with animals head
// is in its database.
const QString& serverDay(int animals) {
  static QString userText;
  static int built = 0;
  // One slot, not a cache per head count: asking for 4000, 40000 and 4000 again builds three
  // times.
  if (built == animals) return userText;
  pgScript({QStringLiteral("start")});
  const QString owner = pgScript({QStringLiteral("url"), QStringLiteral("owner")});
  userText = pgScript({QStringLiteral("url"), QStringLiteral("user")});
  r01::hostdb::HostDatabase::InstallProfiles();
  r01::data::Connection c;
  c.SetParam(QStringLiteral("Database"), owner);
  // The database can still hold a day from an earlier process, which built knows nothing about, so
  // the old schemas go first.
  r01::hostdb::HostSchema::DropPg(c);
  r01::hostdb::HostSchema::CreateDatabase(c, kPassword);
  r01::hostdb::DemoDayGenerator::Generate(c, dayOptions(animals, QStringLiteral("R01_USER")));
  r01::hostdb::HostSchema::RefreshStatistics(c);
  built = animals;
  return userText;
}

std::unique_ptr<r01::session::TGlobal_Library> connect(const QString& database, const QString& user) {
  auto lib = std::make_unique<r01::session::TGlobal_Library>();
  // Set before Connect so it is in place while connecting; it returns the password both builders
  // gave CreateDatabase.
  lib->RolePasswordSource = [] { return std::optional<QString>(kPassword); };
  lib->Connect(r01::session::ConnectionText::ParseText(QStringLiteral("SERVER NAME=") + database +
                                                       QStringLiteral("\nUSER NAME=") + user +
                                                       QStringLiteral("\nDEFAULT COMPANY=1")));
  return lib;
}

}  // namespace

const QString& GeneratedDay::Database(int animals) {
  static QTemporaryDir dir;
  // Map nodes do not move, so references returned earlier stay valid as other head counts are
  // added.
  static std::map<int, QString> paths;
  auto it = paths.find(animals);
  if (it != paths.end()) return it->second;
  const QString path = dir.filePath(QStringLiteral("day%1.db").arg(animals));
  r01::hostdb::HostDatabase::InstallProfiles();
  r01::data::Connection c;
  c.SetParam(QStringLiteral("Database"), path);
  c.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
  c.SetParam(QStringLiteral("User_Name"), QStringLiteral("OPERADOR"));
  r01::hostdb::HostSchema::CreateDatabase(c, kPassword);
  r01::hostdb::DemoDayGenerator::Generate(c, dayOptions(animals, QStringLiteral("OPERADOR")));
  // Recorded only once generation has returned, so a build that throws leaves no entry; 4000 head
  // maps to day4000.db.
  return paths.emplace(animals, path).first->second;
}

std::unique_ptr<r01::session::TGlobal_Library> GeneratedDay::Session(int animals) {
  return Session(Engine::Sqlite, animals);
}

std::unique_ptr<r01::session::TGlobal_Library> GeneratedDay::Session(Engine engine, int animals) {
  if (engine == Engine::Pg) return connect(serverDay(animals), QStringLiteral("r01_user"));
  const QString& path = Database(animals);
  r01::hostdb::HostDatabase::InstallProfiles();
  return connect(path, QStringLiteral("OPERADOR"));
}

}  // namespace r01::bench
