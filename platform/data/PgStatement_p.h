#pragma once
// A statement of the PostgreSQL driver. Values are bound as they come and
// sent with their types: whole numbers as int8, floats as float8, text as
// text, date-times as timestamp, binary as bytea, NULL as unknown (the
// server infers it). The first Step of a run prepares the statement on the
// server (through the connection's cache, so a second run or a second query
// with the same text and types does not prepare again) and sends it.
//
// The result is read row by row (libpq's single-row mode) as Step asks for
// it: each Step frees the previous row's result and takes the next, so the
// driver holds one row however long the result is, and the caller bounds
// what it keeps (Query's row and byte bounds). Reset (or destruction)
// before the end cancels the statement on the server and reads and drops
// what is still on its way, leaving the session ready for the next
// statement. While a run streams, the connection serves nothing else: a
// second statement sent meanwhile fails with libpq's "another command is
// already in progress", and a stream whose rest another command discarded
// fails its next Step rather than end short.
//
// Result columns are typed from the column's type OID and modifier:
// numeric(p,s) is BCD (p <= 18, s <= 4) or FmtBCD with that precision and
// scale, numeric without modifier FmtBCD(38,38) as Oracle's NUMBER; int2,
// int4 and int8 are Int16, Int32 and Int64; float4 and float8 Double; text,
// varchar and bpchar WideString (size from the modifier); timestamp,
// timestamptz and date DateTime; bytea Blob; bool Boolean. Other types are
// left to the values (their text). Cells arrive as text and are read into
// values once, in TypedValue.

#include "platform/data/Driver.h"

#include <memory>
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
  void Reset() noexcept override;

 private:
  void run();
  // Frees the current row and reads the next result of the stream: true
  // when it is a row. Throws the statement's error once the stream is read.
  bool next();
  // Cancels the statement on the server when cancel (and it still runs),
  // then reads and drops the rest of the stream. Never throws.
  void drain(bool cancel) noexcept;
  // A result describing the columns (null before a run).
  const pg_result* described() const { return row_ ? row_ : final_; }
  PgConnection& connection_;
  TranslatedStatement statement_;
  QString shown_;
  std::vector<Value> values_;
  pg_result* row_ = nullptr;    // the current row's result (PGRES_SINGLE_TUPLE)
  pg_result* final_ = nullptr;  // the result that ends the stream (no rows)
  bool ran_ = false;
  bool streaming_ = false;  // sent, and results may still come
  qint64 changes_ = 0;
};

}  // namespace r01::data
