/*
 * Reads the SQL script from the library's Qt resources and runs it through the given connection's
 * Exec().
 */
#include "platform/data/PgOracleFunctions.h"

#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"

#include <QFile>

namespace r01::data {

QString PgOracleFunctions::Script() {
  QFile f(QStringLiteral(":/r01/data/pg_oracle.sql"));
  if (!f.open(QIODevice::ReadOnly))
    throw DataError(QStringLiteral("The Oracle functions' script is missing from the data library's resources"));
  return QString::fromUtf8(f.readAll());
}

// The script is read first, so a missing resource throws before anything reaches the server.
void PgOracleFunctions::Install(PgConnection& connection) { connection.Exec(Script()); }

}  // namespace r01::data
