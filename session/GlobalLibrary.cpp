/*
 * Runs the module's database session: Connect stores the host's parameters and the limits and
 * opens DBXConnection, whose after-connect event enables the role, sets the language parameters
 * and sets the company, in that order. ModuleConnection gives callers that same connection through
 * the Global_Library pointer. SaveLog needs no database and appends Windows-1252 text to a dated
 * file. Clock, RolePasswordSource and LimitsSource are called at the moment of use, so a
 * replacement takes effect from the next call.
 */
#include "session/GlobalLibrary.h"

#include "platform/data/DataError.h"
#include "platform/data/DataType.h"
#include "platform/data/Query.h"
#include "platform/ui/FormatSettings.h"
#include "session/ConnectionText.h"
#include "session/ModuleSettings.h"
#include "session/SettingsError.h"
#include "session/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace r01::session {

TGlobal_Library* Global_Library = nullptr;

r01::data::Connection& ModuleConnection(const QString& who) {
  if (!Global_Library)
    throw r01::data::UsageError(
        QStringLiteral("%1: the module's data module does not exist (Global_Library); connect the module first")
            .arg(who));
  return Global_Library->DBXConnection;
}

TGlobal_Library::TGlobal_Library(QObject* owner)
    : QObject(owner),
      Clock([] { return QDateTime::currentDateTime(); }),
      RolePasswordSource([] { return ModuleSettings::RolePassword(); }),
      LimitsSource([] { return ModuleSettings::EffectiveLimits(); }),
      DecimalSeparator(r01::ui::FormatSettings::Module().DecimalSeparator) {
  SQLconectionThreads.ConnectionName = QStringLiteral("SQLconectionThreads");
  DBXConnection.ConnectionName = QStringLiteral("OracleConnection");
  DBXConnection.MapRules = r01::data::standardMapRules();
  // The handler captures this, which stays valid because a QObject is neither copied nor moved and
  // the connection is its member.
  DBXConnection.AfterConnect = [this](r01::data::Connection& c) { DBXConnectionAfterConnect(c); };
  FormCreate();
}

TGlobal_Library::~TGlobal_Library() {
  // Closing in the destructor's body happens while all members still exist; they are destroyed
  // only afterwards, in reverse order of declaration.
  DBXConnection.Close();
  SQLconectionThreads.Close();
}

void TGlobal_Library::FormCreate() { SQLconectionThreads.Close(); }

void TGlobal_Library::Connect(const ConnectionText& parameters) {
  DBXConnection.SetParam(QStringLiteral("Database"), parameters.Value(QStringLiteral("SERVER NAME")));
  DBXConnection.SetParam(QStringLiteral("User_Name"), parameters.Value(QStringLiteral("USER NAME")));
  DBXConnection.SetParam(QStringLiteral("Password"), parameters.Value(QStringLiteral("PASSWORD")));
  const QString company = parameters.Value(QStringLiteral("DEFAULT COMPANY"));
  // Removing the parameter keeps the company of an earlier Connect from carrying over into this
  // session.
  if (company.isEmpty())
    DBXConnection.RemoveParam(QStringLiteral("DEFAULT COMPANY"));
  else
    DBXConnection.SetParam(QStringLiteral("DEFAULT COMPANY"), company);
  // The limits are stored before Open so that they apply to this connect. If LimitsSource throws,
  // the host's parameters are already stored but nothing is opened.
  ApplyLimits(DBXConnection, LimitsSource ? LimitsSource() : ModuleSettings::SessionLimits{});
  DBXConnection.Open();
}

void TGlobal_Library::ApplyLimits(r01::data::Connection& connection, const ModuleSettings::SessionLimits& limits) {
  using r01::data::ConnectionParams;
  // Taking an optional qint64 lets one helper serve both the timeouts, which are optional ints,
  // and the byte count; an absent value stays absent through the conversion.
  const auto apply = [&connection](const char* name, std::optional<qint64> value) {
    if (value)
      connection.SetParam(QLatin1String(name), QString::number(*value));
    else
      connection.RemoveParam(QLatin1String(name));
  };
  apply(ConnectionParams::kConnectTimeout.name, limits.connectTimeout);
  apply(ConnectionParams::kStatementTimeout.name, limits.statementTimeout);
  apply(ConnectionParams::kLockTimeout.name, limits.lockTimeout);
  apply("MaxResultBytes", limits.maxResultBytes);
}

void TGlobal_Library::runSetupStatement(r01::data::Connection& connection, const QString& sql) {
  r01::data::Query q(&connection);
  q.SetSQLText(sql);
  q.ExecSQL();
}

