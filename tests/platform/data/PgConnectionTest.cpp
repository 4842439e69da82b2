// The PostgreSQL driver on the project's private server (CTest fixture pg).
#include "Connection.h"
#include "DataError.h"
#include "PgConnection.h"
#include "PgOracleFunctions.h"
#include "PgTestServer.h"
#include "Query.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

// A connection as the module opens one: the server's login role, the
// module's map rules; Database is the connection text without user and
// password, which come as parameters.
class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    R01_REQUIRE_PG(text, "user");
    text_ = text;
    Configure(connection_);
  }
  void TearDown() override { PgConnection::InstallProfile({}); }

  // "host=... user=u password=p" -> Database without the two, and them.
  void Configure(Connection& c) const {
    QStringList rest;
    for (const QString& part : text_.split(u' ', Qt::SkipEmptyParts)) {
      if (part.startsWith(QStringLiteral("user=")))
        c.SetParam(QStringLiteral("User_Name"), part.mid(5));
      else if (part.startsWith(QStringLiteral("password=")))
        c.SetParam(QStringLiteral("Password"), part.mid(9));
      else
        rest << part;
    }
    c.SetParam(QStringLiteral("Database"), rest.join(u' '));
    c.MapRules = standardMapRules();
  }

  PgConnection& Driver() { return dynamic_cast<PgConnection&>(connection_.EnsureConnected()); }

  QString text_;
  Connection connection_;
};

TEST_F(PgConnectionTest, TypesFieldsFromServerColumnTypesThroughTheMapRules) {
  connection_.ExecSQL(QStringLiteral(
      "CREATE TEMP TABLE TIPOS (N2 NUMERIC(2), N4 NUMERIC(4), N8 NUMERIC(8), N10 NUMERIC(10), N12_3 NUMERIC(12,3), "
      "N20_6 NUMERIC(20,6), N NUMERIC, I2 SMALLINT, I4 INTEGER, I8 BIGINT, F4 REAL, F8 DOUBLE PRECISION, "
      "T TEXT, V VARCHAR(60), C CHAR(3), TS TIMESTAMP(0), D DATE, B BYTEA, L BOOLEAN)"));
  connection_.ExecSQL(QStringLiteral(
      "INSERT INTO TIPOS VALUES (12, 1234, 12345678, 1234567890, 1234.567, 12345678901234.123456, 0.1, -7, 70000, "
      "9000000000, 1.5, 2.25, 'ação', 'x''y', 'ab', TIMESTAMP(0) '2024-03-01 08:15:59', DATE '2024-02-29', "
      "NULL, true)"));
  connection_.ExecSQL(QStringLiteral("INSERT INTO TIPOS (N2) VALUES (NULL)"));
  Query q(&connection_);
  q.SetSQLText(QStringLiteral("select * from TIPOS order by N2 nulls last"));
  q.Open();
  const struct {
    const char* name;
    DataType type;
    int precision, scale, size;
    Value value;
  } cases[] = {
      {"N2", DataType::SByte, 2, 0, 0, Value::integer(12)},
      {"N4", DataType::Int16, 4, 0, 0, Value::integer(1234)},
      {"N8", DataType::Int32, 8, 0, 0, Value::integer(12345678)},
      {"N10", DataType::BCD, 10, 0, 0, Value::integer(1234567890)},
      {"N12_3", DataType::BCD, 12, 3, 0, Value::real(1234.567)},
      {"N20_6", DataType::Double, 20, 6, 0, Value::real(12345678901234.123456)},
      {"N", DataType::Double, 38, 38, 0, Value::real(0.1)},
      {"I2", DataType::Int16, 0, 0, 0, Value::integer(-7)},
      {"I4", DataType::Int32, 0, 0, 0, Value::integer(70000)},
      {"I8", DataType::Int64, 0, 0, 0, Value::integer(9000000000)},
      {"F4", DataType::Double, 0, 0, 0, Value::real(1.5)},
      {"F8", DataType::Double, 0, 0, 0, Value::real(2.25)},
      {"T", DataType::WideString, 0, 0, 0, Value::text(QStringLiteral("ação"))},
      {"V", DataType::WideString, 0, 0, 60, Value::text(QStringLiteral("x'y"))},
      {"C", DataType::WideString, 0, 0, 3, Value::text(QStringLiteral("ab "))},
      {"TS", DataType::DateTimeStamp, 0, 0, 0,
       Value::dateTime(*DateTimeConv::fromCanonicalText(u"2024-03-01 08:15:59"))},
      {"D", DataType::DateTimeStamp, 0, 0, 0, Value::dateTime(*DateTimeConv::fromCanonicalText(u"2024-02-29"))},
      {"B", DataType::Blob, 0, 0, 0, Value()},
      {"L", DataType::Boolean, 0, 0, 0, Value::integer(1)},
  };
  ASSERT_EQ(q.FieldCount(), static_cast<int>(std::size(cases)));
  for (const auto& c : cases) {
    const Field& f = q.FieldByName(QString::fromLatin1(c.name));
    EXPECT_EQ(f.FieldName(), QString::fromLatin1(c.name)) << "the server's lower-case name is given upper-case";
    EXPECT_EQ(dataTypeName(f.GetDataType()), dataTypeName(c.type)) << c.name;
    if (c.type == DataType::BCD || c.type == DataType::SByte || c.type == DataType::Int32 ||
        (c.type == DataType::Double && c.precision)) {
      EXPECT_EQ(f.Type().precision, c.precision) << c.name;
      EXPECT_EQ(f.Type().scale, c.scale) << c.name;
    }
    EXPECT_EQ(f.Type().size, c.size) << c.name;
    EXPECT_EQ(f.AsValue(), c.value) << c.name << ": " << f.AsString().toStdString();
  }
  q.Next();
  ASSERT_FALSE(q.Eof());
  for (const auto& c : cases) EXPECT_TRUE(q.FieldByName(QString::fromLatin1(c.name)).IsNull()) << c.name;
}

