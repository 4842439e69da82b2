#pragma once
// A statement of the PostgreSQL driver. Values are bound as they come and
// sent with their types: whole numbers as int8, floats as float8, text as
// text, date-times as timestamp, binary as bytea, NULL as unknown (the
// server infers it). The first Step of a run prepares the statement on the
// server (through the connection's cache, so a second run or a second query
// with the same text and types does not prepare again) and executes it; the
// whole result comes back at once and Step walks its rows. With a row
// limit (SetRowLimit) the result comes row by row instead (libpq's
// single-row mode) and the statement is cancelled on the server once one
// row more than the limit has arrived, so an endless result costs limit + 1
// rows of memory; each row is then its own result.
//
// Result columns are typed from the column's type OID and modifier:
// numeric(p,s) is BCD (p <= 18, s <= 4) or FmtBCD with that precision and
// scale, numeric without modifier FmtBCD(38,38) as Oracle's NUMBER; int2,
// int4 and int8 are Int16, Int32 and Int64; float4 and float8 Double; text,
// varchar and bpchar WideString (size from the modifier); timestamp,
// timestamptz and date DateTime; bytea Blob; bool Boolean. Other types are
// left to the values (their text). Cells arrive as text and are read into
// values once, in TypedValue.

#include "Driver.h"

#include <memory>
#include <utility>
#include <vector>

struct pg_result;

namespace r01::data {

class PgConnection;

/// One statement on a PgConnection.
class PgStatement : public DriverStatement {
 public:
  /// A statement of connection (which must outlive it) for the translated
  /// text; shown is the caller's text with secrets masked, for errors.
  PgStatement(PgConnection& connection, TranslatedStatement statement, QString shown);
  ~PgStatement() override;
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;

  void Bind(int index, const Value& value) override;
  bool Step() override;
  int ColumnCount() const override;
  ColumnInfo Column(int i) const override;
  Value RawValue(int i) const override;
  Value TypedValue(int i, const ColumnType& target) const override;
  qint64 RowsAffected() const override { return changes_; }
  void Reset() override;
  void SetRowLimit(qint64 rows) override { rowLimit_ = rows; }

 private:
  void run();
  // Sends the prepared statement and reads it in single-row mode.
  void runRowByRow(const QByteArray& name, int count, const char* const* values, const int* lengths,
                   const int* formats);
  // The result holding row r of this run, and r's index in it.
  std::pair<const pg_result*, int> cell(int r) const;
  // A result describing the columns (null before a run).
  const pg_result* described() const;
  PgConnection& connection_;
  TranslatedStatement statement_;
  QString shown_;
  std::vector<Value> values_;
  pg_result* result_ = nullptr;
  bool ran_ = false;
  int row_ = -1;
  int rows_ = 0;
  qint64 changes_ = 0;
  qint64 rowLimit_ = 0;
  std::vector<pg_result*> rowResults_;  // one per row, in single-row mode
};

}  // namespace r01::data
