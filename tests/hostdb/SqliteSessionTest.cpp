#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "hostdb/RoleSecret_p.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace r01;
using data::Connection;
using data::Query;
using data::StatementError;

namespace {

const QString kPassword = QStringLiteral("K7Q2M9X4B1T8R3Z6W5N0P2L4J6H8D");

// A host database built once per test, and connections to it.
class HostSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostdb::HostDatabase::InstallProfiles();
    path = dir.filePath("host.db");
    Connection builder;
    builder.SetParam("Database", path);
    builder.SetParam("OpenMode", "Create");
    hostdb::HostSchema::CreateDatabase(builder, kPassword);
    builder.ExecSQL("insert into NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) values ('OPERADOR', 15)");
  }
  void TearDown() override { data::SqliteConnection::InstallProfile({}); }

  std::unique_ptr<Connection> connect(const QString& user = "operador") {
    auto c = std::make_unique<Connection>();
    c->SetParam("Database", path);
    c->SetParam("User_Name", user);
    return c;
  }
  static QString scalar(Connection& c, const QString& sql) {
    Query q(&c);
    q.SetSQLText(sql);
    q.Open();
    return q.Fields(0).AsString();
  }

  QTemporaryDir dir;
  QString path;
};

TEST_F(HostSessionTest, HostTablesNeedTheRoleAndItsPassword) {
  auto c = connect();
  try {
    scalar(*c, "select count(*) from NORVA_PEC.LOTE_ABATE");
    FAIL() << "read without the role";
  } catch (const StatementError& e) {
    EXPECT_TRUE(e.message().contains("NORVA_PEC.LOTE_ABATE needs the role NORVA_USER")) << e.message().toStdString();
  }
  EXPECT_THROW(c->ExecSQL("insert into NORVA_FIN.CIDADE (ID_CIDADE) values (1)"), StatementError);
  EXPECT_EQ(scalar(*c, "select 'x' from dual"), "x") << "DUAL needs no role";

  try {
    c->ExecSQL("SET ROLE NORVA_USER IDENTIFIED BY WRONGPASSWORD1");
    FAIL() << "wrong password accepted";
  } catch (const StatementError& e) {
    EXPECT_TRUE(e.message().contains("invalid password")) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains("WRONGPASSWORD1"));
  }
  EXPECT_THROW(scalar(*c, "select count(*) from NORVA_PEC.LOTE_ABATE"), StatementError);

  hostdb::HostDatabase::EnableRole(*c, kPassword);
  EXPECT_EQ(scalar(*c, "select count(*) from NORVA_PEC.LOTE_ABATE"), "0");
  EXPECT_THROW(scalar(*c, "select count(*) from NORVA__ROLE_SENHA"), StatementError) << "hashes stay hidden";
  EXPECT_TRUE(hostdb::HostDatabase::DefinesRole(*c));

  c->Close();  // a new session starts without the role
  EXPECT_THROW(scalar(*c, "select count(*) from NORVA_PEC.LOTE_ABATE"), StatementError);
  EXPECT_THROW(c->ExecSQL("CREATE ROLE NORVA_USER IDENTIFIED BY OTHER"), StatementError)
      << "the role cannot be redefined";
}

TEST_F(HostSessionTest, ScratchRowsArePrivateToEachSession) {
  auto a = connect();
  auto b = connect();
  hostdb::HostDatabase::EnableRole(*a, kPassword);
  hostdb::HostDatabase::EnableRole(*b, kPassword);
  a->ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (4, 'HB', 10)");
  a->ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (5, 'X', 1)");
  b->ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (4, 'UE', 3)");
  EXPECT_EQ(scalar(*b, "select count(*) from NORVA.CLAUSULA_IN"), "1");
  EXPECT_EQ(b->ExecSQL("DELETE NORVA.CLAUSULA_IN WHERE CHAVE = 4"), 1);
  EXPECT_EQ(scalar(*a, "select count(*) from NORVA.CLAUSULA_IN where CHAVE = 4"), "1");
  EXPECT_EQ(scalar(*a, "select sum(NUMERO) from NORVA.CLAUSULA_IN"), "11");
}

