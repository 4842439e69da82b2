/*
 * Opens a module session from a tool's command-line options. ParameterText() checks the session
 * options and composes the host's parameter text, which the constructor parses and passes to
 * Connect(). The time limits travel separately: the table kLimitOptions ties each option to a
 * field of SessionLimits, the limit methods loop over it, and UseLimitOptions() turns the result
 * into overrides for the whole process. The Add methods belong before the command line is parsed,
 * the others after.
 */
#include "host/HostSession.h"

#include "host/CommandLine.h"
#include "platform/data/ConnectionParams.h"
#include "platform/data/Driver.h"
#include "session/ConnectionText.h"
#include "session/GlobalLibrary.h"
#include "session/Windows1252.h"

#include <QRegularExpression>

#include <algorithm>

namespace r01::host {

void HostSession::AddOptions(CommandLine& cl) {
  cl.addOption(QStringLiteral("db"), QStringLiteral("FILE"),
               QStringLiteral("database file (must exist), or a PostgreSQL connection text\n"
                              "('host=... dbname=...' or postgresql://...)"));
  cl.addOption(QStringLiteral("user"), QStringLiteral("NAME"),
               QStringLiteral("database user of the session (default %1)").arg(DefaultUser()));
  cl.addOption(QStringLiteral("password"), QStringLiteral("TEXT"), QStringLiteral("that user's password"));
  cl.addOption(QStringLiteral("company"), QStringLiteral("CODE"),
               QStringLiteral("company the session starts with (default 0)"));
}

namespace {
using r01::data::ConnectionParams;
using SessionLimits = r01::session::ModuleSettings::SessionLimits;

// Each row joins an option to its help text and, by pointer to member, to the field it fills. A
// row added here is declared, parsed, overridden and passed on without a change to the methods
// below.
const struct {
  const ConnectionParams::Limit& limit;
  const char* what;
  std::optional<int> SessionLimits::*field;
} kLimitOptions[] = {
    {ConnectionParams::kConnectTimeout, "seconds a connect to the database may take", &SessionLimits::connectTimeout},
    {ConnectionParams::kStatementTimeout, "seconds a statement may run", &SessionLimits::statementTimeout},
    {ConnectionParams::kLockTimeout, "seconds a statement may wait for a lock (server only)",
     &SessionLimits::lockTimeout},
};
}  // namespace

void HostSession::AddLimitOptions(CommandLine& cl) {
  for (const auto& o : kLimitOptions)
    cl.addOption(QLatin1String(o.limit.option), QStringLiteral("S"),
                 QStringLiteral("%1, 0 for no limit (default: %2 in r01.conf, else %3)")
                     .arg(QLatin1String(o.what), QLatin1String(o.limit.name))
                     .arg(o.limit.defaultSeconds));
}

SessionLimits HostSession::LimitOptions(const CommandLine& cl) {
  SessionLimits limits;
  for (const auto& o : kLimitOptions) {
    const QString option = QLatin1String(o.limit.option);
    // The field stays empty, meaning "not given". That differs from 0, which asks for no limit.
    if (!cl.isSet(option)) continue;
    limits.*o.field = ConnectionParams::ParseSeconds(cl.value(option));
    // Tests whether a value is present, not whether it is nonzero, so 0 is accepted.
    if (!(limits.*o.field))
      throw cl.error(
          QStringLiteral("--%1 needs %2, not '%3'").arg(option, ConnectionParams::SecondsForm(), cl.value(option)));
  }
  return limits;
}

void HostSession::UseLimitOptions(const CommandLine& cl) {
  // Each command's own: a limit it does not give is no override, whatever
  // an earlier command of the process gave.
  SessionLimits limits = r01::session::ModuleSettings::LimitOverrides();
  // Parsed in full before anything is stored: a malformed value throws here and leaves the earlier
  // overrides as they were.
  const SessionLimits given = LimitOptions(cl);
  for (const auto& o : kLimitOptions) limits.*o.field = given.*o.field;
  r01::session::ModuleSettings::SetLimitOverrides(limits);
}

QStringList HostSession::LimitArguments(const CommandLine& cl) {
  QStringList args;
  for (const auto& o : kLimitOptions) {
    const QString option = QLatin1String(o.limit.option);
    // Passes the text on as typed, as two arguments such as "--lock-timeout" and "5"; checking it
    // is left to the command that receives it.
    if (cl.isSet(option)) args << QStringLiteral("--") + option << cl.value(option);
  }
  return args;
}

std::optional<int> HostSession::Company(const CommandLine& cl, const QString& option) {
  if (!cl.isSet(option)) return std::nullopt;
  const QString text = cl.value(option);
  // Six digits at most keep the value within kMaxCompany and make overflow in toInt() impossible,
  // so the 6 and kMaxCompany must change together. "000001" passes as 1; "-1", "+5" and an empty
  // text are refused.
  const bool digits = !text.isEmpty() && text.size() <= 6 &&
                      std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (!digits)
    throw cl.error(QStringLiteral("--%1 needs a number from 0 to %2 (a company code), not '%3'")
                       .arg(option)
                       .arg(kMaxCompany)
                       .arg(text));
  return text.toInt();
}

QString HostSession::CompanyParameter(const CommandLine& cl) {
  const std::optional<int> company = Company(cl);
  // Converting through the number drops leading zeros: "007" becomes "7". An absent option gives
  // an empty text, not "0".
  return company ? QString::number(*company) : QString();
}

QString HostSession::ShownDatabase(const QString& database) {
  if (r01::data::Driver::IdFor(database) != u"PG") return database;
  // password=value (a quoted value may hold blanks and escaped quotes), and
  // the password of a URI's user information or query.
  static const QRegularExpression kKeyword(QStringLiteral("\\s*\\bpassword\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kUriPassword(QStringLiteral("^([a-z]+://[^/@:]*):[^/@]*@"),
                                               QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kUriParameter(QStringLiteral("([?&])password=[^&]*&?"),
                                                QRegularExpression::CaseInsensitiveOption);
  QString shown = database.trimmed();
  if (shown.contains(QStringLiteral("://"))) {
    shown.replace(kUriPassword, QStringLiteral("\\1@"));
    // Keeps the leading ? or & and takes the & that follows, so "?password=x&sslmode=require"
    // becomes "?sslmode=require".
    shown.replace(kUriParameter, QStringLiteral("\\1"));
  } else {
    // Takes the blanks before the keyword as well: "host=h password='a b' dbname=d" becomes
    // "host=h dbname=d".
    shown.replace(kKeyword, QString());
  }
  return shown.trimmed();
}

QByteArray HostSession::ParameterText(const CommandLine& cl) {
  if (!cl.isSet(QStringLiteral("db"))) throw cl.error(QStringLiteral("--db FILE is required"));
  const QString database = cl.value(QStringLiteral("db"));
  if (database.isEmpty()) throw cl.error(QStringLiteral("--db needs a file name"));
  const QString user = cl.isSet(QStringLiteral("user")) ? cl.value(QStringLiteral("user")) : DefaultUser();
  const QString password = cl.value(QStringLiteral("password"));
  const struct {
    const char* option;
    const QString& value;
    bool shown;
  } values[] = {{"db", database, true}, {"user", user, true}, {"password", password, false}};
  for (const auto& v : values) {
    const QString option = QLatin1String(v.option);
    // Left empty for the password, so the messages below name only its option.
    const QString shown = v.shown ? QStringLiteral(" '%1'").arg(ShownDatabase(v.value)) : QString();
    // The parameter text holds one entry per line, so a line break would start another entry. A
    // NUL would cut the text short, because the constructor passes it on as a bare pointer.
    if (v.value.contains(u'\n') || v.value.contains(u'\r') || v.value.contains(QChar(0)))
      throw cl.error(
          QStringLiteral("--%1 holds a line break or NUL, which the module's parameter text cannot carry").arg(option));
    if (!r01::session::Windows1252::Encodable(v.value))
      throw cl.error(QStringLiteral("--%1%2 holds characters the module's parameter text cannot carry (it is "
                                    "Windows-1252): rename the file or use a path without them")
                         .arg(option, shown));
  }
  // The company needs no check in the loop above: CompanyParameter() returns only digits or an
  // empty text.
  return r01::session::ConnectionText::Compose({
      {QStringLiteral("SERVER NAME"), database},
      {QStringLiteral("USER NAME"), user},
      {QStringLiteral("PASSWORD"), password},
      {QStringLiteral("DEFAULT COMPANY"), CompanyParameter(cl)},
  });
}

HostSession::HostSession(const CommandLine& cl) : lib_(std::make_unique<r01::session::TGlobal_Library>()) {
  // The order matters: a bad session option throws before the process-wide limits change, and the
  // limits must be in place before Connect() to apply to this session. The text is kept in a local
  // because Parse() is given a pointer into it.
  const QByteArray text = ParameterText(cl);
  UseLimitOptions(cl);
  lib_->Connect(r01::session::ConnectionText::Parse(text.constData()));
}

// Defined here because the header only declares TGlobal_Library, and unique_ptr needs the complete
// type to delete it.
HostSession::~HostSession() = default;

r01::data::Connection& HostSession::Connection() { return lib_->DBXConnection; }

}  // namespace r01::host
