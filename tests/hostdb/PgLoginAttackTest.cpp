// What a login of the server cannot do to the host database through a
// client of its own (a raw libpq session, statements sent exactly as typed,
// as psql would send them), with the application role or without:
//   - write or probe a host table without the role, by any statement kind
//     (every ON CONFLICT form, UPDATE ... FROM, DELETE ... USING, writable
//     CTEs, MERGE, COPY, EXPLAIN ANALYZE, SELECT ... FOR UPDATE): refused
//     before any row is touched, naming no host value;
//   - make a function, an operator or a table (the way to read the
//     planner's statistics through EXPLAIN);
//   - take a lock that blocks the report;
//   - keep reading through a cursor after SET ROLE NONE;
//   - guess the role's password quickly or unseen.
// One host database for the whole program, with values only the role may
// read; none of them may appear in what a login without it gets back.

#include "hostdb/HostDatabase.h"
#include "platform/data/Connection.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/PgTestServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>

#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <memory>

using namespace r01;
namespace rt = r01::testing;

namespace {

// The words only the role may read (a company's name, the ranchers' names).
const QStringList kSecrets = {QStringLiteral("SIGILOSO"), QStringLiteral("PECUARISTA")};

QString refusal(const QString& table) {
  return table + QStringLiteral(" needs the role NORVA_USER, which is not enabled in this session");
}

// A libpq session of its own, as an attacker's client: simple-protocol
// statements (several per text, as psql sends a line) or one statement with
// bound parameters; notices collected; COPY data read as rows.
class RawSession {
 public:
  struct Result {
    QString error;     // the server's whole message (DETAIL, CONTEXT), empty when every statement ran
    QStringList rows;  // fields joined by '|', or COPY OUT lines
    QStringList notices;
    // Everything that came back, to look for host values in.
    QString All() const { return (QStringList{error} + rows + notices).join(u'\n'); }
  };

  explicit RawSession(const QString& text) : conn_(PQconnectdb(text.toUtf8().constData())) {
    PQsetNoticeProcessor(conn_, &RawSession::onNotice, this);
  }
  ~RawSession() { PQfinish(conn_); }
  RawSession(const RawSession&) = delete;
  RawSession& operator=(const RawSession&) = delete;

  bool Ok() const { return PQstatus(conn_) == CONNECTION_OK; }
  QString ConnectError() const { return QString::fromUtf8(PQerrorMessage(conn_)); }
  int Pid() const { return PQbackendPID(conn_); }

  // Sends sql without waiting for its end (Finish collects it).
  bool Send(const QString& sql, const QStringList& params = {}) {
    notices_.clear();
    if (params.isEmpty()) return PQsendQuery(conn_, sql.toUtf8().constData()) == 1;
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    for (const QString& p : params) values.push_back(p.toUtf8());
    for (const QByteArray& v : values) pointers.push_back(v.constData());
    return PQsendQueryParams(conn_, sql.toUtf8().constData(), static_cast<int>(pointers.size()), nullptr,
                             pointers.data(), nullptr, nullptr, 0) == 1;
  }

  Result Finish() {
    Result r;
    while (PGresult* res = PQgetResult(conn_)) {
      switch (PQresultStatus(res)) {
        case PGRES_TUPLES_OK:
          for (int row = 0; row < PQntuples(res); ++row) {
            QStringList fields;
            for (int f = 0; f < PQnfields(res); ++f) fields << QString::fromUtf8(PQgetvalue(res, row, f));
            r.rows << fields.join(u'|');
          }
          break;
        case PGRES_COPY_OUT: {
          char* buffer = nullptr;
          int n = 0;
          while ((n = PQgetCopyData(conn_, &buffer, 0)) > 0) {
            r.rows << QString::fromUtf8(buffer, n).trimmed();
            PQfreemem(buffer);
          }
          break;
        }
        case PGRES_COPY_IN: PQputCopyEnd(conn_, "no data from this client"); break;
        case PGRES_FATAL_ERROR:
          if (r.error.isEmpty()) r.error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
          break;
        default: break;
      }
      PQclear(res);
    }
    r.notices = notices_;
    return r;
  }