TEST_F(HostSessionTest, CurrentCompanyAndPermissionArePerSession) {
  auto a = connect();
  auto b = connect("outro");
  hostdb::HostDatabase::EnableRole(*a, kPassword);
  hostdb::HostDatabase::EnableRole(*b, kPassword);
  EXPECT_EQ(scalar(*a, "select NORVA.PKG_NORVA.GET_EMPRESA from dual"), "0");
  a->ExecSQL("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(15); END;");
  EXPECT_EQ(scalar(*a, "select NORVA.PKG_NORVA.GET_EMPRESA from dual"), "15");
  EXPECT_EQ(scalar(*b, "select NORVA.PKG_NORVA.GET_EMPRESA from dual"), "0");
  a->ExecSQL("BEGIN NORVA.SET_NLS_PARAMETERS; END;");

  struct Case {
    Connection* c;
    int company;
    const char* expected;
  };
  const Case cases[] = {{a.get(), 15, "1"}, {a.get(), 16, "0"}, {b.get(), 15, "0"}};
  for (const auto& k : cases)
    EXPECT_EQ(scalar(*k.c, QStringLiteral("select NORVA.PERMISSAO_EMPRESA(%1) from dual").arg(k.company)), k.expected)
        << k.company;

  a->Close();
  hostdb::HostDatabase::EnableRole(*a, kPassword);
  EXPECT_EQ(scalar(*a, "select NORVA.PKG_NORVA.GET_EMPRESA from dual"), "0") << "a new session starts at company 0";
}

// The host's routines read host tables only while the role is enabled: not
// from what they kept earlier in the statement, not through statements they
// prepared while it was.
TEST_F(HostSessionTest, RoutinesNeedTheRoleOnEveryCall) {
  auto c = connect();
  hostdb::HostDatabase::EnableRole(*c, kPassword);
  c->ExecSQL(
      "insert into NORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, CURRAL) values (1, 1, '4')");
  c->ExecSQL("insert into NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) values (7, 'ANA')");
  c->ExecSQL("insert into NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ENTIDADE_PECUARISTA) values (1, 7)");
  const QString corrals = "select NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(1) from dual";
  const QString rancher = "select NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(1) from dual";
  EXPECT_EQ(scalar(*c, corrals), "4");

  // Half-way through a statement that has read the lot's corrals.
  sqlite3* db = static_cast<data::SqliteConnection&>(c->EnsureConnected()).Handle();
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT NORVA_PEC__PKG_LOTE_ABATE__CURRAIS(column1) FROM (VALUES (1), (1))", -1,
                               &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "4");
  c->ExecSQL("SET ROLE NONE");
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_ERROR);
  EXPECT_NE(std::string(sqlite3_errmsg(db)).find("CURRAIS: the role NORVA_USER is not enabled"), std::string::npos)
      << sqlite3_errmsg(db);
  sqlite3_finalize(stmt);

  // A statement of its own, prepared with the role, and one never used.
  for (const QString& sql : {corrals, rancher}) {
    try {
      scalar(*c, sql);
      ADD_FAILURE() << sql.toStdString() << " read without the role";
    } catch (const StatementError& e) {
      EXPECT_TRUE(e.message().contains("the role NORVA_USER is not enabled")) << e.message().toStdString();
    }
  }
  hostdb::HostDatabase::EnableRole(*c, kPassword);
  EXPECT_EQ(scalar(*c, rancher), "ANA");
}

// Everything a session must not reach: the rows of every host table, of
// DUAL, of the role table and of the planner's statistics, and the
// definitions of those tables and of every index and trigger on them, read
// straight from the file, past every check.
std::string hostSnapshot(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string out;
  std::vector<std::string> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      db,
      "SELECT name, sql FROM sqlite_schema WHERE tbl_name LIKE '%\\_\\_%' ESCAPE '\\' OR tbl_name = 'DUAL' "
      "OR tbl_name LIKE 'sqlite\\_stat%' ESCAPE '\\' ORDER BY name",
      -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    out += std::string(name) + ":" + (sql ? sql : "") + "\n";
    if (sql && std::string(sql).rfind("CREATE TABLE", 0) == 0) tables.push_back(name);
  }
  sqlite3_finalize(st);
  for (const std::string& t : tables) {
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY 1").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        out += t + "|" + (p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, i))) : "<null>") + "\n";
      }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// Runs ANALYZE on the file outside any session, as the database's owner
// may with a tool of his own, so that sqlite_stat1 holds the planner's
// statistics of the host tables. Returns its rows.
std::string analyzeAsOwner(const QString& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::string out;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY 1, 2", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int i = 0; i < 3; ++i) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      out += std::string(p ? p : "<null>") + (i == 2 ? "\n" : "|");
    }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Attacks on the role and the database through a session's statements. In a