TEST_F(PgConnectionTest, BindsParametersWithTheirTypes) {
  Query q(&connection_);
  q.SetSQLText(
      QStringLiteral("select :i + 1 I, :f * 2 F, :t || '!' T, :d + interval '1 day' D, :n N, :b B, :i * 10 J, "
                     "pg_typeof(:i)::text TI, pg_typeof(:d)::text TD from dual"));
  const TDateTime when = *DateTimeConv::fromCanonicalText(u"2024-12-31 23:59:58");
  q.ParamByName(QStringLiteral("I")).SetAsInteger(41);
  q.ParamByName(QStringLiteral("f")).SetAsFloat(0.25);
  q.ParamByName(QStringLiteral("t")).SetAsString(QStringLiteral("O'Brien – ação ✓"));
  q.ParamByName(QStringLiteral("d")).SetAsDateTime(when);
  q.ParamByName(QStringLiteral("n")).Clear();
  q.ParamByName(QStringLiteral("n")).SetDataType(DataType::Int32);
  q.ParamByName(QStringLiteral("b")).SetAsBlob(QByteArray("\0\x01\xff'", 4));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("I")).AsInteger(), 42);
  EXPECT_EQ(q.FieldByName(QStringLiteral("J")).AsInteger(), 410);
  EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("F")).AsFloat(), 0.5);
  EXPECT_EQ(q.FieldByName(QStringLiteral("T")).AsString(), QStringLiteral("O'Brien – ação ✓!"));
  EXPECT_EQ(DateTimeConv::toCanonicalText(q.FieldByName(QStringLiteral("D")).AsDateTime()),
            QStringLiteral("2025-01-01 23:59:58"));
  EXPECT_TRUE(q.FieldByName(QStringLiteral("N")).IsNull());
  EXPECT_EQ(q.FieldByName(QStringLiteral("B")).AsBytes(), QByteArray("\0\x01\xff'", 4));
  EXPECT_EQ(q.FieldByName(QStringLiteral("TI")).AsString(), QStringLiteral("bigint"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("TD")).AsString(), QStringLiteral("timestamp without time zone"));
}

