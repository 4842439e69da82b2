/*
 * Turns the embedded schema script into a database, in one transaction, on whichever engine the
 * connection uses. Create splits the script and runs its statements directly, or, on PostgreSQL,
 * between the schema set-up and the native script. Create, DropPg and ExistingPgSchemas all take
 * their names from PgSchemas, so they agree on which schemas are the host's.
 */
#include "hostdb/HostSchema.h"

#include "hostdb/HostCatalog_p.h"
#include "hostdb/HostDatabase.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/PgOracleFunctions.h"
#include "platform/data/Query.h"
#include "platform/data/SqlTokenizer.h"

#include <QFile>

// Resources of a static library must be initialised by hand, outside any namespace.
static void initHostdbResources() { Q_INIT_RESOURCE(hostdb); }

namespace r01::hostdb {

QStringList HostSchema::Split(const QString& text) {
  QStringList out;
  int start = 0;
  // end is exclusive, so the ';' is left out: "a;b" flushes at 1 and again at 3, giving "a" and
  // "b".
  auto flush = [&](int end) {
    const QString s = text.mid(start, end - start).trimmed();
    // A chunk of comments only is no statement.
    bool code = false;
    for (const auto& t : r01::data::SqlTokenizer::tokenize(s))
      if (!t.isTrivia()) code = true;
    if (code) out << s;
  };
  for (const auto& t : r01::data::SqlTokenizer::tokenize(text)) {
    if (t.kind == r01::data::SqlToken::Kind::Symbol && t.text(text) == u";") {
      flush(t.offset);
      start = t.offset + 1;
    }
  }
  flush(static_cast<int>(text.size()));
  return out;
}

namespace {

QString resourceText(const QString& name) {
  initHostdbResources();
  QFile f(QStringLiteral(":/hostdb/") + name);
  if (!f.open(QIODevice::ReadOnly))
    throw r01::data::DataError(QStringLiteral("The host database resource %1 is missing").arg(name));
  return QString::fromUtf8(f.readAll());
}

bool onPg(r01::data::Connection& connection) { return connection.DriverID() == QStringLiteral("PG"); }

r01::data::PgConnection& pgOf(r01::data::Connection& connection) {
  // The cast is unchecked and holds only for driver PG; Create and RefreshStatistics test onPg
  // first, DropPg relies on its caller.
  return static_cast<r01::data::PgConnection&>(connection.EnsureConnected());
}

// Runs body in one transaction of connection, rolled back on failure.
template <typename Body>
void inTransaction(r01::data::Connection& connection, Body body) {
  connection.StartTransaction();
  try {
    body();
    connection.Commit();
  } catch (...) {
    // A failing Commit lands here too, and the transaction may already be over; the check keeps
    // Rollback from hiding the first error.
    if (connection.InTransaction()) connection.Rollback();
    throw;
  }
}

}  // namespace

QStringList HostSchema::Statements() { return Split(resourceText(QStringLiteral("schema.sql"))); }

QString HostSchema::PgHostScript() { return resourceText(QStringLiteral("pg_host.sql")); }

QStringList HostSchema::PgSchemas() {
  QStringList schemas;
  // PostgreSQL folds unquoted names to lower case, so these match the catalog's spelling in
  // ExistingPgSchemas, whose comparison is case-sensitive.
  for (const QString& s : HostCatalog::Catalog().schemas) schemas << s.toLower();
  schemas.sort();
  schemas << QStringLiteral("ora") << QStringLiteral("ora_private");
  return schemas;
}

QStringList HostSchema::ExistingPgSchemas(r01::data::Connection& connection) {
  r01::data::Query q(&connection);
  q.SetSQLText(QStringLiteral("SELECT CAST(NSPNAME AS VARCHAR(63)) N FROM PG_CATALOG.PG_NAMESPACE"));
  q.Open();
  const QStringList ours = PgSchemas();
  QStringList existing;
  for (; !q.Eof(); q.Next())
    if (ours.contains(q.Fields(0).AsString())) existing << q.Fields(0).AsString();
  q.Close();
  return existing;
}

void HostSchema::DropPg(r01::data::Connection& connection) {
  pgOf(connection).Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(PgSchemas().join(QStringLiteral(", "))));
}

void HostSchema::RefreshStatistics(r01::data::Connection& connection) {
  if (!onPg(connection)) return;
  // ANALYZE, unlike VACUUM, may run inside a DO block. Relkind 'r' selects ordinary tables, so
  // views and indexes are passed over.
  r01::data::PgConnection& pg = pgOf(connection);
  // Every table of the private schema, named as the server names them.
  pg.Exec(QStringLiteral(
      "DO $$ DECLARE t text; BEGIN FOR t IN SELECT format('%I.%I', n.nspname, c.relname) FROM pg_class c "
      "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'ora_private' AND c.relkind = 'r' LOOP "
      "EXECUTE 'ANALYZE ' || t; END LOOP; END $$"));
}

void HostSchema::Create(r01::data::Connection& connection) {
  // Read before the transaction opens, so a missing resource throws with nothing to roll back.
  const QStringList statements = Statements();
  if (!onPg(connection))
    return inTransaction(connection, [&] {
      for (const QString& s : statements) connection.ExecSQL(s);
    });
  inTransaction(connection, [&] {
    r01::data::PgConnection& pg = pgOf(connection);
    r01::data::PgOracleFunctions::Install(pg);
    // Only ora may exist already. A leftover host schema makes its plain CREATE fail, which rolls
    // everything back.
    QString schemas = QStringLiteral("CREATE SCHEMA IF NOT EXISTS ora;\n");
    for (const QString& s : PgSchemas())
      if (s != u"ora") schemas += QStringLiteral("CREATE SCHEMA %1;\n").arg(s);
    // The schema file's one unqualified table (DUAL) goes to ORA, ours, not
    // to the database's public schema.
    pg.Exec(schemas + QStringLiteral("REVOKE ALL ON SCHEMA ora_private FROM PUBLIC;\nSET LOCAL search_path = ora;"));
    for (const QString& s : statements) connection.ExecSQL(s);
    // PostgreSQL searches pg_catalog first unless the path lists it. Naming it after ora lets
    // ora's functions win over built-ins with the same signature. SET LOCAL ends with the
    // transaction.
    pg.Exec(QStringLiteral("SET LOCAL search_path = ora, pg_catalog;\n") + PgHostScript());
  });
}

void HostSchema::CreateDatabase(r01::data::Connection& connection, const QString& rolePassword) {
  Create(connection);
  // Create has committed by now, so a failure from here on leaves the schema in place.
  HostDatabase::CreateRole(connection, rolePassword);
  HostDatabase::EnableRole(connection, rolePassword);
}

}  // namespace r01::hostdb
