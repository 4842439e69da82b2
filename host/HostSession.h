#pragma once
// How the r01 tools open a database session: exactly as the host's
// DBSyncXE does. The command line's --db, --user, --password and --company
// become the host's parameter text, which the module's data module reads
// and opens — so the application role (password from the module's
// settings), the national-language parameters and the company are set up
// on every connect, as in the module.

#include "session/ModuleSettings.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace r01::data {
class Connection;
}
namespace r01::session {
class TGlobal_Library;
}

namespace r01::host {

class CommandLine;

/// A module session opened from a tool's command line.
class HostSession {
 public:
  /// The database user the tools connect as unless told otherwise.
  static QString DefaultUser() { return QStringLiteral("OPERADOR"); }
  /// Declares --db FILE, --user NAME, --password TEXT and --company CODE.
  static void AddOptions(CommandLine& cl);
  /// Declares --connect-timeout S, --statement-timeout S and --lock-timeout S
  /// for a command that opens its sessions in this process (a module loaded
  /// by a host, as show and connect do, reads r01.conf alone).
  static void AddLimitOptions(CommandLine& cl);
  /// The limits the command line gives (each absent when not given).
  /// Throws ArgumentError for a value that is not a whole number of seconds
  /// in range.
  static r01::session::ModuleSettings::SessionLimits LimitOptions(const CommandLine& cl);
  /// Makes the command line's limits this process's overrides of r01.conf
  /// (ModuleSettings::SetLimitOverrides), for every session opened after:
  /// each of the three is replaced, a limit not given by none (the other
  /// overrides stay). Throws as LimitOptions does.
  static void UseLimitOptions(const CommandLine& cl);
  /// The limit options as given, to pass on to another command's run.
  static QStringList LimitArguments(const CommandLine& cl);
  /// The largest company code.
  static constexpr int kMaxCompany = 999999;
  /// The company code given as option (a whole number from 0 to
  /// kMaxCompany), or nothing when the option is absent. Throws
  /// ArgumentError for any other text, so that a typing error never
  /// becomes company 0.
  static std::optional<int> Company(const CommandLine& cl, const QString& option = QStringLiteral("company"));
  /// The parameter text's DEFAULT COMPANY from --company (checked as
  /// Company() does); empty when not given.
  static QString CompanyParameter(const CommandLine& cl);

  /// The host's parameter text (Windows-1252 NAME=VALUE lines) for the
  /// session options of cl: SERVER NAME from --db, USER NAME from --user
  /// (default DefaultUser()), PASSWORD, DEFAULT COMPANY from --company.
  /// Throws ArgumentError when --db is missing or empty, or when a value
  /// cannot travel in that text as typed: a line break or NUL, or a
  /// character Windows-1252 lacks (it would arrive as '?', and another
  /// file would be opened). The message shows --db and --user, never the
  /// password.
  static QByteArray ParameterText(const CommandLine& cl);

  /// The --db text as a command may print it: an SQLite path as it is, a
  /// PostgreSQL connection text without its password (password=... left
  /// out, a URI's user:password@ shortened to user@).
  static QString ShownDatabase(const QString& database);

  /// Opens the session the command line names, with its limit options
  /// (UseLimitOptions) when the command declares them. Throws ArgumentError
  /// when --db is missing or a limit is malformed, DataError when the session
  /// cannot be opened, SettingsError when r01.conf cannot be used.
  explicit HostSession(const CommandLine& cl);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  /// The session's connection (the data module's DBXConnection).
  r01::data::Connection& Connection();

 private:
  std::unique_ptr<r01::session::TGlobal_Library> lib_;
};

}  // namespace r01::host
