#pragma once
// A database connection in the manner the module's windows expect: a
// parameter list, no login prompt, an after-connect event, automatic
// connect and per-statement commit.
//   - Open() picks the driver from the Database parameter, connects, then
//     runs AfterConnect before returning; if AfterConnect throws, the
//     connection is closed again and the error goes to the caller.
//   - A statement run on a closed connection opens it first (EnsureConnected),
//     so the after-connect event runs for it too.
//   - Outside StartTransaction/Commit each statement commits on its own.
//   - Changing a parameter while open closes the connection together with
//     every query open on it; the next statement reconnects.
//   - A driver's ConnectionError during a statement or a transaction step
//     (the server session is lost) closes the connection likewise, so the
//     next statement connects again and reruns AfterConnect.
// There is never a login dialog: missing credentials give the driver's error.

#include "platform/data/ConnectionParams.h"
#include "platform/data/DataError.h"
#include "platform/data/DataType.h"
#include "platform/data/Driver.h"
#include "platform/data/StatementPool.h"

#include <functional>
#include <memory>
#include <vector>

namespace r01::data {

class Query;

/// The module's kind of database connection.
class Connection {
 public:
  Connection();
  /// Closes the connection and every query open on it.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// A name for messages ("OracleConnection", ...).
  QString ConnectionName;
  /// Runs after every physical connect, before Open returns.
  std::function<void(Connection&)> AfterConnect;
  /// Data-type map rules applied to every result column (empty: the driver's own types).
  std::vector<MapRule> MapRules;

  /// The parameters (read-only; change them through SetParam/RemoveParam).
  const ConnectionParams& Params() const { return params_; }
  /// Sets a parameter; when the connection is open and the value changes,
  /// the connection closes first, with its open queries.
  void SetParam(const QString& name, const QString& value);
  /// Removes a parameter, closing an open connection as SetParam does.
  void RemoveParam(const QString& name);
  /// The driver chosen by the Database parameter ("SQLite" or "PG").
  QString DriverID() const;
  /// Always false: a missing or wrong credential fails the open instead.
  bool LoginPrompt() const { return false; }

  /// Connects (if not connected) and runs AfterConnect. Throws ConnectionError,
  /// or the error AfterConnect raised.
  void Open();
  /// Closes the open queries and the physical connection. Never throws.
  void Close() noexcept;
  /// True while a physical connection is open.
  bool Connected() const { return driver_ != nullptr; }

  /// Starts an explicit transaction (connecting first when needed).
  void StartTransaction();
  /// Commits the explicit transaction.
  void Commit();
  /// Rolls the explicit transaction back.
  void Rollback();
  /// True inside StartTransaction .. Commit/Rollback.
  bool InTransaction() const { return inTransaction_; }

  /// Runs one statement without a result (a convenience over a temporary Query).
  qint64 ExecSQL(const QString& sql);

  /// The driver connection, connecting first when closed (automatic connect).
  DriverConnection& EnsureConnected();
  /// Runs work, which talks to the session; when the session is lost
  /// (work throws ConnectionError) the connection closes before the error
  /// goes on, so the next statement connects again. Returns work's result.
  template <typename Work>
  decltype(auto) OnSession(Work&& work) {
    try {
      return work();
    } catch (const ConnectionError&) {
      Close();
      throw;
    }
  }
  /// Number of physical connects so far (for diagnostics and tests).
  int ConnectCount() const { return connectCount_; }

  /// Prepared statements that queries gone away left for the next query with
  /// the same text on this physical connection; cleared when it closes.
  StatementPool& KeptStatements() { return kept_; }

  /// Queries register themselves so that closing the connection closes them.
  void AttachQuery(Query* q);
  /// Called by a query when it goes away.
  void DetachQuery(Query* q);

 private:
  void closeIfOpenForChange();
  ConnectionParams params_;
  std::unique_ptr<DriverConnection> driver_;
  StatementPool kept_;  // after driver_: goes first
  std::vector<Query*> queries_;
  bool inTransaction_ = false;
  bool connecting_ = false;
  int connectCount_ = 0;
};

}  // namespace r01::data