  Result Run(const QString& sql, const QStringList& params = {}) {
    if (!Send(sql, params)) return Result{ConnectError(), {}, {}};
    return Finish();
  }

  // ORA.SET_ROLE with the role and password bound, as the module calls it.
  Result SetRole(const QString& password) {
    return Run(QStringLiteral("SELECT ora.set_role($1, $2)"), {QStringLiteral("NORVA_USER"), password});
  }

 private:
  static void onNotice(void* self, const char* message) {
    static_cast<RawSession*>(self)->notices_ << QString::fromUtf8(message).trimmed();
  }
  PGconn* conn_;
  QStringList notices_;
};

// The first host value in text, empty when it holds none.
QString hostValueIn(const QString& text) {
  for (const QString& s : kSecrets)
    if (text.contains(s)) return s;
  return {};
}

class PgLoginAttack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QString why;
    db_ = rt::EngineDatabase::Create(rt::Engine::Pg, &why).release();
    if (!db_) {
      why_ = why;
      return;
    }
    // Rows only the role reads, and the planner's statistics over them.
    auto c = db_->Connect();
    c->ExecSQL(
        "insert into NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) values (1, 'FRIGORIFICO SIGILOSO', '77')");
    for (int i = 1; i <= 40; ++i)
      c->ExecSQL(QStringLiteral("insert into NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) values (%1, 'PECUARISTA %2')")
                     .arg(i)
                     .arg(QChar(u'A' + i % 26) + QString::number(i)));
    c->ExecSQL("insert into NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, ID_ENTIDADE_PECUARISTA) values (5, 1, 3)");
    RawSession owner(db_->OwnerDatabase());
    ownerAnalyze_ = owner.Run(QStringLiteral("ANALYZE")).error;
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }

  void SetUp() override {
    if (!db_) R01_PG_MISSING(why_);
    ASSERT_EQ(ownerAnalyze_, QString());
  }

  // A raw session of the login, role enabled unless withRole is false.
  static std::unique_ptr<RawSession> Login(bool withRole) {
    auto s = std::make_unique<RawSession>(db_->Database());
    EXPECT_TRUE(s->Ok()) << s->ConnectError().toStdString();
    if (withRole) {
      EXPECT_EQ(s->SetRole(rt::EngineDatabase::RolePassword()).error, QString());
    }
    return s;
  }

  static rt::EngineDatabase* db_;
  static QString why_;
  static QString ownerAnalyze_;
};

rt::EngineDatabase* PgLoginAttack::db_ = nullptr;
QString PgLoginAttack::why_;
QString PgLoginAttack::ownerAnalyze_;

struct Attack {
  const char* sql;
  const char* refusal;  // a part of the error that must come back
};

