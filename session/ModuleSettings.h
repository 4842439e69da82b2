#pragma once
// The settings of a module installation, kept in "r01.conf" (INI), all
// under [database]:
//   RolePassword      the host database's application role's password, which
//                     the session set-up sends when it enables the role
//   ConnectTimeout    seconds a connect may take (default 10)
//   StatementTimeout  seconds a statement may run (default 300)
//   LockTimeout       seconds a statement may wait for a lock (default 30)
//   MaxResultBytes    bytes a result may hold in memory (the driver's
//                     default when absent)
// 0 turns a limit off. Two files may hold them: the user's, in the user's
// configuration folder, and, for an installed module or program, the
// system-wide one (/etc/r01/r01.conf for the prefix /usr, see
// InstallLayout). Each setting comes from the user's file when it gives it,
// else from the system-wide file; an empty RolePassword counts as none.
// Errors name the file the faulty value came from. The user's file is
// created readable by its owner only, and the password is never logged or
// shown; nothing here writes the system-wide file. The files are read anew
// each time a value is asked for (a session's connect).
//
// The r01 commands that run the module in process override the limits for
// the process (SetLimitOverrides); a module loaded by a host reads the files
// alone.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace r01::session {

/// Reads and writes the module's settings file.
class ModuleSettings {
 public:
  /// The session's limits; each absent one keeps the driver's default.
  struct SessionLimits {
    std::optional<int> connectTimeout;     ///< seconds, ConnectTimeout
    std::optional<int> statementTimeout;   ///< seconds, StatementTimeout
    std::optional<int> lockTimeout;        ///< seconds, LockTimeout
    std::optional<qint64> maxResultBytes;  ///< bytes, MaxResultBytes
  };
  /// The largest MaxResultBytes taken (2^50 bytes).
  static constexpr qint64 kMaxResultBytes = qint64(1) << 50;

  /// text as a MaxResultBytes value: a byte count from 1 to kMaxResultBytes,
  /// digits with an optional K, M or G (powers of 1024), as r01 sql's
  /// --max-result-bytes; nothing for any other text.
  static std::optional<qint64> ParseBytes(const QString& text);

  /// The user's settings file's path (the user's configuration folder,
  /// "r01.conf"), the one SetRolePassword writes.
  static QString FilePath();
  /// The system-wide settings file's path for the installed file holding
  /// this code, or nothing when it runs from a build folder.
  static std::optional<QString> SystemFilePath();
  /// The application role's password, or nothing when neither file sets
  /// one. Throws SettingsError, naming the file but never the value, when a
  /// file exists but cannot be read or is malformed,
  /// or the password holds a character the role statement cannot carry
  /// (a control character such as NUL, a double quote, an invalid one).
  static std::optional<QString> RolePassword();
  /// Stores the role password in the user's file, creating it with
  /// owner-only permissions.
  /// Throws SettingsError (naming the file) when the file cannot be written.
  static void SetRolePassword(const QString& password);
  /// A new random role password: 29 upper-case letters and digits.
  static QString GenerateRolePassword();

  /// The limits the settings files set, each from the user's file when it
  /// gives it, else from the system-wide one (none when neither exists).
  /// Throws SettingsError naming the file and the setting when a file
  /// cannot be used or a value is not a whole number in its range.
  static SessionLimits Limits();
  /// Replaces the limits of this process that win over the file's (the
  /// r01 commands' options); absent ones leave the file's in force.
  static void SetLimitOverrides(const SessionLimits& overrides);
  /// The overrides in force (none until set).
  static const SessionLimits& LimitOverrides();
  /// The file's limits with this process's overrides over them. Throws as
  /// Limits() does.
  static SessionLimits EffectiveLimits();
};

}  // namespace r01::session
