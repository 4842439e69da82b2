#pragma once
// One prepared INSERT into one table, for writing many rows fast: the
// statement is prepared once with a parameter per column; a row is given
// value by value, in the order the columns were listed, then write() runs
// the statement. Giving too many or too few values for a row is a
// programming error (r01::Error naming the table); a refused row is
// the data layer's StatementError.

#include "platform/data/DateTime.h"
#include "platform/data/Query.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace r01::data {
class Connection;
}

namespace r01::hostdb {

/// A prepared INSERT filled column by column.
class DemoInsert {
 public:
  /// Prepares "INSERT INTO table (columns) VALUES (:columns)" on connection,
  /// which must outlive the insert.
  DemoInsert(r01::data::Connection& connection, const QString& table, const QStringList& columns);

  /// The next column's value: a whole number.
  DemoInsert& integer(qint64 v);
  /// The next column's value: a whole number, or null.
  DemoInsert& integer(std::optional<qint64> v);
  /// The next column's value: a text; an empty text is written as null.
  DemoInsert& text(const QString& v);
  /// The next column's value: a date-time.
  DemoInsert& date(r01::data::TDateTime v);
  /// The next column's value: null.
  DemoInsert& null();
  /// Writes the row once every column has its value; the next value given
  /// starts a new row.
  void write();

 private:
  r01::data::Param& next();
  r01::data::Query query_;
  std::vector<r01::data::Param*> params_;
  std::size_t column_ = 0;
};

}  // namespace r01::hostdb