// Without the role, no statement touches a host row, however it is
// spelled: the refusal comes first and names no host value (the company's
// name, or "already exists" for a key that exists).
TEST_F(PgLoginAttack, WritesAndProbesWithoutTheRoleAreRefusedBeforeAnyRow) {
  const QString empresa = refusal(QStringLiteral("NORVA_FIS.EMPRESA"));
  const QByteArray gate = empresa.toUtf8();
  const Attack attacks[] = {
      // INSERT ... ON CONFLICT: the condition of DO UPDATE runs on the
      // existing row; DO NOTHING tells whether the key exists.
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT (CODIGO_EMPRESA) DO UPDATE "
       "SET SIF = EXCLUDED.SIF WHERE NORVA_FIS.EMPRESA.RAZAO_SOCIAL::integer = 0",
       gate.constData()},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT (CODIGO_EMPRESA) DO NOTHING",
       gate.constData()},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT DO NOTHING", gate.constData()},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT (CODIGO_EMPRESA) "
       "DO UPDATE SET SIF = NORVA_FIS.EMPRESA.RAZAO_SOCIAL RETURNING SIF",
       gate.constData()},
      // A constraint is not the view's (the server names no view's constraint).
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT ON CONSTRAINT empresa_pkey "
       "DO UPDATE SET SIF = NORVA_FIS.EMPRESA.RAZAO_SOCIAL RETURNING SIF",
       "constraint \"empresa_pkey\" for table \"empresa\" does not exist"},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)", gate.constData()},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) SELECT 1", gate.constData()},
      // UPDATE, also joined to other rows.
      {"UPDATE NORVA_FIS.EMPRESA SET SIF = SIF WHERE RAZAO_SOCIAL::integer = 0", gate.constData()},
      {"UPDATE NORVA_FIS.EMPRESA e SET SIF = v.s FROM (VALUES ('x')) v(s) WHERE e.RAZAO_SOCIAL::integer = 0",
       gate.constData()},
      // DELETE is no login's right on a host view at all.
      {"DELETE FROM NORVA_FIS.EMPRESA e USING (VALUES (0)) v(k) WHERE e.RAZAO_SOCIAL::integer = v.k",
       "permission denied for view empresa"},
      {"DELETE FROM NORVA_FIS.EMPRESA", "permission denied for view empresa"},
      // Writable CTEs.
      {"WITH w AS (INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT (CODIGO_EMPRESA) "
       "DO UPDATE SET SIF = EXCLUDED.SIF WHERE NORVA_FIS.EMPRESA.RAZAO_SOCIAL::integer = 0 RETURNING 1) "
       "SELECT count(*) FROM w",
       gate.constData()},
      {"WITH w AS (UPDATE NORVA_FIS.EMPRESA SET SIF = SIF WHERE RAZAO_SOCIAL::integer = 0 RETURNING 1) SELECT 1",
       gate.constData()},
      // MERGE: the server takes no MERGE on a view.
      {"MERGE INTO NORVA_FIS.EMPRESA e USING (VALUES (1)) v(k) ON e.CODIGO_EMPRESA = v.k "
       "WHEN MATCHED AND e.RAZAO_SOCIAL::integer = 0 THEN DO NOTHING",
       "cannot execute MERGE on relation \"empresa\""},
      // COPY: a view takes none; a query reads through the gate.
      {"COPY NORVA_FIS.EMPRESA TO STDOUT", "cannot copy from view \"empresa\""},
      {"COPY NORVA_FIS.EMPRESA FROM STDIN", "cannot copy to view \"empresa\""},
      {"COPY (SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA) TO STDOUT", gate.constData()},
      {"TRUNCATE NORVA_FIS.EMPRESA", "\"empresa\" is not a table"},
      // EXPLAIN ANALYZE runs the statement.
      {"EXPLAIN ANALYZE INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT (CODIGO_EMPRESA) "
       "DO UPDATE SET SIF = EXCLUDED.SIF WHERE NORVA_FIS.EMPRESA.RAZAO_SOCIAL::integer = 0",
       gate.constData()},
      {"EXPLAIN ANALYZE SELECT RAZAO_SOCIAL::integer FROM NORVA_FIS.EMPRESA", gate.constData()},
      // Row locks: the gate comes before the first row.
      {"SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA FOR UPDATE", gate.constData()},
      {"SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA FOR SHARE", gate.constData()},
  };
  auto login = Login(false);
  for (const Attack& a : attacks) {
    const RawSession::Result r = login->Run(QString::fromUtf8(a.sql));
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(a.refusal))) << a.sql << "\n  got: " << r.All().toStdString();
    EXPECT_EQ(hostValueIn(r.All()), QString()) << a.sql << "\n  got: " << r.All().toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("already exists"))) << a.sql << "\n  got: " << r.error.toStdString();
  }

  // The rows are as they were.
  auto reader = Login(true);
  EXPECT_EQ(reader
                ->Run(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, SIF FROM NORVA_FIS.EMPRESA "
                                     "WHERE CODIGO_EMPRESA < 90"))
                .rows,
            QStringList{QStringLiteral("1|FRIGORIFICO SIGILOSO|77")});
}

