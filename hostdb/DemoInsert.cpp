/*
 * Turns a chain of typed calls into rows of one table: each call fills the parameter at a running
 * position, and write() checks that position, runs the statement and starts over.
 */
#include "hostdb/DemoInsert_p.h"

#include "platform/base/Error.h"
#include "platform/data/Param.h"

#include <string>

namespace r01::hostdb {

DemoInsert::DemoInsert(r01::data::Connection& connection, const QString& table, const QStringList& columns)
    : query_(&connection) {
  QStringList markers;
  for (const QString& c : columns) markers << u':' + c;
  query_.Name = table;
  query_.SetSQLText(
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u", "), markers.join(u", ")));
  // Resolved once, after the SQL text has created the parameters, so filling a value needs no
  // lookup by name; the column order here fixes the order of the value calls.
  for (const QString& c : columns) params_.push_back(&query_.ParamByName(c));
}

DemoInsert& DemoInsert::integer(qint64 v) {
  next().SetAsInteger(v);
  return *this;
}

DemoInsert& DemoInsert::integer(std::optional<qint64> v) {
  if (v)
    next().SetAsInteger(*v);
  else
    next().Clear();
  return *this;
}

DemoInsert& DemoInsert::text(const QString& v) {
  next().SetAsString(v);
  return *this;
}

DemoInsert& DemoInsert::date(r01::data::TDateTime v) {
  next().SetAsDateTime(v);
  return *this;
}

DemoInsert& DemoInsert::null() {
  next().Clear();
  return *this;
}

void DemoInsert::write() {
  if (column_ != params_.size())
    throw r01::Error(
        QStringLiteral("demo day: %1 row given %2 of %3 values").arg(query_.Name).arg(column_).arg(params_.size()));
  query_.ExecSQL();
  // Reached only when the statement succeeds: after a refused row the position stays past the last
  // column, so the next value given throws.
  column_ = 0;
}

r01::data::Param& DemoInsert::next() {
  if (column_ >= params_.size()) throw r01::Error(QStringLiteral("demo day: too many values for %1").arg(query_.Name));
  return *params_[column_++];
}

}  // namespace r01::hostdb
