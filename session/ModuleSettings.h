#pragma once
// The settings of a module installation, kept in "r01.conf" (INI) in the
// user's configuration folder. Today it holds one value: the password of
// the host database's application role, which the session set-up sends
// when it enables the role. The file is created readable by its owner only,
// and the password is never logged or shown.

#include <QString>

#include <optional>

namespace r01::session {

/// Reads and writes the module's settings file.
class ModuleSettings {
 public:
  /// The settings file's path (the user's configuration folder, "r01.conf").
  static QString FilePath();
  /// The application role's password, or nothing when the file does not
  /// exist or sets none. Throws SettingsError, naming the file but never
  /// the value, when the file exists but cannot be read or is malformed,
  /// or the password holds a character the role statement cannot carry
  /// (a control character such as NUL, a double quote, an invalid one).
  static std::optional<QString> RolePassword();
  /// Stores the role password, creating the file with owner-only permissions.
  /// Throws std::runtime_error when the file cannot be written.
  static void SetRolePassword(const QString& password);
  /// A new random role password: 29 upper-case letters and digits.
  static QString GenerateRolePassword();
};

}  // namespace r01::session