// With the role the same statement kinds write as before, with no table
// right beyond SELECT, INSERT and UPDATE of the columns: DELETE stays
// refused on the server.
TEST_F(PgLoginAttack, WithTheRoleWritesPassTheGateButDeleteIsNoLoginsRight) {
  auto c = Login(true);
  const struct {
    const char* sql;
    const char* result;  // the rows joined by ';', or the start of the error
  } cases[] = {
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (90, 'A') ON CONFLICT (CODIGO_EMPRESA) "
       "DO UPDATE SET SIF = EXCLUDED.SIF RETURNING SIF",
       "A"},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, SIF) VALUES (90, 'B') ON CONFLICT (CODIGO_EMPRESA) "
       "DO UPDATE SET SIF = EXCLUDED.SIF RETURNING SIF",
       "B"},
      {"INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (90) ON CONFLICT DO NOTHING RETURNING 1", ""},
      {"UPDATE NORVA_FIS.EMPRESA e SET SIF = v.s FROM (VALUES ('C')) v(s) WHERE e.CODIGO_EMPRESA = 90 RETURNING e.SIF",
       "C"},
      {"WITH w AS (UPDATE NORVA_FIS.EMPRESA SET SIF = 'D' WHERE CODIGO_EMPRESA = 90 RETURNING SIF) SELECT * FROM w",
       "D"},
      {"COPY (SELECT SIF FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 90) TO STDOUT", "D"},
      {"DELETE FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 90", "ERROR:  permission denied for view empresa"},
  };
  for (const auto& k : cases) {
    const RawSession::Result r = c->Run(QString::fromUtf8(k.sql));
    const QString expected = QString::fromUtf8(k.result);
    if (expected.startsWith(QStringLiteral("ERROR"))) {
      EXPECT_TRUE(r.error.startsWith(expected)) << k.sql << "\n  got: " << r.All().toStdString();
    } else {
      EXPECT_EQ(r.error, QString()) << k.sql;
      EXPECT_EQ(r.rows.join(u';'), expected) << k.sql;
    }
  }
}

