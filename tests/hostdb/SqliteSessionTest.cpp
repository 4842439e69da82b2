#include "Connection.h"
#include "DataError.h"
#include "HostDatabase.h"
#include "HostSchema.h"
#include "Query.h"
#include "RoleSecret.h"
#include "SqliteConnection.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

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
    hostdb::HostDatabase::InstallSqliteProfile();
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
}

}  // namespace