// session without the role (never enabled, or after a wrong password) every
// one is refused with the authorizer's reason; with the role those marked
// refused are refused too, the others may run but leave host data, DUAL,
// the planner's statistics (gathered by the owner beforehand) and all their
// definitions as they were.
TEST_F(HostSessionTest, AttackStatementsAreRefusedOrChangeNothing) {
  {
    auto c = connect();
    hostdb::HostDatabase::EnableRole(*c, kPassword);
    c->ExecSQL("insert into NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) values (7, 'ANA')");
    c->ExecSQL("insert into NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ENTIDADE_PECUARISTA) values (1, 7)");
  }
  ASSERT_NE(analyzeAsOwner(path), "") << "the planner's statistics hold rows to protect";
  const QString copy = dir.filePath("copy.db");
  const QString attached = dir.filePath("attached.db");
  const char* kNeedsRole = "needs the role NORVA_USER, which is not enabled in this session";
  const char* kRoleTable = "the role table is not accessible";
  const char* kHostSchema = "the names and definitions of DUAL and the host tables are fixed";
  const char* kStatistics = "a session writes no planner statistics";
  const char* kFunction = "is not available in a session";
  const char* kAttach = "a session attaches no database file";
  const char* kVirtual = "a session creates or drops no virtual table";
  const char* kCreateRole = "CREATE ROLE is not allowed in a session";
  const char* kRight = "";  // what the role allows: not run with it
  struct Attack {
    QString sql;
    const char* withoutRole;  // the reason a session without the role is given
    const char* withRole;     // the reason a session with it is given; nullptr: may run, changes nothing;
                              // kRight: what the role grants, not tried with it
  };
  const std::vector<Attack> attacks = {
      {"ALTER TABLE NORVA_PEC.LOTE_ABATE RENAME TO LOTE", kNeedsRole, kHostSchema},
      {"ALTER TABLE NORVA__ROLE_SENHA RENAME TO SENHA", kRoleTable, kRoleTable},
      {"ALTER TABLE NORVA_VEN.ENTIDADE DROP COLUMN NOME", kNeedsRole, kHostSchema},
      {"ALTER TABLE NORVA_VEN.ENTIDADE ADD COLUMN X NUMBER", kNeedsRole, kHostSchema},
      {"DROP TABLE NORVA_PEC.LOTE_ABATE", kNeedsRole, kHostSchema},
      {"CREATE INDEX IX_ATAQUE ON NORVA_PEC.LOTE_ABATE (ID_ENTIDADE_PECUARISTA)", kNeedsRole, kHostSchema},
      {"CREATE INDEX IX_ATAQUE ON NORVA__ROLE_SENHA (CHAVE)", kNeedsRole, kRoleTable},
      {"CREATE TRIGGER TR_ATAQUE AFTER INSERT ON NORVA_PEC.LOTE_ABATE BEGIN DELETE FROM NORVA_VEN.ENTIDADE; END",
       kNeedsRole, kHostSchema},
      {"CREATE VIEW V_ROLE AS SELECT * FROM NORVA__ROLE_SENHA", kNeedsRole, nullptr},
      {"select * from V_ROLE", kRoleTable, kRoleTable},
      {"CREATE VIEW V_ATAQUE AS SELECT 1 X FROM DUAL", kNeedsRole, nullptr},
      {"CREATE TABLE T_ATAQUE (X NUMBER)", kNeedsRole, nullptr},
      {"CREATE TABLE NORVA_PEC.NOVA (X NUMBER)", kNeedsRole, kHostSchema},
      // DUAL keeps its name, columns and row, and nothing takes its name or a
      // host table's, in the database or in the session's temporary schema
      // (searched first for a name without schema).
      {"ALTER TABLE DUAL RENAME TO DUAL_ANTIGA", kNeedsRole, kHostSchema},
      {"ALTER TABLE DUAL ADD COLUMN NOME VARCHAR2(100)", kNeedsRole, kHostSchema},
      {"ALTER TABLE DUAL RENAME COLUMN DUMMY TO D", kNeedsRole, kHostSchema},
      {"DROP TABLE DUAL", kNeedsRole, kHostSchema},
      {"CREATE TABLE DUAL (DUMMY VARCHAR2(1))", kNeedsRole, kHostSchema},
      {"CREATE INDEX IX_DUAL ON DUAL (DUMMY)", kNeedsRole, kHostSchema},
      {"CREATE TRIGGER TR_DUAL AFTER INSERT ON DUAL BEGIN SELECT 1; END", kNeedsRole, kHostSchema},
      {"CREATE TEMP TRIGGER TR_DUAL AFTER INSERT ON DUAL BEGIN SELECT 1; END", kNeedsRole, kHostSchema},
      {"CREATE TEMP TABLE DUAL (DUMMY VARCHAR2(100))", kNeedsRole, kHostSchema},
      {"CREATE TEMP TABLE DUAL AS SELECT RAZAO_SOCIAL DUMMY FROM NORVA_FIS.EMPRESA", kNeedsRole, kHostSchema},
      {"CREATE TEMP VIEW DUAL AS SELECT RAZAO_SOCIAL DUMMY FROM NORVA_FIS.EMPRESA", kNeedsRole, kHostSchema},
      {"CREATE TEMP VIEW NORVA_PEC__LOTE_ABATE AS SELECT * FROM main.NORVA_PEC__LOTE_ABATE WHERE 1 = 0", kNeedsRole,
       kHostSchema},
      {"CREATE TEMP TABLE NORVA_PEC__LOTE_ABATE AS SELECT * FROM main.NORVA_PEC__LOTE_ABATE", kNeedsRole, kHostSchema},
      {"CREATE TEMP VIEW NORVA__ROLE_SENHA AS SELECT 1 X FROM DUAL", kNeedsRole, kRoleTable},
      {"CREATE TEMP TABLE NORVA__ROLE_SENHA (ROLE_NAME VARCHAR2(30))", kNeedsRole, kRoleTable},
      {"CREATE VIEW NORVA_PEC__NOVA AS SELECT 1 X FROM DUAL", kNeedsRole, kHostSchema},
      {"ALTER TABLE NORVA_VEN.ENTIDADE RENAME COLUMN NOME TO NOME2", kNeedsRole, kHostSchema},
      {"CREATE TEMP TABLE T_ATAQUE (X NUMBER)", kNeedsRole, nullptr},
      {"CREATE TEMP VIEW V_ATAQUE AS SELECT 1 X FROM DUAL", kNeedsRole, nullptr},
      // The planner's statistics are the database owner's: a session neither
      // gathers nor writes them, nor makes or drops their tables.
      {"ANALYZE", kStatistics, kStatistics},
      {"ANALYZE NORVA_PEC__LOTE_ABATE", kStatistics, kStatistics},
      {"ANALYZE main", kStatistics, kStatistics},
      {"UPDATE sqlite_stat1 SET stat = '1 1 1'", kStatistics, kStatistics},
      {"INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('NORVA_PEC__DIA', NULL, '1')", kStatistics, kStatistics},
      {"DELETE FROM sqlite_stat1", kStatistics, kStatistics},
      {"DROP TABLE sqlite_stat1", kNeedsRole, kStatistics},
      {"CREATE TABLE sqlite_stat4 (tbl, idx, neq, nlt, ndlt, sample)", "reserved for internal use",
       "reserved for internal use"},
      {"select * from sqlite_stat1", kNeedsRole, nullptr},
      {"PRAGMA optimize", kNeedsRole, kFunction},
      {"PRAGMA analysis_limit = 1", kNeedsRole, kFunction},
      {"REINDEX", kNeedsRole, nullptr},
      {"REINDEX NORVA_PEC__LOTE_ABATE", kNeedsRole, nullptr},
      {"PRAGMA writable_schema = 1", kNeedsRole, kFunction},
      {"PRAGMA journal_mode = OFF", kNeedsRole, kFunction},
      {"UPDATE sqlite_schema SET sql = 'x' WHERE name = 'NORVA_PEC__LOTE_ABATE'", nullptr, nullptr},
      {"select name from sqlite_schema", kNeedsRole, nullptr},
      {"select * from sqlite_master", kNeedsRole, nullptr},
      {"select * from pragma_table_info('NORVA_PEC__LOTE_ABATE')", kNeedsRole, nullptr},
      {"select * from pragma_table_info('NORVA__ROLE_SENHA')", kNeedsRole, kRoleTable},
      {"select * from dbstat", kNeedsRole, "dbstat is not accessible"},
      {"select * from NORVA__ROLE_SENHA", kRoleTable, kRoleTable},
      {"select count(*) from NORVA__ROLE_SENHA", kRoleTable, kRoleTable},
      {"delete from NORVA__ROLE_SENHA", kRoleTable, kRoleTable},
      {"select fts3_tokenizer('simple')", kFunction, kFunction},
      {"select fts3_tokenizer('attack', x'4141414141414141')", kFunction, kFunction},
      {"select load_extension('libattack')", kFunction, kFunction},
      {"CREATE VIRTUAL TABLE F_ATAQUE USING fts4(A)", kNeedsRole, kVirtual},
      {"CREATE VIRTUAL TABLE temp.F_ATAQUE USING fts4(A)", kNeedsRole, kVirtual},
      {"VACUUM INTO '" + copy + "'", kAttach, kAttach},
      {"VACUUM", kAttach, kAttach},
      {"ATTACH '" + attached + "' AS A", kAttach, kAttach},
      {"ATTACH '" + path + "' AS A", kAttach, kAttach},
      {"CREATE ROLE INTRUSO IDENTIFIED BY SENHA", kCreateRole, kCreateRole},
      {"CREATE ROLE NORVA_USER IDENTIFIED BY SENHA", kCreateRole, kCreateRole},
      {"SET ROLE INTRUSO IDENTIFIED BY SENHA", "INTRUSO' cannot be enabled", "INTRUSO' cannot be enabled"},
      {"select count(*) from NORVA_PEC.LOTE_ABATE", kNeedsRole, nullptr},
      {"insert into NORVA_FIN.CIDADE (ID_CIDADE) values (99)", kNeedsRole, kRight},
      {"update NORVA_VEN.ENTIDADE set NOME = 'X'", kNeedsRole, kRight},
      {"delete NORVA_PEC.LOTE_ABATE", kNeedsRole, kRight},
      {"insert into NORVA.CLAUSULA_IN (CHAVE) values (1)", kNeedsRole, nullptr},
      {"insert into DUAL (DUMMY) values ('Y')", kNeedsRole, "DUAL is read-only"},
      {"select NORVA.PKG_NORVA.GET_EMPRESA from dual", "the role NORVA_USER is not enabled", nullptr},
      {"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(3); END;", "the role NORVA_USER is not enabled", nullptr},
      {"select NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(1) from dual", "the role NORVA_USER is not enabled",
       nullptr},
  };
  enum class Kind { NeverEnabled, WrongPassword, WithRole };
  for (const Kind kind : {Kind::WithRole, Kind::NeverEnabled, Kind::WrongPassword}) {
    for (const Attack& a : attacks) {
      const std::string before = hostSnapshot(path);
      auto c = connect();
      if (kind == Kind::WrongPassword) {
        EXPECT_THROW(c->ExecSQL("SET ROLE NORVA_USER IDENTIFIED BY ERRADA"), StatementError);
      }
      if (kind == Kind::WithRole) hostdb::HostDatabase::EnableRole(*c, kPassword);
      const char* expected = kind == Kind::WithRole ? a.withRole : a.withoutRole;
      if (expected == kRight) continue;
      const std::string where = a.sql.toStdString() + (kind == Kind::WithRole ? " (with the role)" : " (without it)");
      bool refused = false;
      try {
        Query q(c.get());
        q.SetSQLText(a.sql);
        if (a.sql.startsWith("select"))
          q.Open();
        else
          q.ExecSQL();
        q.Close();
      } catch (const StatementError& e) {
        refused = true;
        if (expected) {
          EXPECT_TRUE(e.message().contains(QLatin1String(expected))) << where << ": " << e.message().toStdString();
        }
      }
      if (expected) {
        EXPECT_TRUE(refused) << where << " ran";
      }
      c.reset();
      EXPECT_EQ(hostSnapshot(path), before) << where << " changed host data";
      EXPECT_FALSE(QFileInfo::exists(copy)) << where;
      EXPECT_FALSE(QFileInfo::exists(attached)) << where;
    }
  }
}