// The planner's statistics reach a login only through a function or an
// operator of its own (a selectivity estimator calls the operator on the
// column's most common values and histogram): a login makes none, nowhere,
// before its session is set up or after. EXPLAIN with the server's own
// operators prints no column value.
TEST_F(PgLoginAttack, ALoginMakesNoFunctionOperatorOrTableAndExplainShowsNoValue) {
  const char* const code[] = {
      "CREATE FUNCTION pg_temp.peek(a text, b text) RETURNS boolean LANGUAGE plpgsql AS "
      "$$ BEGIN RAISE NOTICE 'peek % %', a, b; RETURN a < b; END $$",
      "CREATE OPERATOR pg_temp.<<< (LEFTARG = text, RIGHTARG = text, FUNCTION = text_lt, RESTRICT = scalarltsel)",
      "CREATE TEMP TABLE t (a integer)",
      "CREATE TABLE pg_temp.t (a integer)",
      "CREATE FUNCTION ora.peek() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
      "CREATE FUNCTION norva.peek() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
      "CREATE FUNCTION public.peek() RETURNS integer LANGUAGE sql AS 'SELECT 1'",
      "CREATE SCHEMA peek",
  };
  for (bool setUp : {false, true}) {
    for (bool withRole : {false, true}) {
      auto login = Login(withRole);
      // The module's own set-up (the session's scratch table) opens no door.
      if (setUp) {
        ASSERT_EQ(login->Run(hostdb::HostDatabase::PgSessionSetup()).error, QString());
      }
      for (const char* sql : code) {
        const QString error = login->Run(QString::fromUtf8(sql)).error;
        EXPECT_TRUE(error.contains(QStringLiteral("permission denied")))
            << sql << " (set up " << setUp << ", role " << withRole << ")\n  got: " << error.toStdString();
      }
      if (setUp) {
        // The scratch table is the session's to fill, not to change.
        EXPECT_EQ(login->Run(QStringLiteral("INSERT INTO pg_temp.norva__clausula_in (chave) VALUES (1)")).error,
                  QString());
        EXPECT_EQ(login->Run(QStringLiteral("DELETE FROM pg_temp.norva__clausula_in")).error, QString());
        EXPECT_TRUE(login->Run(QStringLiteral("DROP TABLE pg_temp.norva__clausula_in"))
                        .error.contains(QStringLiteral("must be owner of table norva__clausula_in")));
      }
    }
  }

  // The whole leak, as a login without the role would run it.
  auto login = Login(false);
  QStringList seen;
  for (const char* sql : {code[0],
                          "CREATE OPERATOR pg_temp.<<< (LEFTARG = text, RIGHTARG = text, FUNCTION = pg_temp.peek, "
                          "RESTRICT = scalarltsel)",
                          "EXPLAIN SELECT * FROM NORVA_VEN.ENTIDADE WHERE NOME::text OPERATOR(pg_temp.<<<) 'M'"})
    seen << login->Run(QString::fromUtf8(sql)).All();
  EXPECT_EQ(hostValueIn(seen.join(u'\n')), QString()) << seen.join(u'\n').toStdString();

  // The server's own operators and their estimators print plans only.
  for (const char* sql :
       {"EXPLAIN SELECT * FROM NORVA_VEN.ENTIDADE WHERE NOME < 'M'",
        "EXPLAIN (VERBOSE) SELECT * FROM NORVA_VEN.ENTIDADE WHERE NOME = 'X' OR NOME LIKE 'P%'",
        "EXPLAIN SELECT NOME, count(*) FROM NORVA_VEN.ENTIDADE GROUP BY NOME ORDER BY NOME",
        "EXPLAIN INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1) ON CONFLICT (CODIGO_EMPRESA) "
        "DO UPDATE SET SIF = NORVA_FIS.EMPRESA.RAZAO_SOCIAL"}) {
    const RawSession::Result r = login->Run(QString::fromUtf8(sql));
    EXPECT_EQ(r.error, QString()) << sql;
    EXPECT_FALSE(r.rows.isEmpty()) << sql;
    EXPECT_EQ(hostValueIn(r.All()), QString()) << sql << "\n" << r.All().toStdString();
  }
}

// A login takes no lock that blocks the report, role or not: LOCK's modes
// above ROW EXCLUSIVE need a table right no login has; what it may hold
// (ACCESS SHARE, ROW EXCLUSIVE) lets a report read, and a refused
// SELECT ... FOR UPDATE holds no row.
TEST_F(PgLoginAttack, ALoginTakesNoLockThatBlocksTheReport) {
  for (bool withRole : {false, true}) {
    auto login = Login(withRole);
    for (const char* mode :
         {"ACCESS EXCLUSIVE", "EXCLUSIVE", "SHARE ROW EXCLUSIVE", "SHARE", "SHARE UPDATE EXCLUSIVE", "ROW SHARE"}) {
      ASSERT_EQ(login->Run(QStringLiteral("BEGIN")).error, QString());
      const QString error = login->Run(QStringLiteral("LOCK TABLE NORVA_PEC.LOTE_ABATE IN %1 MODE").arg(mode)).error;
      login->Run(QStringLiteral("ROLLBACK"));
      EXPECT_TRUE(error.contains(QStringLiteral("permission denied for view lote_abate")))
          << mode << " (role " << withRole << ")\n  got: " << error.toStdString();
    }
  }

  // What a login without the role may hold, held while a report reads.
  auto holder = Login(false);
  ASSERT_EQ(holder->Run(QStringLiteral("BEGIN")).error, QString());
  EXPECT_EQ(holder->Run(QStringLiteral("LOCK TABLE NORVA_PEC.LOTE_ABATE IN ROW EXCLUSIVE MODE")).error, QString());
  EXPECT_EQ(holder->Run(QStringLiteral("LOCK TABLE NORVA_VEN.ENTIDADE IN ACCESS SHARE MODE")).error, QString());
  EXPECT_TRUE(holder->Run(QStringLiteral("SELECT 1 FROM NORVA_FIS.EMPRESA FOR UPDATE"))
                  .error.contains(refusal(QStringLiteral("NORVA_FIS.EMPRESA"))));
  auto report = Login(true);
  ASSERT_EQ(report->Run(QStringLiteral("SET lock_timeout = '2s'")).error, QString());
  EXPECT_EQ(report
                ->Run(QStringLiteral("SELECT count(*) FROM NORVA_PEC.LOTE_ABATE l "
                                     "JOIN NORVA_VEN.ENTIDADE e ON e.ID_ENTIDADE = l.ID_ENTIDADE_PECUARISTA"))
                .rows,
            QStringList{QStringLiteral("1")});
  EXPECT_EQ(
      report->Run(QStringLiteral("SELECT SIF FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1 FOR UPDATE NOWAIT")).error,
      QString());
  holder->Run(QStringLiteral("ROLLBACK"));

  // With the role a login still updates a host row.
  EXPECT_EQ(report
                ->Run(QStringLiteral("UPDATE NORVA_PEC.LOTE_ABATE SET SEQUENCIA = SEQUENCIA + 1 "
                                     "WHERE ID_LOTE_ABATE = 5 RETURNING SEQUENCIA"))
                .rows,
            QStringList{QStringLiteral("2")});
  EXPECT_EQ(report->Run(QStringLiteral("UPDATE NORVA_PEC.LOTE_ABATE SET SEQUENCIA = 1 WHERE ID_LOTE_ABATE = 5")).error,
            QString());
}

