// An engine's error names the host's objects as the statement wrote them:
// one table of failing statements, run on a fresh SQLite file and on the
// private PostgreSQL server's database, each built by
// HostSchema::CreateDatabase, with the engine message the caller gets on
// each (StatementError::driverMessage, the first line of what()).

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/PgTestServer.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace r01;
namespace rt = r01::testing;

namespace {

class EngineErrorNames : public ::testing::TestWithParam<rt::Engine> {
 protected:
  void SetUp() override {
    R01_REQUIRE_ENGINE_DATABASE(db_, GetParam());
    user_ = db_->Connect();
    if (GetParam() == rt::Engine::Sqlite) {
      admin_ = db_->Connect();  // the role may change the schema there
    } else {
      admin_ = std::make_unique<data::Connection>();
      admin_->SetParam(QStringLiteral("Database"), db_->OwnerDatabase());
      admin_->MapRules = data::standardMapRules();
    }
  }

  std::unique_ptr<rt::EngineDatabase> db_;
  std::unique_ptr<data::Connection> user_;   // the login's session, role enabled
  std::unique_ptr<data::Connection> admin_;  // a session that may drop host objects
};

// Takes the routine out of the login's SQLite session: the engine knows no
// function of that name any more.
void dropSqliteFunction(data::Connection& c, const char* engineName, int arguments) {
  sqlite3* db = dynamic_cast<data::SqliteConnection&>(c.EnsureConnected()).Handle();
  ASSERT_EQ(
      sqlite3_create_function_v2(db, engineName, arguments, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr),
      SQLITE_OK);
}

// Drops a host table from the SQLite file behind the module's back, as a
// damaged day file lacks it.
void dropSqliteTable(const QString& file, const char* engineName) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const int rc = sqlite3_exec(db, (std::string("DROP TABLE ") + engineName).c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close_v2(db);
}

TEST_P(EngineErrorNames, EngineMessagesNameObjectsAsTheStatementWroteThem) {
  const bool pg = GetParam() == rt::Engine::Pg;
  struct Case {
    const char* what;
    // Makes the engine lack what the statement needs, on the login's
    // session or through the one that may drop host objects.
    std::function<void(data::Connection&user, data::Connection&admin)> sqliteSetup, pgSetup;
    bool onAdmin;  // the statement runs on that session (its own session-private table)
    const char* statement;
    const char* sqlite;  // the message on SQLite (nullptr: not a case there)
    const char* pg;      // the message on PostgreSQL
  };
  const auto exec = [](const char* sql) {
    return [sql](data::Connection&, data::Connection& admin) { admin.ExecSQL(QString::fromUtf8(sql)); };
  };
  const auto nothing = [](data::Connection&, data::Connection&) {};
  const Case cases[] = {
      {"a table the engine lacks",
       [this](data::Connection&, data::Connection&) { dropSqliteTable(db_->Database(), "NORVA_PEC__DESTINO_ABATE"); },
       exec("drop view NORVA_PEC.DESTINO_ABATE"), false,
       "select ID_DESTINO_ABATE from NORVA_PEC.DESTINO_ABATE where ID_DESTINO_ABATE = 1",
       "no such table: NORVA_PEC.DESTINO_ABATE",
       // The server's name is the statement's own, folded: it stays.
       "relation \"norva_pec.destino_abate\" does not exist"},
      {"the statement's own spelling, named twice", nothing, nothing, false,
       "select d.ID_DESTINO_ABATE from norva_pec.destino_abate d, NORVA_PEC.DESTINO_ABATE e",
       "no such table: norva_pec.destino_abate", "relation \"norva_pec.destino_abate\" does not exist"},
      {"a routine in a package the engine lacks",
       [](data::Connection& user, data::Connection&) {
         dropSqliteFunction(user, "NORVA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA", 1);
       },
       exec("drop function norva_pec.pkg_lote_abate__nome_pecuarista(double precision), "
            "norva_pec.pkg_lote_abate__nome_pecuarista(text)"),
       false, "select NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(1) from dual",
       "no such function: NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA",
       "function NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(integer) does not exist"},
      {"a routine in a package called with arguments it does not take", nothing, nothing, false,
       "select NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(1, 2) from dual",
       "wrong number of arguments to function NORVA_PEC.PKG_LOTE_ABATE.CURRAIS()",
       "function NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(integer, integer) does not exist"},
      {"a column the session-private table lacks", nothing, nothing, false,
       "insert into NORVA.CLAUSULA_IN (CHAVE, NADA) values (1, 2)", "table NORVA.CLAUSULA_IN has no column named NADA",
       "column \"nada\" of relation \"NORVA.CLAUSULA_IN\" does not exist"},
      {"the session-private table missing (PostgreSQL: the owner's session may drop it)", nothing,
       exec("drop table PG_TEMP.NORVA__CLAUSULA_IN"), true, "select CHAVE from NORVA.CLAUSULA_IN", nullptr,
       "relation \"NORVA.CLAUSULA_IN\" does not exist"},
      {"a row the table refuses while the statement runs",
       [](data::Connection& user, data::Connection&) {
         user.ExecSQL(QStringLiteral("insert into NORVA_PEC.GTA (ID_GTA) values (1)"));
       },
       [](data::Connection& user, data::Connection&) {
         user.ExecSQL(QStringLiteral("insert into NORVA_PEC.GTA (ID_GTA) values (1)"));
       },
       false, "insert into NORVA_PEC.GTA (ID_GTA) values (1)", "UNIQUE constraint failed: NORVA_PEC.GTA.ID_GTA",
       "duplicate key value violates unique constraint \"gta_pkey\""},
      {"a name the statement writes itself keeps its spelling", nothing, nothing, false,
       "select NORVA_PEC__GTA from NORVA_PEC.GTA", "no such column: NORVA_PEC__GTA",
       "column \"norva_pec__gta\" does not exist"},
      {"a name only looking like a renamed one", nothing, nothing, false, "select NORVA_PEC__GTA_2 from NORVA_PEC.GTA",
       "no such column: NORVA_PEC__GTA_2", "column \"norva_pec__gta_2\" does not exist"},
      {"a table a routine reads, not the statement",
       [this](data::Connection&, data::Connection&) { dropSqliteTable(db_->Database(), "NORVA_PEC__DIA"); },
       exec("drop view NORVA_PEC.DIA"), false,
       "select NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, 1, 0, null) from dual",
       "NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE: no such table: NORVA_PEC__DIA",
       "relation \"norva_pec.dia\" does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!(pg ? c.pg : c.sqlite)) continue;
    data::Connection& runner = c.onAdmin ? *admin_ : *user_;
    (pg ? c.pgSetup : c.sqliteSetup)(*user_, *admin_);
    data::Query q(&runner);
    q.SetSQLText(QString::fromUtf8(c.statement));
    try {
      q.ExecSQL();
      ADD_FAILURE() << "ran";
    } catch (const data::StatementError& e) {
      const std::string expected = pg ? c.pg : c.sqlite;
      EXPECT_EQ(e.driverMessage().toStdString(), expected);
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromStdString(expected + " ("))) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineErrorNames, ::testing::Values(rt::Engine::Sqlite, rt::Engine::Pg),
                         [](const ::testing::TestParamInfo<rt::Engine>& info) {
                           return rt::EngineDatabase::Name(info.param);
                         });

}  // namespace
