#include "CommandOutcome.h"
#include "Connection.h"
#include "HostDatabaseFixture.h"
#include "ModuleSettings.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Outcome = r01::testing::CommandOutcome;

namespace {

// Runs the sql command on a fresh host database with one extra table.
class SqlCommandRun : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = host_.Path();
    host_.Connect()->ExecSQL(
        QStringLiteral("create table animal (id integer primary key, name varchar2(40), "
                       "weight number(10,1), born date)"));
  }

  // Runs "r01 <args>" in-process.
  static Outcome run(const QStringList& args) { return Outcome::Dispatch(args); }

  QString writeScript(const QString& name, const char* text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }

  QString ids() { return run({"sql", "--db", db_, "select id from animal order by id"}).out; }

  r01::testing::HostDatabaseFixture host_;
  QTemporaryDir dir_;
  QString db_;
};
using host_SqlCommand = SqlCommandRun;

TEST_F(host_SqlCommand, ScriptPrintsQueriesAsCsvAndCountsOtherStatements) {
  const QString script = writeScript(QStringLiteral("fill.sql"),
                                     "-- two animals\n"
                                     "insert into animal (id, name, weight, born)\n"
                                     "  values (1, 'Boi; \"Malhado\"', 512.5, '2024-03-05 10:30:00');\n"
                                     "insert into animal (id, name, weight) values (2, 'line one;\n"
                                     "line two', 480);\n"
                                     "BEGIN NULL; END;\n"
                                     "/\n"
                                     "update animal set weight = weight + 1;\n"
                                     "select id, name, weight, born from animal order by id;\n");
  const Outcome r = run({"sql", "--db", db_, "--file", script});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out,
            "ID,NAME,WEIGHT,BORN\n"
            "1,\"Boi; \"\"Malhado\"\"\",513.5,2024-03-05 10:30:00\n"
            "2,\"line one;\nline two\",481,\n");
  const QStringList messages = r.err.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(messages.size(), 4) << r.err.toStdString();
  EXPECT_EQ(messages[0], "1 row(s) affected");
  EXPECT_EQ(messages[1], "1 row(s) affected");
  EXPECT_EQ(messages[3], "2 row(s) affected");
}

TEST_F(host_SqlCommand, ScriptStopsAtTheFirstErrorNamingTheLineItStartsOn) {
  const QString script = writeScript(QStringLiteral("broken.sql"),
                                     "insert into animal (id) values (10);\n"
                                     "\n"
                                     "-- the next statement fails on its second line\n"
                                     "insert into animal (id)\n"
                                     "  select id from no_such_table;\n"
                                     "insert into animal (id) values (11);\n");
  const Outcome r = run({"sql", "--db", db_, "--file", script});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("r01: %1:4: ").arg(script))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("no_such_table"))) << r.err.toStdString();
  EXPECT_EQ(ids(), "ID\n10\n");
}