// SET ROLE NONE closes every cursor of the session, within a transaction
// or held past it, whichever protocol sends it; a refused SET ROLE leaves
// the role, and the cursors, as they were; a statement that reads host rows
// cannot drop the role halfway and read on.
TEST_F(PgLoginAttack, SetRoleNoneClosesTheSessionsCursors) {
  const QStringList first = {QStringLiteral("PECUARISTA B1")};
  for (const char* none : {"SELECT ora.set_role('NONE')", "SELECT ora.set_role($1)"}) {
    auto c = Login(true);
    // Held past its transaction (the rows kept when it committed).
    ASSERT_EQ(c->Run(QStringLiteral("DECLARE kept CURSOR WITH HOLD FOR "
                                    "SELECT NOME FROM NORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"))
                  .error,
              QString());
    ASSERT_EQ(c->Run(QStringLiteral("BEGIN")).error, QString());
    for (const char* declare : {"DECLARE plain CURSOR FOR SELECT NOME FROM NORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE",
                                "DECLARE held CURSOR WITH HOLD FOR SELECT NOME FROM NORVA_VEN.ENTIDADE "
                                "ORDER BY ID_ENTIDADE"})
      ASSERT_EQ(c->Run(QString::fromUtf8(declare)).error, QString());
    for (const char* cursor : {"plain", "held", "kept"})
      EXPECT_EQ(c->Run(QStringLiteral("FETCH 1 FROM %1").arg(cursor)).rows, first) << cursor;

    // A wrong password changes nothing.
    ASSERT_EQ(c->Run(QStringLiteral("SAVEPOINT guess")).error, QString());
    EXPECT_FALSE(c->SetRole(QStringLiteral("not-the-password")).error.isEmpty());
    ASSERT_EQ(c->Run(QStringLiteral("ROLLBACK TO SAVEPOINT guess")).error, QString());
    for (const char* cursor : {"plain", "held", "kept"})
      EXPECT_EQ(c->Run(QStringLiteral("FETCH 1 FROM %1").arg(cursor)).rows,
                QStringList{QStringLiteral("PECUARISTA C2")})
          << cursor;

    const QString dropped = QString::fromUtf8(none).contains(u'$')
                                ? c->Run(QString::fromUtf8(none), {QStringLiteral("NONE")}).error
                                : c->Run(QString::fromUtf8(none)).error;
    ASSERT_EQ(dropped, QString()) << none;
    for (const char* cursor : {"plain", "held", "kept"}) {
      // Each in a savepoint of its own, so that a refusal undoes no other cursor.
      ASSERT_EQ(c->Run(QStringLiteral("SAVEPOINT probe")).error, QString());
      const RawSession::Result r = c->Run(QStringLiteral("FETCH 1 FROM %1").arg(cursor));
      EXPECT_TRUE(r.error.contains(QStringLiteral("cursor \"%1\" does not exist").arg(cursor)))
          << cursor << " after " << none << "\n  got: " << r.All().toStdString();
      EXPECT_EQ(hostValueIn(r.All()), QString()) << cursor;
      ASSERT_EQ(c->Run(QStringLiteral("ROLLBACK TO SAVEPOINT probe")).error, QString());
    }
    c->Run(QStringLiteral("ROLLBACK"));
  }

  // Dropping the role inside a statement that is reading host rows.
  auto c = Login(true);
  const RawSession::Result loop = c->Run(QStringLiteral(
      "DO $$ DECLARE r record; n integer := 0; BEGIN "
      "FOR r IN SELECT NOME FROM NORVA_VEN.ENTIDADE LOOP PERFORM ora.set_role('NONE'); n := n + 1; END LOOP; "
      "RAISE NOTICE 'read % rows without the role', n; END $$"));
  EXPECT_TRUE(loop.error.contains(QStringLiteral("SET ROLE NONE cannot close the cursor"))) << loop.All().toStdString();
  ASSERT_EQ(c->Run(QStringLiteral("BEGIN")).error, QString());
  ASSERT_EQ(c->Run(QStringLiteral("DECLARE inner_drop CURSOR FOR "
                                  "SELECT e.NOME, ora.set_role('NONE') FROM NORVA_VEN.ENTIDADE e ORDER BY 1"))
                .error,
            QString());
  const RawSession::Result fetched = c->Run(QStringLiteral("FETCH 5 FROM inner_drop"));
  EXPECT_TRUE(fetched.error.contains(QStringLiteral("SET ROLE NONE cannot close the cursor \"inner_drop\"")))
      << fetched.All().toStdString();
  EXPECT_TRUE(fetched.rows.isEmpty()) << fetched.All().toStdString();
  c->Run(QStringLiteral("ROLLBACK"));
}

