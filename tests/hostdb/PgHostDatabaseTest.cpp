// The application role and the session's scratch table, on every engine:
// without the role every host table is refused, a wrong password is refused
// with one message, the right one opens them, SET ROLE NONE closes them
// again; CLAUSULA_IN rows belong to their session. On PostgreSQL also what a
// login session must never reach: the role's hash, the tables behind the
// host views, another role, a forged session token.

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataType.h"
#include "platform/data/Query.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/PgTestServer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace r01;
namespace rt = r01::testing;

namespace {

// The host tables schema.sql defines, as SCHEMA.TABLE.
QStringList hostTables() {
  static const QRegularExpression kCreate(QStringLiteral("CREATE TABLE (\\w+\\.\\w+)"));
  QStringList tables;
  for (const QString& s : hostdb::HostSchema::Statements()) {
    const QRegularExpressionMatch m = kCreate.match(s);
    if (m.hasMatch()) tables << m.captured(1);
  }
  return tables;
}

// The error text of running sql on c, empty when it ran.
QString failure(data::Connection& c, const QString& sql) {
  try {
    data::Query q(&c);
    q.SetSQLText(sql);
    if (sql.startsWith(QStringLiteral("select"), Qt::CaseInsensitive)) {
      q.Open();
      q.Close();
    } else {
      q.ExecSQL();
    }
    return {};
  } catch (const data::DataError& e) {
    return QString::fromUtf8(e.what());
  }
}

QString refusal(const QString& table) {
  return table + QStringLiteral(" needs the role NORVA_USER, which is not enabled in this session");
}

class HostRoleOnEveryEngine : public ::testing::TestWithParam<rt::Engine> {
 protected:
  void SetUp() override { R01_REQUIRE_ENGINE_DATABASE(db_, GetParam()); }
  std::unique_ptr<rt::EngineDatabase> db_;
};

TEST_P(HostRoleOnEveryEngine, EveryHostTableNeedsTheRole) {
  const QStringList tables = hostTables();
  ASSERT_GE(tables.size(), 20);
  // Rows in every table, so that no refusal depends on a table being empty.
  {
    auto owner = db_->Connect();
    for (const QString& t : tables) {
      data::Query q(owner.get());
      q.SetSQLText(QStringLiteral("select * from %1 where 1 = 0").arg(t));
      q.Open();
      QStringList columns, values;
      for (int i = 0; i < q.FieldCount(); ++i) {
        columns << q.Fields(i).FieldName();
        values << (data::isDateTimeType(q.Fields(i).GetDataType()) ? QStringLiteral("'2024-03-15 08:00:00'")
                                                                   : QStringLiteral("'1'"));
      }
      q.Close();
      owner->ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(t, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    }
  }
  auto c = db_->Connect(false);
  for (const QString& t : tables) {
    EXPECT_TRUE(failure(*c, QStringLiteral("select count(*) from %1").arg(t)).contains(refusal(t))) << t.toStdString();
    // On the server DELETE is no login's right on a host table, role or not.
    const QString deleteRefusal = GetParam() == rt::Engine::Pg
                                      ? QStringLiteral("permission denied for view ") + t.section(u'.', 1).toLower()
                                      : refusal(t);
    const QString deleted = failure(*c, QStringLiteral("delete from %1").arg(t));
    EXPECT_TRUE(deleted.contains(deleteRefusal)) << t.toStdString() << ": " << deleted.toStdString();
  }
  EXPECT_TRUE(failure(*c, "insert into NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) values (99, 'X')")
                  .contains(refusal("NORVA_VEN.ENTIDADE")));
  EXPECT_TRUE(failure(*c, "update NORVA_VEN.ENTIDADE set NOME = 'X'").contains(refusal("NORVA_VEN.ENTIDADE")));
  // A function reads nothing for a session without the role either.
  EXPECT_FALSE(failure(*c, "select NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(1) from dual").isEmpty());
}

TEST_P(HostRoleOnEveryEngine, TheRightPasswordEnablesTheRoleAndNoneDisablesIt) {
  auto c = db_->Connect(false);
  const QString wrong = failure(*c, "SET ROLE NORVA_USER IDENTIFIED BY \"not-the-password\"");
  EXPECT_TRUE(wrong.contains("missing or invalid password for role 'NORVA_USER'")) << wrong.toStdString();
  EXPECT_FALSE(wrong.contains("not-the-password")) << wrong.toStdString();
  EXPECT_TRUE(failure(*c, "select count(*) from NORVA_PEC.GTA").contains(refusal("NORVA_PEC.GTA")));

  hostdb::HostDatabase::EnableRole(*c, rt::EngineDatabase::RolePassword());
  EXPECT_EQ(failure(*c, "select count(*) from NORVA_PEC.GTA"), QString());
  EXPECT_EQ(failure(*c, "insert into NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) values (7, 'ANA')"), QString());

  c->ExecSQL("SET ROLE NONE");
  EXPECT_TRUE(failure(*c, "select count(*) from NORVA_VEN.ENTIDADE").contains(refusal("NORVA_VEN.ENTIDADE")));

  // The statement form the module's session sends works as well.
  c->ExecSQL(QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY \"%1\"").arg(rt::EngineDatabase::RolePassword()));
  EXPECT_EQ(failure(*c, "select count(*) from NORVA_VEN.ENTIDADE"), QString());
  EXPECT_TRUE(hostdb::HostDatabase::DefinesRole(*c));
}

TEST_P(HostRoleOnEveryEngine, ScratchRowsBelongToTheirSession) {
  auto a = db_->Connect();
  auto b = db_->Connect();
  a->ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (4, 'A', 1)");
  a->ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (4, 'B', 2)");
  b->ExecSQL("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (4, 'Z', 9)");
  auto count = [](data::Connection& c) {
    data::Query q(&c);
    q.SetSQLText("select count(*) N, max(CARACTER) M from NORVA.CLAUSULA_IN where CHAVE = 4");
    q.Open();
    return q.Fields(0).AsString() + ":" + q.Fields(1).AsString();
  };
  EXPECT_EQ(count(*a), "2:B");
  EXPECT_EQ(count(*b), "1:Z");
  b->ExecSQL("delete NORVA.CLAUSULA_IN where CHAVE = 4");
  EXPECT_EQ(count(*a), "2:B");
  a->Close();  // the session ends: its rows go
  hostdb::HostDatabase::EnableRole(*a, rt::EngineDatabase::RolePassword());
  EXPECT_EQ(count(*a), "0:");
}

INSTANTIATE_TEST_SUITE_P(Engines, HostRoleOnEveryEngine, ::testing::Values(rt::Engine::Sqlite, rt::Engine::Pg),
                         [](const ::testing::TestParamInfo<rt::Engine>& info) {
                           return rt::EngineDatabase::Name(info.param);
                         });

// What a login session of the server must never reach, role or not.
TEST(PgHostDatabase, ALoginSessionReachesNoSecretAndMakesNoRole) {
  std::unique_ptr<rt::EngineDatabase> db;
  R01_REQUIRE_ENGINE_DATABASE(db, rt::Engine::Pg);
  auto c = db->Connect();
  const struct {
    const char* sql;
    const char* refusal;
  } attacks[] = {
      {"select count(*) from ORA_PRIVATE.ROLE_SECRET", "permission denied for schema ora_private"},
      {"select count(*) from ORA_PRIVATE.ENABLED_SESSION", "permission denied for schema ora_private"},
      {"select count(*) from ORA_PRIVATE.NORVA_PEC__GTA", "permission denied for schema ora_private"},
      {"truncate table ORA_PRIVATE.NORVA_PEC__GTA", "permission denied for schema ora_private"},
      {"CREATE ROLE NORVA_OTHER IDENTIFIED BY \"other-password\"", "permission denied for function create_role"},
      {"CREATE ROLE NORVA_USER IDENTIFIED BY \"other-password\"", "permission denied for function create_role"},
      {"drop view NORVA_PEC.GTA", "must be owner"},
      {"alter view NORVA_PEC.GTA rename to GTA2", "must be owner"},
  };
  for (const auto& a : attacks) {
    const QString error = failure(*c, a.sql);
    EXPECT_TRUE(error.contains(a.refusal)) << a.sql << ": " << error.toStdString();
  }

  // A forged or copied token opens nothing: only ORA.SET_ROLE's own does.
  auto other = db->Connect(false);
  data::Query token(c.get());
  token.SetSQLText("select CAST(current_setting('ora.role_token') AS VARCHAR(64)) T from dual");
  token.Open();
  const QString stolen = token.Fields(0).AsString();
  ASSERT_EQ(stolen.size(), 32);
  other->ExecSQL(QStringLiteral("select set_config('ora.role_token', '%1', false) from dual").arg(stolen));
  EXPECT_TRUE(failure(*other, "select count(*) from NORVA_PEC.GTA").contains(refusal("NORVA_PEC.GTA")));

  // The owner's set-up is the only one that defines roles.
  data::Connection owner;
  owner.SetParam("Database", db->OwnerDatabase());
  EXPECT_TRUE(
      failure(owner, "CREATE ROLE NORVA_USER IDENTIFIED BY \"x\"").contains("role 'NORVA_USER' already exists"));
}

}  // namespace
