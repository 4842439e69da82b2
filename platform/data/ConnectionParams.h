#pragma once
// The parameter list of a connection: NAME=VALUE pairs in insertion order,
// names compared without case. Database, User_Name and Password are the
// standard ones; any other name (such as "DEFAULT COMPANY") rides along.
//
// Three of them bound a session in time, in whole seconds (0: no bound);
// every driver reads them with Seconds(), which falls back to the limit's
// default when the parameter is absent:
//   ConnectTimeout    the whole connect, every address tried (default 10)
//   StatementTimeout  one statement's run, its rows included (default 300)
//   LockTimeout       one wait for a lock another session holds (default 30;
//                     the server driver only: the embedded engine waits for
//                     its file lock as it always did)
// The module takes them from r01.conf ([database], same names) and the r01
// commands that run it in process from --connect-timeout,
// --statement-timeout and --lock-timeout.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace r01::data {

/// Ordered, case-insensitive list of connection parameters.
class ConnectionParams {
 public:
  /// A time bound of the session a driver reads from the parameters.
  struct Limit {
    const char* name;    ///< the parameter's name, also its key in r01.conf's [database]
    const char* option;  ///< the r01 commands' option that overrides it, without "--"
    int defaultSeconds;  ///< in force when the parameter is absent
  };
  /// Connecting, every address the connection text names included.
  static constexpr Limit kConnectTimeout{"ConnectTimeout", "connect-timeout", 10};
  /// One statement's run.
  static constexpr Limit kStatementTimeout{"StatementTimeout", "statement-timeout", 300};
  /// One wait for a lock (server sessions).
  static constexpr Limit kLockTimeout{"LockTimeout", "lock-timeout", 30};
  /// The largest bound a limit takes, in seconds (a little over 11 days).
  static constexpr int kMaxLimitSeconds = 1000000;

  /// text as a limit: a whole number of seconds from 0 (no bound) to
  /// kMaxLimitSeconds, digits only; nothing for any other text.
  static std::optional<int> ParseSeconds(const QString& text);
  /// What the text a limit needs looks like, for error messages.
  static QString SecondsForm();
  /// Where a limit is set, for error messages: "StatementTimeout in
  /// r01.conf, --statement-timeout".
  static QString WhereSet(const Limit& limit);
  /// The limit's seconds: the parameter when present, else its default.
  /// Throws ConnectionError naming the parameter when the value is not one.
  int Seconds(const Limit& limit) const;

  /// The value of name, or an empty text when absent.
  QString Value(const QString& name) const;
  /// The value of name, or nothing when absent.
  std::optional<QString> Find(const QString& name) const;
  /// True when name is present.
  bool Has(const QString& name) const { return Find(name).has_value(); }
  /// Sets name to value (added at the end when absent); true when anything changed.
  bool Set(const QString& name, const QString& value);
  /// Removes name; true when it was present.
  bool Remove(const QString& name);
  /// The pairs in order.
  const std::vector<std::pair<QString, QString>>& Items() const { return items_; }

 private:
  std::vector<std::pair<QString, QString>> items_;
};

}  // namespace r01::data
