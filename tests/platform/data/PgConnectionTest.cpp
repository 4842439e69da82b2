// The PostgreSQL driver on the project's private server (CTest fixture pg).
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/PgConnection.h"
#include "platform/data/PgOracleFunctions.h"
#include "platform/data/Query.h"
#include "tests/support/PgTestServer.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace r01::data;

namespace {

// A connection as the module opens one: the module's map rules; Database
// is the connection text without user and password, which come as
// parameters. The role is the database's owner, as the tests make
// temporary tables, which the server's login role may not.
class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    R01_REQUIRE_PG(text, "owner");
    text_ = text;
    // The role statements call the functions a host database would define.
    PgConnection::Profile profile;
    profile.roles = {QStringLiteral("ORA.SET_ROLE"), QStringLiteral("ORA.CREATE_ROLE")};
    PgConnection::InstallProfile(profile);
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

// Runs action after a while on a thread of its own unless the test ends
// first: what stops a test hanging when the bound it checks is missing.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds after, std::function<void()> action)
      : thread_([this, after, action = std::move(action)] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, after, [this] { return done_; })) action();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// A listener on 127.0.0.1 that takes connections (the kernel completes them)
// and never answers.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      port_ = 0;
    else
      port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { Close(); }
  int Port() const { return port_; }
  // Closing resets the waiting connections: a client without a bound gets an error.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A server that accepts and then says nothing ends the connect after
// ConnectTimeout, with an error naming the limit, also when the connection
// text asks for longer; without the parameter the text's own bound counts.
TEST_F(PgConnectionTest, ConnectToASilentServerEndsAfterConnectTimeout) {
  SilentListener listener;
  ASSERT_NE(listener.Port(), 0);
  const QString text =
      QStringLiteral("host=127.0.0.1 port=%1 dbname=r01 user=nobody password=Pw_3y").arg(listener.Port());
  // Without the bound the connect would wait for ever: the listener goes
  // away after a while, so that such a failure shows as one.
  Watchdog watchdog(std::chrono::seconds(20), [&listener] { listener.Close(); });
  const struct {
    const char* name;
    QString database;
    const char* timeout;  // the parameter, nullptr for none
    const char* expected;
  } cases[] = {
      {"the parameter", text, "1", "timeout expired after 1 s (ConnectTimeout in r01.conf, --connect-timeout)"},
      {"the parameter over the text", text + QStringLiteral(" connect_timeout=600"), "1",
       "timeout expired after 1 s (ConnectTimeout"},
      {"the text's own", text + QStringLiteral(" connect_timeout=1"), nullptr,
       "timeout expired after 1 s (connect_timeout in the connection text)"},
  };
  for (const auto& c : cases) {
    Connection silent;
    silent.SetParam(QStringLiteral("Database"), c.database);
    if (c.timeout) silent.SetParam(QStringLiteral("ConnectTimeout"), QLatin1String(c.timeout));
    try {
      silent.Open();
      ADD_FAILURE() << c.name << ": connected to a silent server";
    } catch (const ConnectionError& e) {
      const QString m = QString::fromUtf8(e.what());
      EXPECT_TRUE(m.startsWith(QStringLiteral("Cannot connect to the PostgreSQL server: ")))
          << c.name << ": " << e.what();
      EXPECT_NE(m.indexOf(QLatin1String(c.expected)), -1) << c.name << ": " << e.what();
      EXPECT_EQ(m.indexOf(QStringLiteral("Pw_3y")), -1) << e.what();
    }
  }
  Connection malformed;
  malformed.SetParam(QStringLiteral("Database"), text);
  malformed.SetParam(QStringLiteral("ConnectTimeout"), QStringLiteral("ten"));
  try {
    malformed.Open();
    ADD_FAILURE() << "connected with ConnectTimeout=ten";
  } catch (const ConnectionError& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("ConnectTimeout must be a whole number of seconds")),
              -1)
        << e.what();
  }
}