// With a row bound the server's rows come one by one and a result without
// end is stopped on the server; a result within the bound reads as usual.
TEST_F(PgConnectionTest, RowBoundStopsAnEndlessResultAndKeepsTheSession) {
  Query endless(&connection_);
  endless.SetSQLText(QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c) select n from c"));
  endless.MaxRows = 1000;
  try {
    endless.Open();
    FAIL() << "an endless result was read";
  } catch (const StatementError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("more than 1000 rows"))) << e.message().toStdString();
  }
  Query bounded(&connection_);
  bounded.SetSQLText(
      QStringLiteral("select n, 'x' || n t, numeric '1.5' * n d from generate_series(1, 3) n where n <= :last"));
  bounded.ParamByName(QStringLiteral("last")).SetAsInteger(3);
  bounded.MaxRows = 3;
  bounded.Open();
  QStringList rows;
  for (bounded.First(); !bounded.Eof(); bounded.Next())
    rows << bounded.FieldByName(QStringLiteral("T")).AsString() + u'/' +
                bounded.FieldByName(QStringLiteral("D")).AsString();
  EXPECT_EQ(rows, QStringList({"x1/1.5", "x2/3", "x3/4.5"}));
  EXPECT_EQ(bounded.FieldByName(QStringLiteral("N")).GetDataType(), DataType::Int32);
  // A statement error still comes out whole in this mode; the session goes on.
  Query broken(&connection_);
  broken.SetSQLText(QStringLiteral("select 1 / (n - 2) from generate_series(1, 3) n"));
  broken.MaxRows = 10;
  EXPECT_THROW(broken.Open(), StatementError);
  EXPECT_EQ(connection_.ExecSQL(QStringLiteral("select 1 from dual")), 0);
}

// The driver reads a result from the server as it is stepped, so the
// session serves one statement at a time. Whatever else is sent meanwhile,
// the streaming statement never ends short: a second statement is refused,
// or the first one fails at its next step when the other command discarded
// the rest of its rows.
TEST_F(PgConnectionTest, AStreamingStatementNeverEndsShort) {
  PgConnection& driver = Driver();
  const auto prepare = [&driver](const QString& sql) {
    return driver.Prepare(driver.GetDialect().translate(sql, {}), sql);
  };
  const QString thousand = QStringLiteral("select n from generate_series(1, 1000) n");
  std::unique_ptr<DriverStatement> a = prepare(thousand);
  std::unique_ptr<DriverStatement> known = prepare(QStringLiteral("select 1 from dual"));
  ASSERT_FALSE(known->Step() && known->Step()) << "one row";
  known->Reset();

  ASSERT_TRUE(a->Step());
  try {
    known->Step();
    ADD_FAILURE() << "a second statement ran while the first streamed";
  } catch (const StatementError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("another command is already in progress")))
        << e.message().toStdString();
  }
  known->Reset();
  int rows = 1;
  while (a->Step()) ++rows;
  EXPECT_EQ(rows, 1000) << "the first statement reads on, whole";
  a->Reset();

  ASSERT_TRUE(a->Step());
  driver.Exec(QStringLiteral("select 2"));  // libpq drops the unread rest before it runs a command
  EXPECT_THROW(
      {
        while (a->Step()) {
        }
      },
      StatementError);
  a->Reset();
  EXPECT_EQ(connection_.ExecSQL(QStringLiteral("select 1 from dual")), 0);
}

TEST_F(PgConnectionTest, PreparesEachTextOncePerConnectionAndTypes) {
  connection_.ExecSQL(QStringLiteral("create temp table P (A numeric(10))"));
  const int before = Driver().PrepareCount();
  Query insert(&connection_);
  insert.SetSQLText(QStringLiteral("insert into P (A) values (:a)"));
  for (int i = 0; i < 3; ++i) {
    insert.ParamByName(QStringLiteral("a")).SetAsInteger(i);
    EXPECT_EQ(insert.ExecSQL(), 1);
  }
  EXPECT_EQ(Driver().PrepareCount(), before + 1) << "the second and third runs reuse the server statement";
  Query other(&connection_);
  other.SetSQLText(QStringLiteral("insert into P (A) values (:a)"));
  other.ParamByName(QStringLiteral("a")).SetAsInteger(7);
  other.ExecSQL();
  EXPECT_EQ(Driver().PrepareCount(), before + 1) << "another query with the same text shares it";
  other.ParamByName(QStringLiteral("a")).SetAsFloat(8.0);
  other.ExecSQL();
  EXPECT_EQ(Driver().PrepareCount(), before + 2) << "a float parameter is another statement";
  Query count(&connection_);
  count.SetSQLText(QStringLiteral("select count(*) N, sum(A) S from P"));
  count.Open();
  EXPECT_EQ(count.FieldByName(QStringLiteral("N")).AsInteger(), 5);
  EXPECT_EQ(count.FieldByName(QStringLiteral("S")).AsInteger(), 18);
}

