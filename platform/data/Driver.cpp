/*
 * Picks the engine from the form of the Database parameter and opens its connection, and gives
 * DriverStatement a default typed read that coerces the raw cell value.
 */
#include "platform/data/Driver.h"

#include "platform/data/ConnectionParams.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/PgConnection.h"
#include "platform/data/SqliteConnection.h"

#include <QRegularExpression>

namespace r01::data {

Value DriverStatement::TypedValue(int i, const ColumnType& target) const { return Field::Coerce(RawValue(i), target); }

QString Driver::IdFor(const QString& database) {
  const QString db = database.trimmed();
  if (db.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
      db.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive))
    return QStringLiteral("PG");
  // libpq key-value form: host=... dbname=... (both keys present, any order)
  static const QRegularExpression host(QStringLiteral(R"((^|\s)host\s*=)"), QRegularExpression::CaseInsensitiveOption);
  // A key counts only at the start or after white space, so mydbname= does not match.
  static const QRegularExpression dbname(QStringLiteral(R"((^|\s)dbname\s*=)"),
                                         QRegularExpression::CaseInsensitiveOption);
  // One key alone is not enough: host=a without dbname= falls through to SQLite, as does an empty
  // text.
  if (host.match(db).hasMatch() && dbname.match(db).hasMatch()) return QStringLiteral("PG");
  return QStringLiteral("SQLite");
}

std::unique_ptr<DriverConnection> Driver::Connect(const ConnectionParams& params) {
  const QString id = IdFor(params.Value(QStringLiteral("Database")));
  if (id == u"PG") return std::make_unique<PgConnection>(params);
  return std::make_unique<SqliteConnection>(params);
}

}  // namespace r01::data