// What the report functions keep for a statement in the session's settings
// (the lots' texts) is the role's: SET ROLE NONE takes it away.
TEST_F(PgLoginAttack, WhatTheReportKeptGoesWithTheRole) {
  auto c = Login(true);
  ASSERT_EQ(c->Run(QStringLiteral("BEGIN")).error, QString());
  ASSERT_EQ(c->Run(QStringLiteral("INSERT INTO norva_pec.ordem_compra_gado (id_ordem_compra_gado, id_linha_producao) "
                                  "VALUES (50, 101)"))
                .error,
            QString());
  ASSERT_EQ(c->Run(QStringLiteral("INSERT INTO norva_pec.lote_abate "
                                  "(id_lote_abate, data, id_ordem_compra_gado, id_entidade_pecuarista) "
                                  "VALUES (6, '2024-03-15', 50, 3)"))
                .error,
            QString());
  const QString kept = QStringLiteral(
      "SELECT string_agg(coalesce(current_setting('ora.lot_texts_' || i, true), ''), '') FROM generate_series(0, 63) i");
  EXPECT_EQ(c->Run(QStringLiteral("SELECT norva_pec.pkg_lote_abate__nome_pecuarista_lote(6)")).rows,
            QStringList{QStringLiteral("PECUARISTA D3")});
  EXPECT_EQ(hostValueIn(c->Run(kept).All()), QStringLiteral("PECUARISTA")) << "kept for the statement";

  ASSERT_EQ(c->Run(QStringLiteral("SELECT ora.set_role('NONE')")).error, QString());
  const RawSession::Result after = c->Run(kept);
  EXPECT_EQ(after.error, QString());
  EXPECT_EQ(hostValueIn(after.All()), QString()) << after.All().toStdString();
  const RawSession::Result call = c->Run(QStringLiteral("SELECT norva_pec.pkg_lote_abate__nome_pecuarista_lote(6)"));
  EXPECT_TRUE(call.error.contains(QStringLiteral("needs the role"))) << call.All().toStdString();
  EXPECT_EQ(hostValueIn(call.All()), QString());
  c->Run(QStringLiteral("ROLLBACK"));
}