TEST_F(PgConnectionTest, StatementErrorCarriesSqlStatePositionAndNoSecret) {
  const QString sql = QStringLiteral("select 1 A,\n  nvl(bogus_column, 0) B from dual");
  try {
    connection_.ExecSQL(sql);
    FAIL() << "no error";
  } catch (const StatementError& e) {
    EXPECT_EQ(e.sqlState(), QStringLiteral("42703"));
    EXPECT_EQ(e.position(), sql.indexOf(QStringLiteral("bogus_column")));
    EXPECT_EQ(e.statement(), sql);
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("(SQLSTATE 42703) at line 2, column 7")), -1)
        << e.what();
  }
  EXPECT_TRUE(connection_.Connected()) << "a statement error leaves the session open";
  try {
    connection_.ExecSQL(QStringLiteral("SET ROLE NO_SUCH_ROLE IDENTIFIED BY Secret_42"));
    FAIL() << "no error";
  } catch (const StatementError& e) {
    EXPECT_FALSE(e.sqlState().isEmpty());
    EXPECT_EQ(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Secret_42")), -1) << e.what();
    EXPECT_NE(e.statement().indexOf(QStringLiteral("IDENTIFIED BY ***")), -1);
  }
}

TEST_F(PgConnectionTest, RefusedConnectionIsAConnectionErrorWithoutThePassword) {
  Connection wrong;
  Configure(wrong);
  wrong.SetParam(QStringLiteral("Password"), QStringLiteral("Wrong_Pass_77"));
  try {
    wrong.Open();
    FAIL() << "connected with a wrong password";
  } catch (const ConnectionError& e) {
    const QString m = QString::fromUtf8(e.what());
    EXPECT_NE(m.indexOf(QStringLiteral("password authentication failed")), -1) << e.what();
    EXPECT_EQ(m.indexOf(QStringLiteral("Wrong_Pass_77")), -1);
  }
  Connection none;
  Configure(none);
  none.RemoveParam(QStringLiteral("Password"));
  EXPECT_THROW(none.Open(), ConnectionError) << "no password: the server refuses, nothing prompts";
  Connection nowhere;
  nowhere.SetParam(QStringLiteral("Database"), QStringLiteral("host=127.0.0.1 port=1 dbname=r01 password=Pw_9x"));
  try {
    nowhere.Open();
    FAIL() << "connected to port 1";
  } catch (const ConnectionError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Pw_9x")), -1) << e.what();
  }
}

TEST_F(PgConnectionTest, ReconnectsAndSetsUpAgainAfterTheBackendIsTerminated) {
  connection_.Open();  // the second session, opened before the profile below counts set-ups
  int setups = 0;
  PgConnection::Profile profile;
  profile.setup = [&setups](PgConnection& c, const ConnectionParams&) {
    ++setups;
    c.Exec(QStringLiteral("CREATE TEMP TABLE SESSAO (X INTEGER); INSERT INTO SESSAO VALUES (1)"));
  };
  PgConnection::InstallProfile(profile);
  Connection c;
  Configure(c);
  int afterConnects = 0;
  c.AfterConnect = [&afterConnects](Connection&) { ++afterConnects; };
  Query read(&c);
  read.SetSQLText(QStringLiteral("select X from SESSAO"));
  read.Open();
  ASSERT_EQ(read.FieldByName(QStringLiteral("X")).AsInteger(), 1);
  const int pid = dynamic_cast<PgConnection&>(c.EnsureConnected()).BackendPid();

  Query kill(&connection_);
  kill.SetSQLText(QStringLiteral("select pg_terminate_backend(cast(:pid as integer)) K"));
  kill.ParamByName(QStringLiteral("pid")).SetAsInteger(pid);
  kill.Open();
  ASSERT_EQ(kill.FieldByName(QStringLiteral("K")).AsInteger(), 1);

  EXPECT_THROW(read.Open(), ConnectionError);
  EXPECT_FALSE(c.Connected()) << "a lost session closes the connection";
  read.Open();
  EXPECT_EQ(read.FieldByName(QStringLiteral("X")).AsInteger(), 1) << "the session's table exists again";
  EXPECT_EQ(setups, 2);
  EXPECT_EQ(afterConnects, 2);
  EXPECT_NE(dynamic_cast<PgConnection&>(c.EnsureConnected()).BackendPid(), pid);
}

