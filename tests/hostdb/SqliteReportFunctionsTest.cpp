#include "hostdb/HostCatalog_p.h"
#include "hostdb/HostSchema.h"
#include "hostdb/SqliteReportFunctions_p.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace r01;

namespace {

// A function's result: nullopt for NULL.
using Result = std::optional<std::string>;
const Result kNull = std::nullopt;

struct Case {
  std::string call;  // Oracle SQL expression
  Result expected;
};

class SqliteReportFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    data::SqliteConnection::Profile profile;
    profile.catalog = hostdb::HostCatalog::Catalog();
    profile.setup = [](sqlite3* db, const data::ConnectionParams&) { hostdb::SqliteReportFunctions::Install(db); };
    data::SqliteConnection::InstallProfile(std::move(profile));
    point(conn_);
    hostdb::HostSchema::Create(conn_);
  }
  void TearDown() override {
    conn_.Close();
    data::SqliteConnection::InstallProfile({});
  }

  void point(data::Connection& c) const {
    c.SetParam("Database", dir_.filePath("host.db"));
    c.SetParam("OpenMode", "Create");
  }

  // Inserts one row per value list into table (with its column list).
  void insert(const char* table, const std::vector<std::string>& rows) {
    for (const std::string& values : rows)
      conn_.ExecSQL(
          QStringLiteral("insert into %1 values (%2)").arg(QString::fromUtf8(table), QString::fromStdString(values)));
  }

  // The value of "select <call> from dual"; a parameter :id is bound as the
  // floating-point 1, as the module binds ids.
  Result value(const std::string& call) {
    data::Query q(&conn_);
    q.SetSQLText(QString::fromStdString("select " + call + " from dual"));
    if (data::Param* p = q.FindParam("id")) p->SetAsFloat(1);
    q.Open();
    if (q.Fields(0).IsNull()) return kNull;
    return q.Fields(0).AsString().toStdString();
  }

  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(value(c.call), c.expected) << c.call;
  }

  QTemporaryDir dir_;
  data::Connection conn_;
};

// The engine's own errors inside a function still name it (the functions'
// results and argument errors on both engines: ReportFunctionsConformanceTest).
TEST_F(SqliteReportFunctions, EngineErrorsNameTheFunction) {
  conn_.ExecSQL("drop table NORVA_PEC__DIA");
  const struct {
    const char* call;
    const char* detail;
  } cases[] = {
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, 1, 0, null)",
       "NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE: no such table: NORVA_PEC__DIA"},
  };
  for (const auto& c : cases) {
    try {
      value(c.call);
      ADD_FAILURE() << c.call << " did not fail";
    } catch (const data::StatementError& e) {
      EXPECT_EQ(e.driverMessage().toStdString(), c.detail);
    }
  }
}