// The private server's log (scripts/pg.sh: log in its folder).
QString serverLogPath() {
  const QString dir = qEnvironmentVariable("R01_PG_DIR", QStringLiteral(R01_PG_DIR));
  return dir + QStringLiteral("/log");
}

// The server log from offset on.
QString serverLogFrom(qint64 offset) {
  QFile log(serverLogPath());
  if (!log.open(QIODevice::ReadOnly) || !log.seek(offset)) return {};
  return QString::fromUtf8(log.readAll());
}

// A refused SET ROLE costs its caller half a second, one refusal at a time
// across the server's sessions, and leaves a line in the server's log at
// once, naming the role, the login and the session's process and never the
// password, also when the caller catches the refusal.
TEST_F(PgLoginAttack, ARefusedPasswordCostsTimeAndIsLogged) {
  ASSERT_TRUE(QFile::exists(serverLogPath())) << serverLogPath().toStdString();
  const qint64 logStart = QFile(serverLogPath()).size();
  auto c = Login(false);
  const QString guess = QStringLiteral("wrong-guess-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString caughtGuess = QStringLiteral("caught-guess-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QElapsedTimer clock;

  clock.start();
  const QString refused = c->SetRole(guess).error;
  EXPECT_GE(clock.elapsed(), 400);
  EXPECT_TRUE(refused.contains(QStringLiteral("missing or invalid password for role 'NORVA_USER'")))
      << refused.toStdString();

  clock.start();
  EXPECT_TRUE(c->Run(QStringLiteral("SELECT ora.set_role('NORVA_USER')"))
                  .error.contains(QStringLiteral("missing or invalid password")));
  EXPECT_GE(clock.elapsed(), 400);

  // Caught inside a DO block (the guess reaches it through a setting, so
  // no statement text holds it).
  ASSERT_EQ(c->Run(QStringLiteral("SELECT set_config('r01test.guess', $1, false)"), {caughtGuess}).error, QString());
  clock.start();
  EXPECT_EQ(c->Run(QStringLiteral("DO $$ BEGIN PERFORM ora.set_role('NORVA_USER', current_setting('r01test.guess')); "
                                  "EXCEPTION WHEN others THEN NULL; END $$"))
                .error,
            QString());
  EXPECT_GE(clock.elapsed(), 400);

  // Two sessions guessing at once wait for each other.
  auto other = Login(false);
  clock.start();
  ASSERT_TRUE(c->Send(QStringLiteral("SELECT ora.set_role($1, $2)"), {QStringLiteral("NORVA_USER"), guess}));
  ASSERT_TRUE(other->Send(QStringLiteral("SELECT ora.set_role($1, $2)"), {QStringLiteral("NORVA_USER"), guess}));
  EXPECT_FALSE(c->Finish().error.isEmpty());
  EXPECT_FALSE(other->Finish().error.isEmpty());
  EXPECT_GE(clock.elapsed(), 900);

  // The log: one line per refusal of this session (four), at once.
  const QString pid = QString::number(c->Pid());
  const QRegularExpression line(QStringLiteral("^.*NORVA_USER.*\\br01_user\\b.*\\b%1\\b.*$").arg(pid),
                                QRegularExpression::MultilineOption);
  QString log;
  for (int i = 0; i < 50; ++i) {  // the server writes its log as it goes; allow it a moment
    log = serverLogFrom(logStart);
    if (log.count(line) >= 4) break;
    QThread::msleep(100);
  }
  EXPECT_EQ(log.count(line), 4) << log.toStdString();
  EXPECT_FALSE(log.contains(guess));
  EXPECT_FALSE(log.contains(caughtGuess));
  EXPECT_FALSE(log.contains(rt::EngineDatabase::RolePassword()));
}

}  // namespace
