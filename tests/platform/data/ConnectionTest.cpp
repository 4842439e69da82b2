/*
 * Runs connections and queries against SQLite files in temporary folders, covering automatic
 * connect, statement reuse, field types, parameters, errors, transactions and role statements. The
 * fixture installs a profile that tells the dialect which schema names to map, creates and fills
 * one table, then closes the connection, so its tests start disconnected. The profile is shared
 * state outside any one connection, so it is set before connecting and replaced by an empty one at
 * the end. Statements use Oracle's forms and must come out valid for SQLite; two of the connection
 * failure cases name a PostgreSQL server instead.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSetProvider.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

// A fresh database file per test, with the host catalog names the dialect maps.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("test.db");
    DialectCatalog catalog;
    // With the schema listed, NORVA.LOTE in a statement means the table NORVA__LOTE created below.
    catalog.schemas = {"NORVA"};
    SqliteConnection::Profile profile;
    profile.catalog = catalog;
    // Must come before the first ExecSQL, which opens the connection by itself.
    SqliteConnection::InstallProfile(profile);
    conn.SetParam("Database", path);
    conn.SetParam("OpenMode", "Create");
    conn.SetParam("User_Name", "operador");
    conn.MapRules = standardMapRules();
    conn.ExecSQL(
        "create table NORVA__LOTE (ID NUMBER(10,0) primary key, SEQ NUMBER(4,0), PESO NUMBER(15,3), "
        "NOME VARCHAR2(60), DATA DATE, FOTO BLOB)");
    conn.ExecSQL("insert into NORVA.LOTE values (1, 12, 450.5, 'Boi ''Bravo''', '2024-03-01 08:15:00', null)");
    conn.ExecSQL("insert into NORVA.LOTE values (2, 7, null, null, null, null)");
    // Leaves the tests a closed connection. This first connect still counts in ConnectCount.
    conn.Close();
  }
  void TearDown() override { SqliteConnection::InstallProfile({}); }

  // Declared before the connection so that it is destroyed after it: the database file is closed
  // before its folder is removed.
  QTemporaryDir dir;
  QString path;
  Connection conn;
};

TEST_F(ConnectionTest, AfterConnectRunsOncePerPhysicalConnectAndStatementsAutoConnect) {
  int calls = 0;
  conn.AfterConnect = [&](Connection& c) {
    ++calls;
    Query q(&c);
    q.SetSQLText("select count(*) from NORVA.LOTE");
    q.Open();  // statements run inside the event without reconnecting
  };
  Query q(&conn);
  q.SetSQLText("select ID from NORVA.LOTE order by ID");
  q.Open();  // connection closed: opened automatically
  EXPECT_TRUE(conn.Connected());
  EXPECT_EQ(calls, 1);
  // Neither reopening the query nor opening a connection that is already open makes a new physical
  // connect, so the event does not run again.
  q.Open();
  conn.Open();
  EXPECT_EQ(calls, 1);
  conn.Close();
  // Changes no data; it only needs the connection, which is opened again and raises the event a
  // second time.
  conn.ExecSQL("update NORVA.LOTE set SEQ = SEQ");
  EXPECT_EQ(calls, 2);
}

// Statements alive on the connection's handle, with how often each ran.
std::vector<int> liveStatementRuns(Connection& c) {
  std::vector<int> runs;
  // Connects if the connection is closed, so after a Close this looks at a new handle. The cast
  // holds only for a SQLite connection.
  sqlite3* db = static_cast<SqliteConnection&>(c.EnsureConnected()).Handle();
  // Passing null starts at the handle's first statement; passing a statement gives the one after
  // it. The final 0 in the status call reads the run counter without resetting it.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
    runs.push_back(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0));
  return runs;
}

TEST_F(ConnectionTest, ShortLivedQueriesOfOneTextReuseOnePreparedStatement) {
  const QString text = "select SEQ from NORVA.LOTE where ID = :ID";
  for (int id : {1, 2, 1}) {
    Query q(&conn);
    q.SetSQLText(text);
    q.ParamByName("ID").SetAsInteger(id);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), id == 1 ? "12" : "7");
  }
  // Three queries, one after another, left a single statement that ran three times: each query
  // gave it back when destroyed and the next one took it.
  EXPECT_EQ(liveStatementRuns(conn), std::vector<int>{3});

  // Two open at once: the second prepares its own; both give their rows.
  Query a(&conn), b(&conn);
  for (Query* q : {&a, &b}) {
    q->SetSQLText(text);
    q->ParamByName("ID").SetAsInteger(q == &a ? 1 : 2);
    q->Open();
  }
  EXPECT_EQ(a.Fields(0).AsString(), "12");
  EXPECT_EQ(b.Fields(0).AsString(), "7");
  // One statement cannot serve two open queries, as each needs its own parameter values and rows;
  // the kept one went to one query and a second was prepared.
  EXPECT_EQ(liveStatementRuns(conn).size(), 2u);

  // A closed connection keeps nothing: the next session prepares afresh.
  a.SetSQLText("select 1 from dual");
  conn.Close();
  // The call itself reconnects, so the empty list shows that the new handle starts with no
  // statements.
  EXPECT_TRUE(liveStatementRuns(conn).empty());
  Query c(&conn);
  c.SetSQLText(text);
  c.ParamByName("ID").SetAsInteger(2);
  c.Open();
  EXPECT_EQ(c.Fields(0).AsString(), "7");
  // A count of 1 shows a newly prepared statement; the runs of the earlier session are gone.
  EXPECT_EQ(liveStatementRuns(conn), std::vector<int>{1});
}

TEST_F(ConnectionTest, FailingAfterConnectLeavesTheConnectionClosedAndRaises) {
  // The database itself opens without trouble; the statement in the event is what fails. The
  // connection must then be closed again, or later statements would run on a session whose set-up
  // never finished.
  conn.AfterConnect = [](Connection& c) { c.ExecSQL("BEGIN NORVA.NO_SUCH_PROC; END;"); };
  EXPECT_THROW(conn.Open(), StatementError);
  EXPECT_FALSE(conn.Connected());
  Query q(&conn);
  q.SetSQLText("select 1 from dual");
  EXPECT_THROW(q.Open(), StatementError) << "auto-connect raises the same failure";
  EXPECT_FALSE(conn.Connected());
  EXPECT_FALSE(q.Active());
}

TEST_F(ConnectionTest, ChangingAParameterClosesTheConnectionAndItsQueries) {
  Query q(&conn);
  q.SetSQLText("select ID from NORVA.LOTE");
  q.Open();
  ASSERT_TRUE(q.Active());
  conn.SetParam("User_Name", "operador");  // same value: nothing happens
  EXPECT_TRUE(q.Active());
  // A changed value closes the connection and the query on it. Parameter names match in any case,
  // as the lookup below shows.
  conn.SetParam("DEFAULT COMPANY", "15");
  EXPECT_FALSE(conn.Connected());
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(conn.Params().Value("default company"), "15");
  q.Open();
  EXPECT_EQ(conn.ConnectCount(), 3);  // set-up, first open, reopen
}

TEST_F(ConnectionTest, FieldsFollowDeclaredTypesAndMapRules) {
  Query q(&conn);
  q.SetSQLText(
      "select ID, SEQ, PESO, NOME, DATA, FOTO, SEQ * 2 DOBRO, PESO * 2 PESO2, 'x' || NOME ROTULO from NORVA.LOTE order "
      "by ID");
  q.Open();
  struct Expect {
    const char* field;
    DataType type;
  };
  // The first six columns carry a declared type: NUMBER(4,0) gives Int16, while NUMBER(10,0) and
  // NUMBER(15,3) give BCD. SQLite reports no declared type for an expression, so the last three
  // follow their results: 24 is whole, 901.0 is real and the third is text.
  const Expect expected[] = {
      {"ID", DataType::BCD},          {"SEQ", DataType::Int16},          {"PESO", DataType::BCD},
      {"NOME", DataType::WideString}, {"DATA", DataType::DateTimeStamp}, {"FOTO", DataType::Blob},
      {"DOBRO", DataType::FmtBCD},    {"PESO2", DataType::Double},       {"ROTULO", DataType::WideString}};
  for (const auto& e : expected)
    EXPECT_EQ(dataTypeName(q.FieldByName(e.field).GetDataType()).toStdString(), dataTypeName(e.type).toStdString())
        << e.field;
  EXPECT_EQ(q.FieldByName("nome").AsString(), "Boi 'Bravo'");
  EXPECT_DOUBLE_EQ(q.FieldByName("DATA").AsDateTime(), DateTimeConv::encode(QDate(2024, 3, 1), QTime(8, 15)));
  EXPECT_EQ(q.FieldByName("SEQ").AsValue().kind(), Value::Kind::Integer);
  q.Next();
  EXPECT_TRUE(q.FieldByName("PESO").IsNull());
  // Row 2 has a null NOME, and joining text to null gives null.
  EXPECT_TRUE(q.FieldByName("ROTULO").IsNull());

  // max(DATA) is an expression, so nothing in the result says that it is a date; the field
  // declared under that name does. It comes out as DateTimeStamp, the type a DATE column gets
  // under the map rules.
  q.DeclareField("maior", ColumnType{DataType::DateTime, 0, 0, 0});
  q.SetSQLText("select max(DATA) MAIOR from NORVA.LOTE");
  q.Open();
  EXPECT_EQ(q.FieldByName("MAIOR").GetDataType(), DataType::DateTimeStamp);
}

TEST_F(ConnectionTest, ParametersBindByTypeOneValuePerName) {
  Query q(&conn);
  // Holds two parameters: the two spellings of data_abate are one name, and neither ':id' inside
  // the literal nor :ignored in the comment counts.
  q.SetSQL({"select ID from NORVA.LOTE", "where DATA = :data_abate or (:DATA_ABATE is null and ID = :Id)",
            "  and ':id' <> NOME -- :ignored"});
  ASSERT_EQ(q.ParamCount(), 2);
  q.ParamByName("DATA_ABATE").SetAsDateTime(DateTimeConv::encode(QDate(2024, 3, 1), QTime(8, 15)));
  q.ParamByName("id").SetAsFloat(2);
  q.Open();
  // The date matches row 1. The second branch would pick row 2, but it needs a null date and stays
  // off.
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);

  // Clear binds null rather than leaving the parameter unbound, so the "is null" branch now
  // applies and selects row 2.
  q.ParamByName("data_abate").Clear();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0) << "row 2 has a null NOME, so the literal comparison drops it";

  Query u(&conn);
  u.SetSQLText("update NORVA.LOTE set NOME = :nome where ID = :id");
  u.ParamByName("id").SetAsInteger(2);
  u.ParamByName("nome").SetAsString("");
  EXPECT_EQ(u.ExecSQL(), 1);
  Query check(&conn);
  check.SetSQLText("select count(*) N from NORVA.LOTE where NOME is null");
  check.Open();
  // Row 2 had a null NOME from the start, so the count stays at 1 only if the empty text was
  // stored as null too.
  EXPECT_EQ(check.FieldByName("N").AsInteger(), 1) << "empty text binds as null";
}

TEST_F(ConnectionTest, UnboundParameterIsAnErrorNamingIt) {
  Query q(&conn);
  q.SetSQLText("select ID from NORVA.LOTE where ID = :id and SEQ = :P_LISTAR_GTA_SERIE");
  q.ParamByName("id").SetAsInteger(1);
  // Caught by hand instead of with EXPECT_THROW because the message has to name the parameter that
  // was left out.
  try {
    q.Open();
    FAIL() << "expected an error";
  } catch (const UsageError& e) {
    EXPECT_TRUE(e.message().contains("P_LISTAR_GTA_SERIE")) << e.message().toStdString();
  }
  q.ParamByName("p_listar_gta_serie").SetDataType(DataType::Double);  // typed, no value: null
  q.Open();
  // Comparing SEQ with null is never true, so the statement runs and finds nothing.
  EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(ConnectionTest, StatementErrorsCarryStatementCodeAndPosition) {
  Query q(&conn);
  q.SetSQL({"select ID", "  from NORVA.LOTE", "  where NO_SUCH_COLUMN = 1"});
  try {
    q.Open();
    FAIL() << "expected an error";
  } catch (const StatementError& e) {
    EXPECT_NE(e.driverCode(), 0);
    EXPECT_TRUE(e.statement().contains("NO_SUCH_COLUMN"));
    // The position is a zero-based offset into the text as the caller wrote it, not into the
    // translated text; the line number in the message counts from 1.
    EXPECT_EQ(e.position(), q.SQLText().indexOf("NO_SUCH_COLUMN"));
    EXPECT_TRUE(e.message().contains("line 3")) << e.message().toStdString();
  }
  // The fixture's profile has no role functions, so this must fail. The error still quotes the
  // statement, with the password replaced by asterisks.
  q.SetSQLText("SET ROLE NORVA_USER IDENTIFIED BY TOPSECRET1");
  try {
    q.ExecSQL();
    FAIL() << "expected an error: no role function here";
  } catch (const StatementError& e) {
    EXPECT_FALSE(QString::fromUtf8(e.what()).contains("TOPSECRET1"));
    EXPECT_TRUE(e.statement().contains("***"));
  }
}

TEST_F(ConnectionTest, ConnectionFailuresAreConnectionErrors) {
  struct Case {
    QString database;
    QString mustContain;
  };
  // The form of the Database value picks the engine: a postgresql URL or a list of key=value pairs
  // goes to PostgreSQL, other text is a file path. The two server cases use local port 1, where no
  // server is expected to listen.
  const Case cases[] = {
      {dir.filePath("missing.db"), "Cannot open database"},
      {"", "Database parameter is empty"},
      {"postgresql://user@127.0.0.1:1/erp", "Cannot connect to the PostgreSQL server"},
      {"host=127.0.0.1 port=1 dbname=erp user=x password=segredo", "Cannot connect to the PostgreSQL server"},
  };
  for (const auto& c : cases) {
    Connection other;
    other.SetParam("Database", c.database);
    try {
      other.Open();
      ADD_FAILURE() << c.database.toStdString();
    } catch (const ConnectionError& e) {
      EXPECT_TRUE(e.message().contains(c.mustContain)) << e.message().toStdString();
      // The last case carries a password in its connection text, which must not reach the message.
      EXPECT_FALSE(e.message().contains("segredo"));
    }
    EXPECT_FALSE(other.Connected());
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.db"))) << "a missing file is never created";
  QFile junk(dir.filePath("junk.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // SQLite opens a file without reading it and finds out that it is no database only on first
  // access. Open must therefore touch the file itself, or this error would surface at a later
  // statement.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  Connection bad;
  bad.SetParam("Database", junk.fileName());
  EXPECT_THROW(bad.Open(), ConnectionError);
}

TEST_F(ConnectionTest, TransactionsCommitPerStatementUnlessExplicit) {
  // A second connection to the same file sees only committed rows, so it can tell what the first
  // one really stored.
  Connection other;
  other.SetParam("Database", path);
  conn.StartTransaction();
  conn.ExecSQL("insert into NORVA.LOTE (ID) values (3)");
  conn.Rollback();
  conn.ExecSQL("insert into NORVA.LOTE (ID) values (4)");  // committed on its own
  Query q(&other);
  q.SetSQLText("select ID from NORVA.LOTE where ID > 2");
  q.Open();
  // ID 3 was rolled back and ID 4 was committed without an explicit transaction, so just one row
  // has an ID above 2.
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 4);
  // No transaction is open at this point, and Commit without one is a usage error.
  EXPECT_THROW(conn.Commit(), UsageError);
}

TEST_F(ConnectionTest, ClientDataSetReadsThroughTheProviderChain) {
  Query q(&conn);
  q.SetSQLText("select ID, SEQ from NORVA.LOTE");
  DataSetProvider dsp;
  dsp.SetDataSet(&q);
  ClientDataSet cds;
  cds.SetProvider(&dsp);
  cds.SetIndexFieldNames("SEQ");
  cds.Open();
  // The provider opened the query to fetch the rows and closed it again; the client set keeps its
  // own copy.
  EXPECT_FALSE(q.Active());
  ASSERT_EQ(cds.RecordCount(), 2);
  // SEQ is 12 for ID 1 and 7 for ID 2, so sorting by SEQ puts ID 2 first.
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(cds.FieldByName("SEQ").GetDataType(), DataType::Int16);
  conn.SetParam("DEFAULT COMPANY", "1");  // closes queries on the connection, not the client row set
  EXPECT_TRUE(cds.Active());
}

// The dialect's output must be valid for the engine, not only look right.
// The role statements are the profile's to carry out: without its role
// functions they fail naming what is missing; with them, each function gets
// the role and the password (or none), and its refusal is the statement's error.
TEST_F(ConnectionTest, RoleStatementsRunThroughTheProfilesRoleFunctions) {
  struct Missing {
    const char* sql;
    const char* error;
  };
  const Missing missing[] = {
      {"SET ROLE NORVA_USER IDENTIFIED BY S3CRET9",
       "SET ROLE cannot run: the connection profile supplies no role function roles.setRole (engine function "
       "ORA_SET_ROLE)"},
      {"CREATE ROLE NORVA_USER IDENTIFIED BY S3CRET9",
       "CREATE ROLE cannot run: the connection profile supplies no role function roles.createRole (engine function "
       "ORA_CREATE_ROLE)"},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.sql);
    try {
      conn.ExecSQL(m.sql);
      ADD_FAILURE() << "ran without a role function";
    } catch (const StatementError& e) {
      // Compared in full because the text must name both the profile member to fill in and the
      // engine function that is absent.
      EXPECT_EQ(e.driverMessage().toStdString(), m.error);
      EXPECT_TRUE(e.statement().contains(QStringLiteral("ROLE NORVA_USER IDENTIFIED BY"))) << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(QStringLiteral("S3CRET9"))) << "the password stays masked";
    }
  }

  QStringList calls;
  // Builds a role function that logs its label, role and password, and refuses the password
  // "wrong" by throwing. The label is captured by value since the parameter is gone once the outer
  // lambda returns.
  const auto record = [&calls](const char* what) {
    return [&calls, what](sqlite3* db, const QString& role, const std::optional<QString>& password) {
      EXPECT_NE(db, nullptr);
      calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), role, password.value_or(QStringLiteral("<none>")));
      if (password == QStringLiteral("wrong"))
        throw DataError(QStringLiteral("invalid password for role '%1'").arg(role));
    };
  };
  SqliteConnection::Profile profile;
  profile.roles.setRole = record("set");
  profile.roles.createRole = record("create");
  SqliteConnection::InstallProfile(profile);
  // The open connection was made under the earlier profile; closing it makes the next statement
  // connect under the new one.
  conn.Close();
  conn.ExecSQL("CREATE ROLE app IDENTIFIED BY \"pa'ss\"");
  conn.ExecSQL("SET ROLE \"App\" IDENTIFIED BY s3");
  conn.ExecSQL("SET ROLE NONE");
  // An unquoted role name is folded to upper case (app becomes APP) and a quoted one keeps its
  // case (App). The doubled-quoted password arrives without its quotes and with its apostrophe
  // whole; NONE comes with no password at all.
  EXPECT_EQ(calls, QStringList({"create APP pa'ss", "set App s3", "set NONE <none>"}));
  try {
    conn.ExecSQL("SET ROLE APP IDENTIFIED BY wrong");
    ADD_FAILURE() << "the refusal was lost";
  } catch (const StatementError& e) {
    // The function throws a plain DataError, which reaches the caller as a StatementError with the
    // same text as its driver message.
    EXPECT_EQ(e.driverMessage().toStdString(), "invalid password for role 'APP'");
  }
}

TEST(OracleOnSqlite, TranslatedStatementsRunEndToEnd) {
  QTemporaryDir dir;
  // Static because the SQLite callback below is a plain function pointer: its lambda cannot
  // capture, but it can use a static. The reset on the next line keeps the count right if the test
  // is run again in one process.
  static int nlsCalls = 0;
  nlsCalls = 0;
  DialectCatalog catalog;
  catalog.schemas = {"NORVA", "NORVA_FIN"};
  // A listed routine is mapped like a table name: NORVA.PKG_NORVA.GET_EMPRESA is called as
  // NORVA__PKG_NORVA__GET_EMPRESA, the name registered below.
  catalog.routines = {"NORVA.SET_NLS_PARAMETERS", "NORVA.PKG_NORVA.GET_EMPRESA"};
  SqliteConnection::Profile profile;
  profile.catalog = catalog;
  // SQLite functions belong to one handle, so they are registered on the handle passed in rather
  // than once for the whole process.
  profile.setup = [](sqlite3* db, const ConnectionParams&) {
    sqlite3_create_function_v2(
        db, "NORVA__SET_NLS_PARAMETERS", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
          ++nlsCalls;
          sqlite3_result_null(ctx);
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "NORVA__PKG_NORVA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 7); }, nullptr, nullptr, nullptr);
  };
  SqliteConnection::InstallProfile(profile);
  Connection conn;
  conn.SetParam("Database", dir.filePath("e2e.db"));
  conn.SetParam("OpenMode", "Create");
  conn.SetParam("User_Name", "operador");
  conn.MapRules = standardMapRules();
  conn.ExecSQL("create table NORVA_FIN__CEP (CEP VARCHAR2(8), CODIGO_CIDADE NUMBER(10))");
  conn.ExecSQL("create table NORVA_FIN__CIDADE (ID_CIDADE NUMBER(10), DESCRICAO VARCHAR2(60), UF VARCHAR2(2))");
  conn.ExecSQL("insert into NORVA_FIN.CEP values ('78000000', 1)");
  conn.ExecSQL("insert into NORVA_FIN.CIDADE values (1, 'Cuiabá', 'MT')");

  conn.ExecSQL("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(nlsCalls, 1);

  struct Case {
    const char* sql;
    const char* expected;  // first column of the single row, as text
  };
  // Some cases differ between the engines. Oracle treats a substr start of 0 as 1, giving "ab",
  // where SQLite's own substr would give "a". The user function returns the User_Name parameter in
  // upper case, and round(2.5) goes away from zero to 3.
  const Case cases[] = {
      {"select CIDADE.DESCRICAO || '-' || CIDADE.UF from NORVA_FIN.CEP join NORVA_FIN.CIDADE on CIDADE.ID_CIDADE = "
       "CEP.CODIGO_CIDADE",
       "Cuiabá-MT"},
      {"select NORVA_FIN.CEP.CEP from NORVA_FIN.CEP", "78000000"},
      {"select trim(user) from dual", "OPERADOR"},
      {"select NORVA.PKG_NORVA.GET_EMPRESA from dual", "7"},
      {"select to_char(to_date('15/03/2024 08:15', 'dd/mm/yyyy hh24:mi'), 'YYYY-MM-DD HH24:MI:SS') from dual",
       "2024-03-15 08:15:00"},
      {"select round(5 / 2.0) from dual", "3"},
      {"select nvl(substr('abc', 0, 2), 'x') from dual", "ab"},
      {"select count(*) from (select 1 from dual minus select 2 from dual)", "1"},
  };
  for (const auto& c : cases) {
    Query q(&conn);
    q.SetSQLText(QString::fromUtf8(c.sql));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1) << c.sql;
    EXPECT_EQ(q.Fields(0).AsString().toStdString(), c.expected) << c.sql;
  }
  // Oracle lets DELETE omit FROM, which SQLite requires. The result is the number of rows removed.
  EXPECT_EQ(conn.ExecSQL("delete NORVA_FIN.CEP where CEP.CEP = '78000000'"), 1);
  // This test does not use the fixture, so it has to clear the shared profile itself.
  SqliteConnection::InstallProfile({});
}

}  // namespace
