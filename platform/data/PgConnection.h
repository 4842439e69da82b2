#pragma once
// The PostgreSQL driver's connection (libpq). A PgConnection is one server
// session opened from the Database parameter (a postgresql:// URI or a
// "host=... dbname=..." text), with the parameters' User_Name and Password
// in place of the text's own, client_encoding UTF8 and application_name
// r01. libpq never prompts: a missing password is the server's refusal.
//
// Statements are prepared on the server once per connection and kept there:
// the cache is keyed by the engine text and the parameters' type OIDs, so
// every Query running the same text with values of the same kinds reuses
// one server statement (PgStatement prepares it at its first run, when the
// bound values tell the types). PrepareCount() counts the server prepares.
//
// Outside StartTransaction the server commits each statement on its own.
// A failure that leaves the session unusable (the connection is bad, or
// the server reports SQLSTATE class 08 or an administrator's shutdown or
// termination, 57P01..57P03) is a ConnectionError; Connection then closes
// itself, and its next statement connects again and reruns its set-up.
//
// Time bounds (ConnectionParams' limits): the connect as a whole ends
// after ConnectTimeout (the parameter wins over the text's own
// connect_timeout, which counts only without it); every statement is
// bounded by the server's statement_timeout and lock_timeout, set from
// StatementTimeout and LockTimeout, and a statement the server cancels for
// them fails with a message naming the limit. While the connection is open
// its cancel handle sits in the CancelRegistry, so a terminating signal
// stops the statement it runs on the server.
//
// The session's set-up, right after connecting and in one round trip, sets
// every setting the module depends on (date, interval, float and bytea
// output, encoding, string literals, comparison with NULL, search path,
// time zone, transaction defaults, row security, the idle timeouts and the
// two limits), over database-wide values too, and returns
// every other setting the login's own role keeps (ALTER ROLE ... SET, also
// IN DATABASE) to the database's value or the built-in one, so what a login
// persists for itself cannot break or slow the module. Database-wide
// settings, the server's file and the connection text's options stay.
//
// The process-wide profile gives the dialect its catalog and runs the host
// database's set-up on every new session, after the driver's own.

#include "platform/data/CancelRegistry.h"
#include "platform/data/Driver.h"
#include "platform/data/PgDialect.h"

#include <QHash>

#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace r01::data {

class ConnectionParams;

/// A physical connection to a PostgreSQL server.
class PgConnection : public DriverConnection {
 public:
  /// What the host database contributes to every PostgreSQL session.
  struct Profile {
    DialectCatalog catalog;  ///< schemas, routines and session tables the dialect maps
    /// The server functions behind SET ROLE and CREATE ROLE, which the host
    /// database defines; left empty, a role statement is refused.
    PgDialect::RoleFunctions roles;
    /// Runs on every new session before any other statement (session-private
    /// tables, session state); may throw DataError to refuse the connection.
    std::function<void(PgConnection& connection, const ConnectionParams& params)> setup;
  };

  /// Sets the process-wide profile used by connections opened afterwards.
  static void InstallProfile(Profile profile);
  /// The profile in force (empty catalog and no set-up until installed).
  static const Profile& CurrentProfile();

  /// Connects to the server the Database parameter names within
  /// ConnectTimeout and sets the session up. Throws ConnectionError with the
  /// server's message (never the password), or naming the limit on a timeout.
  explicit PgConnection(const ConnectionParams& params);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  const Dialect& GetDialect() const override { return dialect_; }
  std::unique_ptr<DriverStatement> Prepare(const TranslatedStatement& statement, const QString& shownText) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;

  /// Runs engine SQL (one or more statements, no parameters, results
  /// dropped), e.g. the host database's set-up. Throws StatementError or
  /// ConnectionError.
  void Exec(const QString& sql);

  /// The name of the server statement for text with these parameter types,
  /// preparing it on the first request. shown and source give errors their
  /// statement and position. Throws StatementError or ConnectionError.
  QByteArray PreparedName(const TranslatedStatement& source, const std::vector<unsigned>& types, const QString& shown);

  /// Throws the error a failed result stands for: ConnectionError when the
  /// session is lost, else StatementError with SQLSTATE, message and the
  /// server's position mapped back through source (nullptr: none); a
  /// statement cancelled for StatementTimeout or LockTimeout says so. Frees result.
  [[noreturn]] void Fail(pg_result* result, const TranslatedStatement* source, const QString& shown);

  /// Number of statements prepared on the server so far.
  int PrepareCount() const { return prepareCount_; }
  /// The server process serving this session (for tests and diagnostics).
  int BackendPid() const;
  /// The libpq handle, for the host database's set-up and tests.
  pg_conn* Handle() const { return conn_; }

 private:
  // The registry's entry: libpq's cancel handle, made at connect.
  struct CancelTarget : CancelRegistry::Target {
    pg_cancel* handle = nullptr;
  };
  QString limitMessage(const QByteArray& state, const QString& message) const;
  void release() noexcept;
  pg_conn* conn_ = nullptr;
  CancelTarget cancel_;
  PgDialect dialect_;
  QHash<QByteArray, QByteArray> prepared_;  // engine text + type OIDs -> server statement name
  int prepareCount_ = 0;
  int statementTimeout_ = 0;  // seconds, 0: none
  int lockTimeout_ = 0;
};

}  // namespace r01::data
