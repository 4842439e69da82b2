#pragma once
// Creates the stand-in host database's tables. The definition lives in one
// Oracle DDL file (sql/schema.sql, a resource of this library) that each
// engine's dialect spells for its engine. On PostgreSQL the host database
// is more than its tables: the host schemas, the Oracle built-ins (schema
// ORA), then the tables through the dialect, then sql/pg_host.sql (session
// routines, report functions, the role and its gate, rights), all in one
// transaction; the objects are ours to drop again (DropPg).

#include <QString>
#include <QStringList>

namespace r01::data {
class Connection;
}

namespace r01::hostdb {

/// The stand-in host schema.
class HostSchema {
 public:
  /// The schema's statements, in order, without their final ';'.
  static QStringList Statements();
  /// Runs every statement on connection, in one transaction; on a
  /// PostgreSQL connection the whole host database without its role (see
  /// above). Throws r01::data::DataError naming the failing statement.
  static void Create(r01::data::Connection& connection);
  /// Builds a fresh host database on connection: the schema, then the
  /// application role protected by rolePassword (stored as a salted hash).
  /// Leaves the role enabled in the connection's session.
  static void CreateDatabase(r01::data::Connection& connection, const QString& rolePassword);

  /// The schemas a PostgreSQL host database consists of, lower-case: the
  /// host schemas, ORA (the Oracle built-ins and the role functions) and
  /// ORA_PRIVATE (the tables behind the host views, the role's hash and
  /// the enabled sessions).
  static QStringList PgSchemas();
  /// Those of PgSchemas that exist in the PostgreSQL connection's database.
  static QStringList ExistingPgSchemas(r01::data::Connection& connection);
  /// Drops PgSchemas with everything in them (nothing else of the database).
  static void DropPg(r01::data::Connection& connection);
  /// After a bulk load: has a PostgreSQL server gather the host tables'
  /// statistics at once (ANALYZE of ora_private), so the next statements are
  /// planned on the rows now there rather than on an empty table's guess.
  /// Nothing on SQLite, whose planner does without.
  static void RefreshStatistics(r01::data::Connection& connection);
  /// The native PostgreSQL script of the host routines and role
  /// (sql/pg_host.sql).
  static QString PgHostScript();
  /// Splits Oracle SQL text into statements at ';' outside literals and comments.
  static QStringList Split(const QString& text);
};

}  // namespace r01::hostdb