void TGlobal_Library::DBXConnectionAfterConnect(r01::data::Connection& connection) {
  // 1. The application role. The password goes in as a quoted identifier,
  //    so no character of the setting can change the statement; error
  //    texts mask it.
  std::optional<QString> password;
  // A settings problem met here reaches the caller as a ConnectionError with the same message,
  // whereas one met by LimitsSource in Connect stays a SettingsError.
  try {
    password = RolePasswordSource ? RolePasswordSource() : std::nullopt;
  } catch (const SettingsError& e) {
    throw r01::data::ConnectionError(e.message());
  }
  if (!password || password->isEmpty()) {
    QString files = ModuleSettings::FilePath();
    if (const std::optional<QString> system = ModuleSettings::SystemFilePath())
      files += QStringLiteral(" or ") + *system;
    throw r01::data::ConnectionError(
        QStringLiteral(
            "No password is configured for the application role NORVA_USER (setting database/RolePassword in %1)")
            .arg(files));
  }
  // A double quote would end the quoted identifier in the statement below.
  // ModuleSettings::RolePassword refuses it too, but RolePasswordSource can be replaced, so the
  // rule is checked here for whatever source is set.
  if (password->contains(u'"'))
    throw r01::data::ConnectionError(
        QStringLiteral("The configured role password contains a double quote, which a role password cannot hold"));
  runSetupStatement(connection, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY \"%1\"").arg(*password));
  // 2. National-language parameters.
  runSetupStatement(connection, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
  // 3. The company the session starts with.
  r01::data::Query q(&connection);
  q.SetSQLText(QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"));
  // The text comes from the connection's stored parameters, so a later reconnect sets the same
  // company again. DecimalSeparator was copied at construction and does not follow later changes
  // of FormatSettings.
  q.ParamByName(QStringLiteral("empresa"))
      .SetAsFloat(ParseCompany(connection.Params().Value(QStringLiteral("DEFAULT COMPANY")), DecimalSeparator));
  q.ExecSQL();
}

// Changes only the running session: the next physical connect goes back to the company stored by
// Connect.
void TGlobal_Library::SetEmpresa(double codigo_empresa) {
  r01::data::Query q(&DBXConnection);
  q.SetSQLText(QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"));
  q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigo_empresa);
  q.ExecSQL();
}

double TGlobal_Library::ParseCompany(const QString& text, QChar decimalSeparator) {
  // Optional blanks and sign, digits, one decimal separator, an optional exponent.
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  QString normal;
  bool digits = false, separator = false, exponent = false;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.unicode() >= '0' && c.unicode() <= '9') {
      digits = true;
      normal += c;
    } else if ((c == u'+' || c == u'-') && (i == 0 || t[i - 1] == u'e' || t[i - 1] == u'E')) {
      normal += c;
    } else if (c == decimalSeparator && !separator && !exponent) {
      separator = true;
      normal += u'.';
    } else if ((c == u'e' || c == u'E') && digits && !exponent) {
      exponent = true;
      normal += u'e';
    } else {
      return 0;
    }
  }
  bool ok = false;
  const double v = normal.toDouble(&ok);
  return ok && digits ? v : 0;
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome) {
  // Folder: the host executable's folder followed by "LogPDV".
  QString base = LogBaseFolder;
  // On Linux this link points to the running executable, so the log folder does not depend on the
  // current directory.
  if (base.isEmpty()) base = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
  const QString folder = QDir(base).filePath(QStringLiteral("LogPDV"));
  if (!QDir().mkpath(folder)) return;  // a folder that cannot be made: nothing written, no error

  // One clock reading serves both the file name and the entry's time, so an entry written around
  // midnight lands in the file of the date it shows.
  const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
  const QString stamp = now.toString(QStringLiteral("yyMMdd"));
  // On 5 March 2024 an empty Nome gives "Notificacoes_240305.txt" and "Erros" gives
  // "Erros240305.txt"; no separator is put after Nome.
  const QString name = (Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome) + stamp + QStringLiteral(".txt");
  QFile file(QDir(folder).filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw LogWriteError(QStringLiteral("Cannot open the log file %1: %2").arg(file.fileName(), file.errorString()));

  QString text;
  // The marks are matched with case, anywhere in msg, and INICIO is tested first. Marked entries
  // carry no time, and a FIM entry is followed by a blank line.
  if (msg.contains(QStringLiteral("INICIO"))) {
    text = msg + QStringLiteral("\r\n");
  } else if (msg.contains(QStringLiteral("FIM"))) {
    text = msg + QStringLiteral("\r\n\r\n");
  } else {
    // "dd/mm/yyyy hh:mm:ss" with the locale's date and time separators.
    const r01::ui::FormatSettings& fs = r01::ui::FormatSettings::Module();
    const QDate d = now.date();
    const QTime t = now.time();
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    text = two(d.day()) + fs.DateSeparator + two(d.month()) + fs.DateSeparator +
           QString::number(d.year()).rightJustified(4, u'0') + u' ' + two(t.hour()) + fs.TimeSeparator +
           two(t.minute()) + fs.TimeSeparator + two(t.second()) + QStringLiteral(" - ") + msg + QStringLiteral("\r\n");
  }
  const QByteArray bytes = Windows1252::Encode(text);
  // QFile buffers what it writes, so a full disk may show only at the flush; both results are
  // checked before the entry counts as written.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw LogWriteError(QStringLiteral("Cannot write the log file %1: %2").arg(file.fileName(), file.errorString()));
  file.close();
}

}  // namespace r01::session