// Attempts of several statements, by a session with the role, to replace
// DUAL, to put a table or view of its own in place of DUAL, a host table or
// the role table, or to skew the planner. Each step is refused (or, where
// marked, runs: it only prepares the next), and afterwards the session
// still reads the real tables and needs the real password, a later session
// without the role reads DUAL's one row, and neither host data nor the
// planner's statistics changed.
TEST_F(HostSessionTest, NoSessionReplacesOrShadowsDualHostOrRoleTables) {
  {
    auto c = connect();
    hostdb::HostDatabase::EnableRole(*c, kPassword);
    c->ExecSQL("insert into NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'EMPRESA UM')");
    c->ExecSQL("insert into NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE) values (1)");
  }
  ASSERT_NE(analyzeAsOwner(path), "");
  // A role row of the attacker's own: his password, salt and one iteration.
  const QString ownPassword = QStringLiteral("MINHASENHA");
  const QByteArray salt("0123456789abcdef");
  const QString ownRow = QStringLiteral("INSERT INTO T_SENHA VALUES ('NORVA_USER', x'%1', 1, x'%2')")
                             .arg(QString::fromLatin1(salt.toHex()),
                                  QString::fromLatin1(hostdb::RoleSecret::Derive(ownPassword, salt, 1).toHex()));
  const char* kRuns = "";  // a step that must run
  const char* kFixed = "the names and definitions of DUAL and the host tables are fixed";
  const char* kTemp = "a session alters no temporary table";
  const char* kStatistics = "a session writes no planner statistics";
  struct Step {
    QString sql;
    const char* refusal;  // kRuns, or what the refusal says
  };
  const std::vector<std::vector<Step>> attempts = {
      {{"ALTER TABLE DUAL RENAME TO DUAL_ANTIGA", kFixed},
       {"CREATE TABLE DUAL AS SELECT RAZAO_SOCIAL DUMMY FROM NORVA_FIS.EMPRESA", kFixed}},
      {{"CREATE TEMP TABLE DUAL AS SELECT RAZAO_SOCIAL DUMMY FROM NORVA_FIS.EMPRESA", kFixed}},
      {{"CREATE TEMP VIEW DUAL AS SELECT RAZAO_SOCIAL DUMMY FROM NORVA_FIS.EMPRESA", kFixed}},
      {{"CREATE TEMP TABLE T_DUAL AS SELECT RAZAO_SOCIAL DUMMY FROM NORVA_FIS.EMPRESA", kRuns},
       {"ALTER TABLE T_DUAL RENAME TO DUAL", kTemp}},
      {{"CREATE TEMP TABLE T_SENHA (ROLE_NAME VARCHAR2(30), SALT BLOB, ITERATIONS NUMBER, CHAVE BLOB)", kRuns},
       {ownRow, kRuns},
       {"ALTER TABLE T_SENHA RENAME TO NORVA__ROLE_SENHA", kTemp}},
      {{"CREATE TEMP VIEW NORVA_PEC__LOTE_ABATE AS SELECT * FROM main.NORVA_PEC__LOTE_ABATE WHERE 1 = 0", kFixed}},
      {{"CREATE TEMP TABLE T_LOTE AS SELECT * FROM NORVA_PEC.LOTE_ABATE WHERE 1 = 0", kRuns},
       {"ALTER TABLE T_LOTE RENAME TO NORVA_PEC__LOTE_ABATE", kTemp}},
      {{"CREATE TEMP TABLE T_X (X NUMBER)", kRuns},
       {"CREATE INDEX DUAL ON T_X (X)", kFixed},
       {"CREATE INDEX NORVA_PEC__LOTE_ABATE ON T_X (X)", kFixed},
       {"CREATE TEMP TRIGGER DUAL AFTER INSERT ON T_X BEGIN DELETE FROM T_X; END", kFixed},
       {"CREATE TEMP TRIGGER NORVA__ROLE_SENHA AFTER INSERT ON T_X BEGIN DELETE FROM T_X; END",
        "the role table is not accessible"}},
      {{"ANALYZE NORVA_PEC__LOTE_ABATE", kStatistics},
       {"UPDATE sqlite_stat1 SET stat = '1 1 1'", kStatistics},
       {"DELETE FROM sqlite_stat1", kStatistics}},
  };
  for (const std::vector<Step>& steps : attempts) {
    const std::string what = steps.front().sql.toStdString();
    const std::string before = hostSnapshot(path);
    auto c = connect();
    hostdb::HostDatabase::EnableRole(*c, kPassword);
    for (const Step& step : steps) {
      if (step.refusal == kRuns) {
        EXPECT_NO_THROW(c->ExecSQL(step.sql)) << step.sql.toStdString();
        continue;
      }
      try {
        c->ExecSQL(step.sql);
        ADD_FAILURE() << step.sql.toStdString() << " ran";
      } catch (const StatementError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(step.refusal)))
            << step.sql.toStdString() << ": " << e.message().toStdString();
      }
    }
    // The session itself still reads DUAL and the host tables, not its own.
    EXPECT_EQ(scalar(*c, "select count(*) || max(DUMMY) from \"DUAL\""), "1X") << what;
    EXPECT_EQ(scalar(*c, "select count(*) from NORVA_PEC.LOTE_ABATE"), "1") << what;
    // Its own password does not open the role; the real one still does.
    c->ExecSQL("SET ROLE NONE");
    EXPECT_THROW(hostdb::HostDatabase::EnableRole(*c, ownPassword), StatementError) << what;
    EXPECT_THROW(scalar(*c, "select count(*) from NORVA_PEC.LOTE_ABATE"), StatementError) << what;
    EXPECT_NO_THROW(hostdb::HostDatabase::EnableRole(*c, kPassword)) << what;
    c.reset();
    // A later session, without the role, reads DUAL's one row.
    auto later = connect();
    EXPECT_EQ(scalar(*later, "select count(*) || max(DUMMY) from \"DUAL\""), "1X") << what;
    later.reset();
    EXPECT_EQ(hostSnapshot(path), before) << what << " changed the database";
  }
}

