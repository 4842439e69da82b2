#pragma once
// The seam between the data layer and a database engine. A DriverConnection
// is one physical session; it prepares statements already translated by its
// dialect. A DriverStatement binds positional values, steps through result
// rows and reads raw cell values; turning them into typed field values is
// the data layer's job (Query), so every driver stays small.

#include "platform/data/DataType.h"
#include "platform/data/Dialect.h"
#include "platform/data/Value.h"

#include <QString>

#include <memory>
#include <optional>

namespace r01::data {

class ConnectionParams;

/// A result column as the engine describes it.
struct ColumnInfo {
  QString name;                        ///< as the engine reports it
  std::optional<ColumnType> declared;  ///< nothing when the engine cannot tell (computed columns)
};

/// One prepared statement of a driver.
class DriverStatement {
 public:
  virtual ~DriverStatement() = default;
  /// Binds value to the 1-based placeholder index. A DateTime value is
  /// bound in the engine's date representation.
  virtual void Bind(int index, const Value& value) = 0;
  /// Runs or continues the statement; true when a result row is current.
  /// Throws StatementError. A driver may read the rows from the engine as
  /// they are stepped: until Step has returned false or Reset was called,
  /// run nothing else on the connection (Query reads each result whole
  /// before it returns). Reset before the end stops the statement.
  virtual bool Step() = 0;
  /// Number of result columns (0 for statements without rows).
  virtual int ColumnCount() const = 0;
  /// Description of result column i.
  virtual ColumnInfo Column(int i) const = 0;
  /// Raw value of column i of the current row.
  virtual Value RawValue(int i) const = 0;
  /// Value of column i of the current row as a field of type target
  /// (Field::Coerce of RawValue unless a driver reads it faster).
  /// Throws ConversionError.
  virtual Value TypedValue(int i, const ColumnType& target) const;
  /// Rows changed by the last completed statement.
  virtual qint64 RowsAffected() const = 0;
  /// Makes the statement ready to run again (bindings are then set anew);
  /// a run not stepped to its end is stopped in the engine. Never throws:
  /// it runs in destructors (a query's statement is reset on every path)
  /// and before a statement is kept for reuse.
  virtual void Reset() noexcept = 0;
};

/// One physical connection of a driver.
class DriverConnection {
 public:
  virtual ~DriverConnection() = default;
  /// The dialect the engine's statements are translated with.
  virtual const Dialect& GetDialect() const = 0;
  /// Prepares a translated statement. shownText is the caller's statement
  /// with secrets masked, used in error messages. Throws StatementError.
  virtual std::unique_ptr<DriverStatement> Prepare(const TranslatedStatement& statement, const QString& shownText) = 0;
  /// Starts an explicit transaction.
  virtual void StartTransaction() = 0;
  /// Commits the explicit transaction.
  virtual void Commit() = 0;
  /// Rolls the explicit transaction back.
  virtual void Rollback() = 0;
};

/// Chooses and opens the driver for a set of connection parameters.
class Driver {
 public:
  /// Driver id for a Database parameter: "PG" for a postgresql:// or
  /// postgres:// URI or a "host=... dbname=..." key-value text, else "SQLite".
  static QString IdFor(const QString& database);
  /// Opens a physical connection. Throws ConnectionError.
  static std::unique_ptr<DriverConnection> Connect(const ConnectionParams& params);
};

}  // namespace r01::data
