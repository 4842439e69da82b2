#pragma once
// The Oracle built-ins the embedded SQLite engine lacks, supplied as
// application-defined SQL functions. The SQLite dialect rewrites SYSDATE,
// USER, TRIM, SUBSTR and ROUND to ORA_SYSDATE(), ORA_USER(), ORA_TRIM,
// ORA_SUBSTR and ORA_ROUND; TO_CHAR and TO_DATE keep their names. Dates are
// the canonical "YYYY-MM-DD HH:MM:SS" text the engine stores (see DateTime.h).
// UPPER and LOWER replace the engine's own, which change only a-z, and LIKE
// is made case-sensitive, so text comparisons behave as Oracle's.

#include <QDateTime>
#include <QString>
#include <functional>

struct sqlite3;

namespace r01::data {

/// Registers the Oracle-compatible functions on a SQLite connection.
class SqliteOracleFunctions {
 public:
  /// Session state the functions read. Owned by the caller; it must outlive
  /// the connection it was installed on. The functions read it on every call,
  /// so changing it later takes effect on the next statement.
  struct Context {
    /// The session's user name as given; ORA_USER() returns it upper-cased.
    QString user;
    /// The local wall clock behind ORA_SYSDATE() and the defaults of TO_DATE.
    /// When empty, QDateTime::currentDateTime() is used.
    std::function<QDateTime()> clock;
  };

  /// Registers ORA_SYSDATE(), ORA_USER(), TO_CHAR(x [, fmt]),
  /// TO_DATE(text [, fmt]), ORA_TRIM(x), ORA_SUBSTR(s, pos [, len]) and
  /// ORA_ROUND(x [, n]), UPPER(x) and LOWER(x) on db and makes LIKE
  /// case-sensitive. context may be null: ORA_USER() then gives
  /// NULL and the system clock is used. Throws DataError when db is null or
  /// the engine refuses a registration.
  static void install(sqlite3* db, const Context* context);
};

}  // namespace r01::data
