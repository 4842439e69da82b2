#pragma once
// The module's data module: the one database connection through which
// every statement of the module runs, the session set-up that runs on each
// physical connect (application role, national-language parameters,
// current company), the company switch and the log writer. It is a plain
// container object owned by the module's application object and never shown.

#include "platform/data/Connection.h"
#include "session/LogWriteError.h"
#include "session/ModuleSettings.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace r01::session {

/// The data module.
class TGlobal_Library : public QObject {
 public:
  /// Creates the data module (runs FormCreate); DBXConnection starts closed.
  explicit TGlobal_Library(QObject* owner = nullptr);
  /// Closes the connections.
  ~TGlobal_Library() override;

  /// A second connection the module keeps closed.
  r01::data::Connection SQLconectionThreads;
  /// The module's connection ("OracleConnection"): no stored server, user
  /// or password, no login prompt, the module's map rules, the session
  /// set-up as after-connect event.
  r01::data::Connection DBXConnection;

  /// Stores the host's connection parameters in DBXConnection ("SERVER NAME"
  /// as Database, "USER NAME" as User_Name, "PASSWORD" as Password, "DEFAULT
  /// COMPANY" kept under its own name or removed when empty) with the
  /// session's limits from LimitsSource, and opens it, running the session
  /// set-up. A changed parameter of an open connection closes it first, so
  /// the set-up runs again. Errors propagate (a settings file that cannot be
  /// used as SettingsError); the new parameters stay stored.
  void Connect(const class ConnectionText& parameters);

  /// Writes limits into connection's parameters under the drivers' names
  /// (ConnectTimeout, StatementTimeout, LockTimeout in seconds,
  /// MaxResultBytes in bytes); an absent limit's parameter is removed, so
  /// the driver's default applies.
  static void ApplyLimits(r01::data::Connection& connection, const ModuleSettings::SessionLimits& limits);

  /// Creation handler: keeps SQLconectionThreads disconnected.
  void FormCreate();
  /// The session set-up, run after every connect of DBXConnection: enables
  /// the role, sets the national-language parameters, sets the company from
  /// "DEFAULT COMPANY". A failing statement ends it and its error propagates.
  void DBXConnectionAfterConnect(r01::data::Connection& connection);
  /// Makes codigo_empresa the session's current company (connecting first
  /// when closed). "DEFAULT COMPANY" is left unchanged.
  void SetEmpresa(double codigo_empresa);
  /// Appends msg to the log file named after Nome (see the source for the
  /// rules). Throws LogWriteError when the file cannot be written.
  void SaveLog(const QString& msg, const QString& Nome);

  /// "DEFAULT COMPANY" read as a decimal number with decimalSeparator; 0 for
  /// empty text or text that is not a number.
  static double ParseCompany(const QString& text, QChar decimalSeparator);

  /// The local clock (tests replace it).
  std::function<QDateTime()> Clock;
  /// The folder under which "LogPDV" lives; empty means the folder of the
  /// process's executable (tests replace it).
  QString LogBaseFolder;
  /// Where the role password comes from (the module's settings unless replaced).
  std::function<std::optional<QString>()> RolePasswordSource;
  /// Where the session's limits come from (the module's settings with the
  /// process's overrides, ModuleSettings::EffectiveLimits, unless replaced).
  std::function<ModuleSettings::SessionLimits()> LimitsSource;
  /// The locale's decimal separator used for "DEFAULT COMPANY".
  QChar DecimalSeparator;

 private:
  void runSetupStatement(r01::data::Connection& connection, const QString& sql);
};

/// The module-wide data module, set by the load sequence (nullptr outside it).
extern TGlobal_Library* Global_Library;

/// The data module's DBXConnection, the connection every window of the
/// module runs its statements on. Throws data::UsageError, naming who asked
/// (for example "Lookup"), when there is no data module.
r01::data::Connection& ModuleConnection(const QString& who);

}  // namespace r01::session