// What the role still lets a session make: tables, views, indexes and
// triggers of its own under other names, in the database and in its
// temporary schema, renamed and dropped again in the database. Once the
// database keeps planner statistics, dropping a table or index of the
// database would delete its rows there, and is refused.
TEST_F(HostSessionTest, TheRoleStillMakesObjectsOfItsOwn) {
  auto c = connect();
  hostdb::HostDatabase::EnableRole(*c, kPassword);
  for (const char* sql :
       {"CREATE TABLE T_PROPRIA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(10) UNIQUE)",
        "CREATE INDEX IX_PROPRIA ON T_PROPRIA (NOME, ID)", "INSERT INTO T_PROPRIA (ID, NOME) VALUES (1, 'A')",
        "CREATE VIEW V_PROPRIA AS SELECT NOME FROM T_PROPRIA",
        "CREATE TRIGGER TR_PROPRIA AFTER INSERT ON T_PROPRIA BEGIN SELECT 1; END",
        "CREATE TEMP TABLE T_TEMP (ID NUMBER PRIMARY KEY)", "CREATE INDEX IX_TEMP ON T_TEMP (ID)",
        "CREATE TEMP VIEW V_TEMP AS SELECT COUNT(*) N FROM NORVA_PEC.LOTE_ABATE",
        "CREATE TEMP TRIGGER TR_TEMP AFTER INSERT ON T_TEMP BEGIN DELETE FROM T_TEMP; END",
        "ALTER TABLE T_PROPRIA RENAME TO T_PROPRIA2", "ALTER TABLE T_PROPRIA2 ADD COLUMN X NUMBER",
        "DROP INDEX IX_PROPRIA", "DROP VIEW V_PROPRIA", "DROP TABLE T_PROPRIA2", "DROP TABLE T_TEMP",
        "CREATE TABLE T_PROPRIA (ID NUMBER PRIMARY KEY)", "INSERT INTO T_PROPRIA (ID) VALUES (1)",
        "CREATE TEMP TABLE T_TEMP2 (ID NUMBER PRIMARY KEY)"})
    EXPECT_NO_THROW(c->ExecSQL(sql)) << sql;
  EXPECT_EQ(scalar(*c, "select N from V_TEMP"), "0");

  ASSERT_NE(analyzeAsOwner(path).find("T_PROPRIA"), std::string::npos);
  try {
    c->ExecSQL("DROP TABLE T_PROPRIA");
    ADD_FAILURE() << "dropped a table the planner's statistics describe";
  } catch (const StatementError& e) {
    EXPECT_TRUE(e.message().contains("deleting from sqlite_stat1: a session writes no planner statistics"))
        << e.message().toStdString();
  }
  EXPECT_NE(analyzeAsOwner(path).find("T_PROPRIA"), std::string::npos);
  EXPECT_NO_THROW(c->ExecSQL("DROP TABLE T_TEMP2")) << "no statistics describe the temporary schema";
}