// What a statement has read is kept for that statement only, and never past
// a row change: a write between two runs, one made by another statement
// while the first is half-way, and one made by the running statement itself
// are all seen by the next call.
TEST_F(SqliteReportFunctions, KeptLookupsNeverOutliveAWrite) {
  insert("NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME)", {"1, 'ANA'", "2, 'BRUNO'"});
  insert("NORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, ID_DESTINO_DESCLASSIFICADO)", {"10, 30", "20, 40"});
  insert("NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_DESTINO_ABATE, ID_ENTIDADE_PECUARISTA)", {"1, 10, 1", "3, 10, 1"});
  insert("NORVA_PEC.GTA (ID_GTA, DESCLASSIFICADO)", {"1, 0"});
  insert("NORVA_PEC.DIA (ID_DIA, ID_GTA, DESCLASSIFICADO)", {"1, 1, 0", "2, 1, 0"});
  const char* rancher = "NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(1)";
  const char* destination = "NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(1, 1, 1)";

  // Between runs.
  check({{rancher, "ANA"}, {destination, "10"}});
  conn_.ExecSQL("update NORVA_VEN.ENTIDADE set NOME = 'ANA MARIA' where ID_ENTIDADE = 1");
  check({{rancher, "ANA MARIA"}, {destination, "10"}});

  // While one statement is half-way, writes by others: one row per step.
  sqlite3* db = static_cast<data::SqliteConnection&>(conn_.EnsureConnected()).Handle();
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT NORVA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(column1),"
                               " NORVA_PEC__PKG_HISTORICO_ANOMALIA_DIA__RETORNA_PROXIMA_PROCEDENCIA(1, column1, 1)"
                               " FROM (VALUES (1), (1), (1), (1), (1))",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  auto step = [&] {
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW) << sqlite3_errmsg(db);
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    return std::string(name ? name : "null") + " " + std::to_string(sqlite3_column_int64(stmt, 1));
  };
  EXPECT_EQ(step(), "ANA MARIA 10");
  conn_.ExecSQL("update NORVA_PEC.DIA set DESCLASSIFICADO = 1 where ID_DIA = 1");  // the animal's
  EXPECT_EQ(step(), "ANA MARIA 30");
  conn_.ExecSQL(
      "insert into NORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, PROCEDENCIA_CURRAL) "
      "values (1, 1, 20)");  // the lot's
  EXPECT_EQ(step(), "ANA MARIA 40");
  conn_.ExecSQL("update NORVA_PEC.LOTE_ABATE set ID_ENTIDADE_PECUARISTA = 2 where ID_LOTE_ABATE = 1");
  EXPECT_EQ(step(), "BRUNO 40");
  conn_.ExecSQL("delete from NORVA_VEN.ENTIDADE");  // whole table at once
  EXPECT_EQ(step(), "null 40");
  sqlite3_finalize(stmt);

  // A write of the running statement itself: lot 1 is updated (and gets
  // rancher 1) before lot 3's row asks for lot 1's rancher.
  insert("NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME)", {"1, 'ANA'", "2, 'BRUNO'"});
  conn_.ExecSQL(
      "update NORVA_PEC.LOTE_ABATE set SEQUENCIA = length(NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(1)), "
      "ID_ENTIDADE_PECUARISTA = 1 where ID_LOTE_ABATE in (1, 3)");
  check({{"(select SEQUENCIA from NORVA_PEC.LOTE_ABATE where ID_LOTE_ABATE = 1)", "5"},
         {"(select SEQUENCIA from NORVA_PEC.LOTE_ABATE where ID_LOTE_ABATE = 3)", "3"}});
}

// This test reads the engine's memory statistics, which connections turn
// off unless the process initialized the engine first: do that before main.
const int kMemoryStatistics = [] {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1);
  return sqlite3_initialize();
}();

TEST_F(SqliteReportFunctions, PreparesOncePerConnectionAndReleasesOnClose) {
  ASSERT_EQ(kMemoryStatistics, SQLITE_OK);
  insert("NORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, CURRAL)", {"1, 1, '4'"});
  const sqlite3_int64 before = sqlite3_memory_used();
  data::Connection other;
  point(other);
  for (int i = 0; i < 2; ++i) {
    data::Query q(&other);
    q.SetSQLText("select NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(1) from dual");
    q.Open();
    ASSERT_EQ(q.Fields(0).AsString(), "4");
  }
  // The queries are gone: what is left is the function's statement, run
  // twice, and the queries' statement the connection kept, which the second
  // query took over from the first.
  sqlite3* db = static_cast<data::SqliteConnection&>(other.EnsureConnected()).Handle();
  int statements = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
    ++statements;
    EXPECT_EQ(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0), 2) << sqlite3_sql(s);
  }
  EXPECT_EQ(statements, 2);
  ASSERT_GT(sqlite3_memory_used(), before);
  // A connection kept half-open by the cache would hold on to its memory.
  other.Close();
  EXPECT_EQ(sqlite3_memory_used(), before);
}

}  // namespace