TEST_F(host_SqlCommand, SingleStatementRunsWithOrWithoutFinalSemicolon) {
  EXPECT_EQ(run({"sql", "--db", db_, "insert into animal (id, name) values (3, 'x');"}).err, "1 row(s) affected\n");
  const Outcome r = run({"sql", "--db", db_, "select id, name, weight from animal;"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "ID,NAME,WEIGHT\n3,\"x\",\n");
}

// Oracle has no empty text and TO_DATE gives a date: the literal '' prints as
// an empty field and the computed date bare, as for a date column.
TEST_F(host_SqlCommand, EmptyTextIsNullAndComputedDatesPrintAsDates) {
  const Outcome r =
      run({"sql", "--db", db_, "SELECT '' E, TO_DATE('2024-03-01 08:15:59','YYYY-MM-DD HH24:MI:SS') D FROM DUAL"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, "E,D\n,2024-03-01 08:15:59\n");
}

struct CliCase {
  QStringList args;  // {db}, {missing} and {script} stand for paths in the test's directory
  int status;
  bool onOut;  // the expected text is on standard output (else standard error)
  const char* contains;
};

TEST_F(host_SqlCommand, CommandLineOutcomes) {
  const CliCase cases[] = {
      {{"--help"}, 0, true, "Run Oracle SQL"},
      {{"sql", "--help"}, 0, true, "Usage: r01 sql --db FILE (--file SCRIPT | STATEMENT)"},
      {{}, 2, false, "r01: no command given"},
      {{"bogus"}, 2, false, "r01: unknown command 'bogus'"},
      {{"--frobnicate"}, 2, false, "r01: unknown option '--frobnicate'"},
      {{"sql", "select 1 from dual"}, 2, false, "r01: sql: --db FILE is required"},
      {{"sql", "--db"}, 2, false, "r01: sql: option '--db' needs a value"},
      {{"sql", "--db", "{db}"}, 2, false, "r01: sql: give --file SCRIPT or a STATEMENT"},
      {{"sql", "--db={db}", "--file", "{script}", "select 1 from dual"}, 2, false, "not both"},
      {{"sql", "--db", "{db}", "select 1 from dual", "select 2 from dual"},
       2,
       false,
       "unexpected argument 'select 2 from dual'"},
      {{"sql", "--db", "{db}", "--db", "{db}", "delete animal"}, 2, false, "option '--db' given more than once"},
      {{"sql", "--db", "{db}", "--limit", "3", "delete animal"}, 2, false, "unknown option '--limit'"},
      {{"sql", "--db", "{db}", " ; -- "}, 2, false, "the STATEMENT holds no SQL"},
      {{"sql", "--db", "{missing}", "select 1 from dual"}, 1, false, "missing.db"},
      {{"sql", "--db", "{db}", "--file", "{missing}"}, 1, false, "cannot read script"},
      {{"sql", "--db", "{db}", "select * from no_such_table"}, 1, false, "no such table"},
      {{"sql", "--db", "{db}", "--", "-- lead comment\nselect count(*) n from animal"}, 0, true, "N\n0\n"},
  };
  const QString missing = dir_.filePath(QStringLiteral("missing.db"));
  const QString script = writeScript(QStringLiteral("empty.sql"), "");
  for (const CliCase& c : cases) {
    QStringList args = c.args;
    for (QString& a : args)
      a.replace(QStringLiteral("{db}"), db_)
          .replace(QStringLiteral("{missing}"), missing)
          .replace(QStringLiteral("{script}"), script);
    const std::string label = args.join(u' ').toStdString();
    const Outcome r = run(args);
    EXPECT_EQ(r.status, c.status) << label << "\n" << r.err.toStdString();
    EXPECT_TRUE((c.onOut ? r.out : r.err).contains(QString::fromUtf8(c.contains)))
        << label << "\nout: " << r.out.toStdString() << "\nerr: " << r.err.toStdString();
    if (c.status == 2) {
      EXPECT_EQ(r.err.count(u'\n'), 1) << label << ": usage errors are one line";
    }
  }
  EXPECT_FALSE(QFile::exists(missing)) << "the sql command must not create a database file";
}

}  // namespace

namespace {

// The command opens its session as the host's connection does.
TEST_F(host_SqlCommand, RunsInAModuleSession) {
  struct Case {
    QStringList args;
    int status;
    const char* contains;  // on standard output for status 0, else on standard error
  };
  const Case cases[] = {
      {{"--company", "15", "select NORVA.PKG_NORVA.GET_EMPRESA empresa, trim(user) usuario from dual"},
       0,
       "EMPRESA,USUARIO\n15,\"OPERADOR\"\n"},
      {{"--user", "gerente", "select trim(user) from dual"}, 0, "\"GERENTE\""},
      {{"select count(*) n from NORVA_PEC.LOTE_ABATE"}, 0, "N\n0\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(QStringList{"sql", "--db", db_} + c.args);
    EXPECT_EQ(r.status, c.status) << r.err.toStdString();
    EXPECT_TRUE((c.status == 0 ? r.out : r.err).contains(QString::fromUtf8(c.contains)))
        << r.out.toStdString() << r.err.toStdString();
  }
  QFile::remove(r01::session::ModuleSettings::FilePath());
  const Outcome r = run({"sql", "--db", db_, "select 1 from dual"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains("No password is configured")) << r.err.toStdString();
}

}  // namespace
