#include "HostSession.h"

#include "CommandLine.h"
#include "ConnectionText.h"
#include "GlobalLibrary.h"
#include "HostDatabase.h"

namespace r01::host {

void HostSession::AddOptions(CommandLine& cl) {
  cl.addOption(QStringLiteral("db"), QStringLiteral("FILE"), QStringLiteral("database file (must exist)"));
  cl.addOption(QStringLiteral("user"), QStringLiteral("NAME"),
               QStringLiteral("database user of the session (default %1)").arg(DefaultUser()));
  cl.addOption(QStringLiteral("password"), QStringLiteral("TEXT"), QStringLiteral("that user's password"));
  cl.addOption(QStringLiteral("company"), QStringLiteral("CODE"),
               QStringLiteral("company the session starts with (default 0)"));
}

HostSession::HostSession(const CommandLine& cl) : lib_(std::make_unique<r01::session::TGlobal_Library>()) {
  if (!cl.isSet(QStringLiteral("db"))) throw cl.error(QStringLiteral("--db FILE is required"));
  const QString database = cl.value(QStringLiteral("db"));
  if (database.isEmpty()) throw cl.error(QStringLiteral("--db needs a file name"));
  r01::hostdb::HostDatabase::InstallSqliteProfile();
  const QByteArray text = r01::session::ConnectionText::Compose({
      {QStringLiteral("SERVER NAME"), database},
      {QStringLiteral("USER NAME"),
       cl.isSet(QStringLiteral("user")) ? cl.value(QStringLiteral("user")) : DefaultUser()},
      {QStringLiteral("PASSWORD"), cl.value(QStringLiteral("password"))},
      {QStringLiteral("DEFAULT COMPANY"), cl.value(QStringLiteral("company"))},
  });
  lib_->Connect(r01::session::ConnectionText::Parse(text.constData()));
}

HostSession::~HostSession() = default;

r01::data::Connection& HostSession::Connection() { return lib_->DBXConnection; }

}  // namespace r01::host