// The server cancels a statement that runs past StatementTimeout; the error
// says so, names the limit and carries the statement; the session goes on.
TEST_F(PgConnectionTest, StatementTimeoutCancelsALongStatementOnTheServer) {
  connection_.SetParam(QStringLiteral("StatementTimeout"), QStringLiteral("1"));
  const QString sql = QStringLiteral("select pg_sleep(8) S from dual");
  try {
    connection_.ExecSQL(sql);
    FAIL() << "the statement ran to its end";
  } catch (const StatementError& e) {
    EXPECT_EQ(e.sqlState(), QStringLiteral("57014"));
    EXPECT_EQ(e.driverMessage(), QStringLiteral("The statement ran longer than 1 s (StatementTimeout in r01.conf, "
                                                "--statement-timeout) and was cancelled"));
    EXPECT_EQ(e.statement(), sql);
  }
  EXPECT_TRUE(connection_.Connected());
  Query q(&connection_);
  q.SetSQLText(QStringLiteral("select current_setting('statement_timeout') T from dual"));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("T")).AsString(), QStringLiteral("1s"));
}

// A statement that needs a lock another session holds waits LockTimeout,
// not for ever, and fails with an error naming the limit.
TEST_F(PgConnectionTest, LockTimeoutEndsTheWaitForAnotherSessionsLock) {
  R01_REQUIRE_PG(ownerText, "owner");
  Connection owner;
  owner.SetParam(QStringLiteral("Database"), ownerText);
  owner.ExecSQL(QStringLiteral("select pg_advisory_lock(4711) L from dual"));
  auto& ownerDriver = dynamic_cast<PgConnection&>(owner.EnsureConnected());
  connection_.SetParam(QStringLiteral("LockTimeout"), QStringLiteral("1"));
  connection_.SetParam(QStringLiteral("StatementTimeout"), QStringLiteral("0"));
  {
    // Without the bound the statement would wait for ever: the owner lets
    // go after a while, so that such a failure shows as one.
    Watchdog watchdog(std::chrono::seconds(15),
                      [&ownerDriver] { ownerDriver.Exec(QStringLiteral("SELECT pg_advisory_unlock(4711)")); });
    const QString sql = QStringLiteral("select pg_advisory_lock(4711) L from dual");
    try {
      connection_.ExecSQL(sql);
      ADD_FAILURE() << "the statement got the lock";
    } catch (const StatementError& e) {
      EXPECT_EQ(e.sqlState(), QStringLiteral("55P03"));
      EXPECT_EQ(e.driverMessage(),
                QStringLiteral("The statement waited longer than 1 s for a lock another session holds (LockTimeout in "
                               "r01.conf, --lock-timeout) and was cancelled"));
      EXPECT_EQ(e.statement(), sql);
    }
  }
  owner.ExecSQL(QStringLiteral("select pg_advisory_unlock_all() U from dual"));
}