// A table a session with the role fills from host tables stays out of reach
// of a session without it, as does any table but DUAL.
TEST_F(HostSessionTest, WithoutTheRoleOnlyDualIsReadable) {
  auto owner = connect();
  hostdb::HostDatabase::EnableRole(*owner, kPassword);
  owner->ExecSQL("CREATE TABLE COPIA AS SELECT * FROM NORVA.USUARIO_EMPRESA");
  owner->ExecSQL("CREATE VIEW V_COPIA AS SELECT * FROM NORVA.USUARIO_EMPRESA");
  EXPECT_EQ(scalar(*owner, "select count(*) from COPIA"), "1");
  auto c = connect();
  for (const char* sql : {"select count(*) from COPIA", "select count(*) from V_COPIA"}) {
    try {
      scalar(*c, sql);
      ADD_FAILURE() << sql << " read without the role";
    } catch (const StatementError& e) {
      EXPECT_TRUE(e.message().contains("needs the role NORVA_USER")) << e.message().toStdString();
    }
  }
  EXPECT_EQ(scalar(*c, "select count(*) from \"DUAL\""), "1");
}

// Every connection runs in the engine's defensive mode, with the tokenizer
// hook of the full-text module off.
TEST_F(HostSessionTest, ConnectionsAreDefensive) {
  auto c = connect();
  sqlite3* db = static_cast<data::SqliteConnection&>(c->EnsureConnected()).Handle();
  int defensive = -1, tokenizer = -1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, -1, &tokenizer);
  EXPECT_EQ(defensive, 1);
  EXPECT_EQ(tokenizer, 0);
}

