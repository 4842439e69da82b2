#include "GeneratedDay.h"

#include "ConnectionText.h"
#include "DemoDayGenerator.h"
#include "HostDatabase.h"
#include "HostSchema.h"

#include <QTemporaryDir>

#include <map>

namespace r01::bench {

namespace {
const QString kPassword = QStringLiteral("BENCHMARKROLEPASSWORD12345678");
}

const QString& GeneratedDay::Database(int animals) {
  static QTemporaryDir dir;
  static std::map<int, QString> paths;
  auto it = paths.find(animals);
  if (it != paths.end()) return it->second;
  const QString path = dir.filePath(QStringLiteral("day%1.db").arg(animals));
  r01::hostdb::HostDatabase::InstallSqliteProfile();
  r01::data::Connection c;
  c.SetParam(QStringLiteral("Database"), path);
  c.SetParam(QStringLiteral("OpenMode"), QStringLiteral("Create"));
  c.SetParam(QStringLiteral("User_Name"), QStringLiteral("OPERADOR"));
  r01::hostdb::HostSchema::CreateDatabase(c, kPassword);
  r01::hostdb::DemoDayGenerator::Options options;
  options.seed = 7;
  options.animals = animals;
  options.date = Date();
  r01::hostdb::DemoDayGenerator::Generate(c, options);
  return paths.emplace(animals, path).first->second;
}

std::unique_ptr<r01::session::TGlobal_Library> GeneratedDay::Session(int animals) {
  const QString path = Database(animals);
  auto lib = std::make_unique<r01::session::TGlobal_Library>();
  lib->RolePasswordSource = [] { return std::optional<QString>(kPassword); };
  lib->Connect(r01::session::ConnectionText::ParseText(QStringLiteral("SERVER NAME=") + path +
                                                       QStringLiteral("\nUSER NAME=OPERADOR\nDEFAULT COMPANY=1")));
  return lib;
}

}  // namespace r01::bench