// What the login keeps for itself (ALTER ROLE CURRENT_USER SET, also IN
// DATABASE) does not reach the module's session: each setting the module
// depends on has the module's value, every other the database's or the
// built-in one; a database-wide setting stays.
TEST_F(PgConnectionTest, SessionSetUpUndoesWhatTheLoginKeepsForItself) {
  // The login's own session for the role settings, protected from them by
  // its connection text's options (which outrank a role's settings).
  Connection login;
  login.SetParam(QStringLiteral("Database"),
                 text_ + QStringLiteral(" options='-c default_transaction_read_only=off -c statement_timeout=0 "
                                        "-c idle_session_timeout=0 -c lock_timeout=0'"));
  auto& loginDriver = dynamic_cast<PgConnection&>(login.EnsureConnected());
  R01_REQUIRE_PG(ownerText, "owner");
  Connection owner;
  owner.SetParam(QStringLiteral("Database"), ownerText);
  auto& ownerDriver = dynamic_cast<PgConnection&>(owner.EnsureConnected());
  // Whatever happens, the login's and the database's settings go again.
  struct Reset {
    PgConnection& login;
    PgConnection& owner;
    ~Reset() {
      try {
        login.Exec(
            QStringLiteral("ALTER ROLE CURRENT_USER RESET ALL; ALTER ROLE CURRENT_USER IN DATABASE r01 RESET ALL"));
        owner.Exec(
            QStringLiteral("ALTER DATABASE r01 RESET work_mem; ALTER DATABASE r01 RESET "
                           "standard_conforming_strings; ALTER DATABASE r01 RESET transform_null_equals"));
      } catch (const DataError& e) {
        ADD_FAILURE() << "cannot reset the settings: " << e.what();
      }
    }
  } reset{loginDriver, ownerDriver};

  const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
  const struct {
    const char* name;
    const char* kept;  // what the login keeps
    QString expected;  // what the module's session has
  } cases[] = {
      {"DateStyle", "SQL, DMY", QStringLiteral("ISO, YMD")},
      {"IntervalStyle", "sql_standard", QStringLiteral("postgres")},
      {"client_encoding", "LATIN1", QStringLiteral("UTF8")},
      {"standard_conforming_strings", "off", QStringLiteral("on")},
      {"extra_float_digits", "-15", QStringLiteral("1")},
      {"bytea_output", "escape", QStringLiteral("hex")},
      {"search_path", "norva_pec, public", QStringLiteral("pg_catalog, pg_temp")},
      {"TimeZone", "Asia/Tokyo", zone},
      {"default_transaction_read_only", "on", QStringLiteral("off")},
      {"default_transaction_isolation", "serializable", QStringLiteral("read committed")},
      {"default_transaction_deferrable", "on", QStringLiteral("off")},
      {"idle_in_transaction_session_timeout", "5s", QStringLiteral("0")},
      {"idle_session_timeout", "1h", QStringLiteral("0")},
      {"lock_timeout", "1ms", QStringLiteral("30s")},
      {"statement_timeout", "50ms", QStringLiteral("5min")},
      {"row_security", "off", QStringLiteral("on")},
      {"transform_null_equals", "on", QStringLiteral("off")},
      {"enable_indexscan", "off", QStringLiteral("on")},
      {"enable_hashjoin", "off", QStringLiteral("on")},
      {"random_page_cost", "400", QStringLiteral("4")},
      {"work_mem", "64kB", QStringLiteral("4MB")},
  };
  for (const char* scope : {"", " IN DATABASE r01"}) {
    for (const auto& c : cases) {
      loginDriver.Exec(QStringLiteral("ALTER ROLE CURRENT_USER%1 SET %2 = '%3'")
                           .arg(QLatin1String(scope), QLatin1String(c.name), QLatin1String(c.kept)));
    }
    Connection module;
    Configure(module);
    for (const auto& c : cases) {
      Query q(&module);
      q.SetSQLText(QStringLiteral("select current_setting('%1') V from dual").arg(QLatin1String(c.name)));
      try {
        q.Open();
        EXPECT_EQ(q.FieldByName(QStringLiteral("V")).AsString().toStdString(), c.expected.toStdString())
            << c.name << scope;
      } catch (const DataError& e) {
        ADD_FAILURE() << c.name << scope << ": " << e.what();
      }
    }
    loginDriver.Exec(
        QStringLiteral("ALTER ROLE CURRENT_USER RESET ALL; ALTER ROLE CURRENT_USER IN DATABASE r01 RESET ALL"));
  }

  // A database-wide setting (the owner's) stays, also over the login's own.
  ownerDriver.Exec(QStringLiteral("ALTER DATABASE r01 SET work_mem = '8MB'"));
  loginDriver.Exec(QStringLiteral("ALTER ROLE CURRENT_USER SET work_mem = '64kB'"));
  Connection module;
  Configure(module);
  Query q(&module);
  q.SetSQLText(QStringLiteral("select current_setting('work_mem') V from dual"));
  q.Open();
  EXPECT_EQ(q.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("8MB"));

  // Not the settings the statements' meaning rests on: a backslash in a
  // literal is a character and "= NULL" is never true, whatever the database says.
  ownerDriver.Exec(
      QStringLiteral("ALTER DATABASE r01 SET standard_conforming_strings = off; "
                     "ALTER DATABASE r01 SET transform_null_equals = on"));
  Connection pinned;
  Configure(pinned);
  Query meaning(&pinned);
  meaning.SetSQLText(QStringLiteral("select length('a\\n') L, count(*) N from dual where null = null"));
  meaning.Open();
  EXPECT_EQ(meaning.FieldByName(QStringLiteral("L")).AsInteger(), 3);
  EXPECT_EQ(meaning.FieldByName(QStringLiteral("N")).AsInteger(), 0);
}

}  // namespace
