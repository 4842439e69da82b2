#pragma once
// How the r01 tools connect to a host database: the module's map rules,
// a database user, and — when the database defines the application role —
// the role enabled on every connect with the password from the module's
// settings (r01.conf), as the module's own session set-up does.

#include <QString>

namespace r01::data {
class Connection;
}

namespace r01::host {

/// Prepares tool connections to a host database.
class HostConnection {
 public:
  /// The database user the tools connect as unless told otherwise.
  static QString DefaultUser() { return QStringLiteral("OPERADOR"); }
  /// Sets up connection for database and user (not yet opened). Opening
  /// it fails with CommandFailure when the database needs the role and no
  /// role password is configured.
  static void Configure(r01::data::Connection& connection, const QString& database, const QString& user);
};

}  // namespace r01::host
