/*
 * Checks that the schema script is cut into whole statements, and that running them on a new
 * SQLite file gives tables readable under their declared names.
 */
#include "hostdb/HostCatalog_p.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace r01;

namespace {

TEST(HostSchema, SplitsAtSemicolonsOutsideLiteralsAndComments) {
  const QStringList s =
      hostdb::HostSchema::Split("create table a (x varchar2(1)); -- one; two\ninsert into a values (';');\n/* ; */\n");
  // Of five semicolons only two end a statement; the trailing comment alone yields none, and the
  // line comment stays with the insert after it.
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s[1], "-- one; two\ninsert into a values (';')");
}

TEST(HostSchema, CreatesEveryTableOnSqlite) {
  // Declared before the connection, so it is destroyed after it, once the file is no longer in
  // use.
  QTemporaryDir dir;
  // The catalog alone: the schema is created without a host session's routines.
  data::SqliteConnection::Profile catalogOnly;
  catalogOnly.catalog = hostdb::HostCatalog::Catalog();
  data::SqliteConnection::InstallProfile(std::move(catalogOnly));
  data::Connection conn;
  conn.SetParam("Database", dir.filePath("host.db"));
  conn.SetParam("OpenMode", "Create");
  hostdb::HostSchema::Create(conn);
  // Every table the schema declares exists under the name the statements use and can be read.
  static const QRegularExpression kCreateTable(QStringLiteral("^\\s*CREATE TABLE (\\S+)"),
                                               QRegularExpression::MultilineOption);
  int tables = 0;
  for (const QString& statement : hostdb::HostSchema::Statements()) {
    // Multiline matching lets ^ find CREATE TABLE below a leading comment kept in the statement.
    const QRegularExpressionMatch m = kCreateTable.match(statement);
    if (!m.hasMatch()) continue;
    ++tables;
    data::Query q(&conn);
    q.SetSQLText(QStringLiteral("select count(*) from %1").arg(m.captured(1)));
    EXPECT_NO_THROW(q.Open()) << m.captured(1).toStdString();
  }
  // Without this, a pattern that matched nothing would let the loop pass unchecked.
  EXPECT_GT(tables, 0) << "the schema declares no table";
}

}  // namespace