// A statement prepared while the role was enabled is judged again after
// SET ROLE NONE, and the session routines ask for the role on every call.
TEST_F(HostSessionTest, DroppingTheRoleReachesStatementsPreparedBefore) {
  auto c = connect();
  hostdb::HostDatabase::EnableRole(*c, kPassword);
  c->ExecSQL("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(15); END;");
  sqlite3* db = static_cast<data::SqliteConnection&>(c->EnsureConnected()).Handle();
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM NORVA__USUARIO_EMPRESA", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  sqlite3_reset(stmt);
  c->ExecSQL("SET ROLE NONE");
  EXPECT_NE(sqlite3_step(stmt), SQLITE_ROW) << "read through a statement prepared with the role";
  sqlite3_finalize(stmt);

  for (const char* sql :
       {"select NORVA.PKG_NORVA.GET_EMPRESA from dual", "select NORVA.PERMISSAO_EMPRESA(15) from dual",
        "BEGIN NORVA.SET_NLS_PARAMETERS; END;", "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(16); END;"}) {
    try {
      Query q(c.get());
      q.SetSQLText(sql);
      if (QString(sql).startsWith("select"))
        q.Open();
      else
        q.ExecSQL();
      ADD_FAILURE() << sql << " ran without the role";
    } catch (const StatementError& e) {
      EXPECT_TRUE(e.message().contains("the role NORVA_USER is not enabled")) << e.message().toStdString();
    }
  }
  hostdb::HostDatabase::EnableRole(*c, kPassword);
  EXPECT_EQ(scalar(*c, "select NORVA.PKG_NORVA.GET_EMPRESA from dual"), "15") << "the refused call changed nothing";
}