// The dialect's spelling meets the server: a session-private table set up by
// the profile, written and read in Oracle text (DELETE without FROM, the
// table's Oracle name as its alias, NVL, a parameter used twice).
TEST_F(PgConnectionTest, RunsOracleTextOnTheSessionsOwnTable) {
  {
    // The Oracle built-ins the statement calls are the database set-up's
    // (the owner's); this test must not depend on another having run first.
    R01_REQUIRE_PG(owner, "owner");
    Connection install;
    install.SetParam(QStringLiteral("Database"), owner);
    PgOracleFunctions::Install(dynamic_cast<PgConnection&>(install.EnsureConnected()));
  }
  PgConnection::Profile profile;
  profile.catalog.schemas = {QStringLiteral("NORVA")};
  profile.catalog.sessionTables = {QStringLiteral("NORVA.CLAUSULA_IN")};
  profile.setup = [](PgConnection& c, const ConnectionParams&) {
    c.Exec(
        QStringLiteral("CREATE TEMP TABLE NORVA__CLAUSULA_IN (CHAVE NUMERIC(10), CARACTER VARCHAR(4000), "
                       "NUMERO NUMERIC(15,4))"));
  };
  PgConnection::InstallProfile(profile);
  Connection c;
  Configure(c);
  Query insert(&c);
  insert.SetSQLText(QStringLiteral("insert into NORVA.CLAUSULA_IN (CHAVE, CARACTER, NUMERO) values (:k, :t, :k * 2)"));
  for (int k : {4, 4, 5}) {
    insert.ParamByName(QStringLiteral("k")).SetAsInteger(k);
    insert.ParamByName(QStringLiteral("t")).SetAsString(k == 5 ? QString() : QStringLiteral("H%1").arg(k));
    insert.ExecSQL();
  }
  EXPECT_EQ(c.ExecSQL(QStringLiteral("delete NORVA.CLAUSULA_IN where CLAUSULA_IN.CHAVE = 5 and CARACTER is null")), 1);
  Query read(&c);
  read.SetSQLText(
      QStringLiteral("select CHAVE, nvl(CARACTER, 'x') || ' - ' || to_char(NUMERO) texto, sysdate agora "
                     "from NORVA.CLAUSULA_IN where CHAVE = :k order by 1"));
  read.ParamByName(QStringLiteral("k")).SetAsInteger(4);
  read.Open();
  EXPECT_EQ(read.FieldByName(QStringLiteral("TEXTO")).AsString(), QStringLiteral("H4 - 8"));
  EXPECT_EQ(dataTypeName(read.FieldByName(QStringLiteral("CHAVE")).GetDataType()), dataTypeName(DataType::BCD));
  int rows = 0;
  for (; !read.Eof(); read.Next()) ++rows;
  EXPECT_EQ(rows, 2);
  Connection other;
  Configure(other);
  EXPECT_EQ(other.ExecSQL(QStringLiteral("delete NORVA.CLAUSULA_IN")), 0) << "another session has its own table";
}

TEST_F(PgConnectionTest, CommitsEachStatementOutsideATransaction) {
  Connection owner;
  {
    R01_REQUIRE_PG(ownerText, "owner");
    owner.SetParam(QStringLiteral("Database"), ownerText);
  }
  owner.ExecSQL(QStringLiteral("create schema if not exists PGD_TEST"));
  owner.ExecSQL(QStringLiteral("drop table if exists PGD_TEST.T"));
  owner.ExecSQL(QStringLiteral("create table PGD_TEST.T (A integer)"));
  Connection other;
  other.SetParam(QStringLiteral("Database"), owner.Params().Value(QStringLiteral("Database")));
  Query count(&other);
  count.SetSQLText(QStringLiteral("select count(*) N from PGD_TEST.T"));
  owner.ExecSQL(QStringLiteral("insert into PGD_TEST.T values (1)"));
  count.Open();
  EXPECT_EQ(count.FieldByName(QStringLiteral("N")).AsInteger(), 1) << "autocommit";
  owner.StartTransaction();
  owner.ExecSQL(QStringLiteral("insert into PGD_TEST.T values (2)"));
  count.Open();
  EXPECT_EQ(count.FieldByName(QStringLiteral("N")).AsInteger(), 1) << "not visible before the commit";
  owner.Rollback();
  owner.StartTransaction();
  owner.ExecSQL(QStringLiteral("insert into PGD_TEST.T values (3)"));
  owner.Commit();
  count.Open();
  EXPECT_EQ(count.FieldByName(QStringLiteral("N")).AsInteger(), 2);
  owner.ExecSQL(QStringLiteral("drop schema PGD_TEST cascade"));
}

}  // namespace