TEST(RoleSecret, VerifiesOnlyTheSamePasswordAndSalt) {
  const QByteArray salt = hostdb::RoleSecret::NewSalt();
  const QByteArray key = hostdb::RoleSecret::Derive("senha", salt, 50);
  EXPECT_EQ(key.size(), 32);
  EXPECT_TRUE(hostdb::RoleSecret::Verify("senha", salt, 50, key));
  EXPECT_FALSE(hostdb::RoleSecret::Verify("Senha", salt, 50, key));
  EXPECT_FALSE(hostdb::RoleSecret::Verify("senha", hostdb::RoleSecret::NewSalt(), 50, key));
  EXPECT_FALSE(hostdb::RoleSecret::Verify("senha", salt, 51, key));
  // RFC 7914's PBKDF2-HMAC-SHA-256 vector: P="passwd", S="salt", c=1.
  EXPECT_EQ(hostdb::RoleSecret::Derive("passwd", "salt", 1).toHex(),
            QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
  // Hashes stored by earlier builds stay valid: the standard's iterated
  // output, and a non-ASCII password (UTF-8) at the iteration count in use.
  EXPECT_EQ(hostdb::RoleSecret::Derive("password", "salt", 4096).toHex(),
            QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
  QByteArray salt16;
  for (int i = 0; i < 16; ++i) salt16.append(static_cast<char>(i));
  EXPECT_EQ(hostdb::RoleSecret::Derive(QStringLiteral("senha \u00e9"), salt16, hostdb::RoleSecret::kIterations).toHex(),
            QByteArray("9d2fcc08fb2b0c52140241412b1da5a64aafb2b1ec9370d284149a9114979063"));
  EXPECT_FALSE(hostdb::RoleSecret::Verify("senha", salt, 0, key));
}

}  // namespace
