/*
 * Drives the sql command in-process and checks what a shell would see: exit status, standard
 * output and standard error. The fixture makes a host database with one extra table and keeps its
 * path; each run names that file again through --db, so what one run writes the next can read
 * back. Scripts go to a temporary directory first and are then passed with --file. Status 0 is
 * success, 1 a failure while reading or running, 2 a refused command line. The last test looks at
 * the session the command opens: company, user and configured password.
 */
#include "platform/data/Connection.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/HostDatabaseFixture.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Outcome = r01::testing::CommandOutcome;

namespace {

// Runs the sql command on a fresh host database with one extra table.
class SqlCommandRun : public ::testing::Test {
 protected:
  // Runs before each test, so no test sees another's rows. The columns cover a whole number, text,
  // a decimal and a date, the kinds whose printed form the tests compare.
  void SetUp() override {
    db_ = host_.Path();
    host_.Connect()->ExecSQL(
        QStringLiteral("create table animal (id integer primary key, name varchar2(40), "
                       "weight number(10,1), born date)"));
  }

  // Runs "r01 <args>" in-process.
  static Outcome run(const QStringList& args) { return Outcome::Dispatch(args); }

  // f closes on return, which flushes it, so the caller gets the path of a complete file.
  // EXPECT_TRUE and not ASSERT_TRUE, because the latter returns without a value and does not
  // compile in a function returning QString.
  QString writeScript(const QString& name, const char* text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }

  // Reads the table back through the command itself, header line included. The status is dropped,
  // so a failed query shows up as a mismatch in the text.
  QString ids() { return run({"sql", "--db", db_, "select id from animal order by id"}).out; }

  r01::testing::HostDatabaseFixture host_;
  QTemporaryDir dir_;
  QString db_;
};
using host_SqlCommand = SqlCommandRun;

// The literals hold a semicolon, quotes and a line break, none of which may end a statement. Nor
// do the semicolons inside the block: its "/" line does.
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
  // Text is quoted with inner quotes doubled, numbers and dates are bare, and the missing date of
  // row 2 leaves an empty field after the last comma. The update ran before the select, so 512.5
  // prints as 513.5 and 480 as 481.
  EXPECT_EQ(r.out,
            "ID,NAME,WEIGHT,BORN\n"
            "1,\"Boi; \"\"Malhado\"\"\",513.5,2024-03-05 10:30:00\n"
            "2,\"line one;\nline two\",481,\n");
  // The query's rows go to standard output, so the four messages come from the two inserts, the
  // block and the update. SkipEmptyParts drops the empty piece after the last line break.
  const QStringList messages = r.err.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(messages.size(), 4) << r.err.toStdString();
  EXPECT_EQ(messages[0], "1 row(s) affected");
  EXPECT_EQ(messages[1], "1 row(s) affected");
  // Index 3 is the update, which touches both rows; index 2 belongs to the block and its wording
  // is left open.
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
  EXPECT_TRUE(r.err.contains(QStringLiteral("no such table: NO_SUCH_TABLE"))) << r.err.toStdString();
  // Row 10 stays although the run failed: statements before the error are not undone.
  EXPECT_EQ(ids(), "ID\n10\n");
}

// A block whose "/" line is missing takes the statements after it into its
// text: the run fails there, naming the place, and runs none of them.
TEST_F(host_SqlCommand, CodeAfterABlocksEndFailsTheRun) {
  const QString script = writeScript(QStringLiteral("noslash.sql"),
                                     "insert into animal (id) values (20);\n"
                                     "BEGIN\n"
                                     "  NULL;\n"
                                     "END;\n"
                                     "insert into animal (id) values (21);\n");
  const Outcome r = run({"sql", "--db", db_, "--file", script});
  EXPECT_EQ(r.status, 1) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("r01: %1:2: ").arg(script))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("Code after the END of a PL/SQL block"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("line 4, column 1"))) << r.err.toStdString();
  EXPECT_EQ(ids(), "ID\n20\n");

  // With its "/" line the same script runs whole.
  const QString fixed = writeScript(QStringLiteral("slash.sql"),
                                    "BEGIN\n"
                                    "  NULL;\n"
                                    "END;\n"
                                    "/\n"
                                    "insert into animal (id) values (21);\n");
  EXPECT_EQ(run({"sql", "--db", db_, "--file", fixed}).status, 0);
  // The second run works on the database the failed one left, so 21 joins the 20 already there.
  EXPECT_EQ(ids(), "ID\n20\n21\n");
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
  // The null prints as nothing at all, not even a pair of quotes, so the row begins with the
  // comma.
  EXPECT_EQ(r.out, "E,D\n,2024-03-01 08:15:59\n");
}

struct CliCase {
  QStringList args;  // {db}, {missing} and {script} stand for paths in the test's directory
  // 1 when the command line is accepted but the run fails, 2 when the line itself is refused
  int status;
  bool onOut;  // the expected text is on standard output (else standard error)
  const char* contains;
};

TEST_F(host_SqlCommand, CommandLineOutcomes) {
  // --max-rows is inclusive: three rows pass under 3, while the unending query stops past 1000.
  // The two largest byte counts exceed a signed 64-bit number (about 9.22e18): 99999999999G is
  // about 1.07e20, and 12345678901234567890 is too big even without a suffix. They must be
  // refused, not wrapped or clipped.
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
      {{"sql", "--db", "{db}", "--max-rows", "0", "select 1 from dual"}, 2, false, "--max-rows takes a whole number"},
      {{"sql", "--db", "{db}", "--max-rows", "1e3", "select 1 from dual"}, 2, false, "not '1e3'"},
      // A statement that never ends stops at the bound; one that fits it runs.
      {{"sql", "--db", "{db}", "--max-rows", "1000",
        "with recursive c(n) as (select 1 union all select n + 1 from c) select n from c"},
       1,
       false,
       "more than 1000 rows"},
      {{"sql", "--db", "{db}", "--max-rows", "3",
        "with recursive c(n) as (select 1 union all select n + 1 from c where n < 3) select n from c"},
       0,
       true,
       "N\n1\n2\n3\n"},
      // The memory bound: a byte count, or one with K, M or G (powers of 1024).
      {{"sql", "--db", "{db}", "--max-result-bytes", "0", "select 1 from dual"},
       2,
       false,
       "r01: sql: --max-result-bytes takes a byte count from 1 (a whole number, or one ending in K, M or G), not '0'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "-1", "select 1 from dual"}, 2, false, "not '-1'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "1.5M", "select 1 from dual"}, 2, false, "not '1.5M'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "2T", "select 1 from dual"}, 2, false, "not '2T'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "M", "select 1 from dual"}, 2, false, "not 'M'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "10 M", "select 1 from dual"}, 2, false, "not '10 M'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "", "select 1 from dual"}, 2, false, "not ''"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "99999999999G", "select 1 from dual"},
       2,
       false,
       "not '99999999999G'"},
      {{"sql", "--db", "{db}", "--max-result-bytes", "12345678901234567890", "select 1 from dual"},
       2,
       false,
       "not '12345678901234567890'"},
      {{"sql", "--db", "{db}", "--max-result-bytes"}, 2, false, "option '--max-result-bytes' needs a value"},
  };
  const QString missing = dir_.filePath(QStringLiteral("missing.db"));
  // Used by the case that gives both --file and a STATEMENT; that is refused for its arguments, so
  // the empty content plays no part.
  const QString script = writeScript(QStringLiteral("empty.sql"), "");
  for (const CliCase& c : cases) {
    QStringList args = c.args;
    // Replacement works inside an argument too, which "--db={db}" needs. args is a copy because
    // the table is const.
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

// --max-result-bytes bounds what one query holds: a result of about 6 MB
// (20,000 rows of 100 characters and their number) reads whole under the
// bound given in every accepted form, and stops past a smaller one with
// exit 1 and the message naming the bound.
TEST_F(host_SqlCommand, MaxResultBytesBoundsEachQuery) {
  const QString query = QStringLiteral(
                            "with recursive c(n) as (select 1 union all select n + 1 from c where n < 20000) "
                            "select n, '%1' || n t from c")
                            .arg(QString(100, u'x'));
  // 65536K and 64M both come to 67108864 bytes, and the suffix may be in either case. The message
  // words the bound in a unit that divides it: 1048576 is 1 MiB, 1000K stays 1000 KiB, and
  // 1500000, no multiple of 1024, stays in bytes. A null error marks a run that must succeed.
  const struct {
    const char* bound;
    int status;
    const char* error;
  } cases[] = {
      {"67108864", 0, nullptr},
      {"65536K", 0, nullptr},
      {"64M", 0, nullptr},
      {"64m", 0, nullptr},
      {"1G", 0, nullptr},
      {"1g", 0, nullptr},
      {"1048576", 1,
       "The result needs more than 1 MiB of memory, the most a query may hold here "
       "(MaxResultBytes in r01.conf, --max-result-bytes of r01 sql)"},
      {"1000K", 1, "needs more than 1000 KiB of memory"},
      {"1500000", 1, "needs more than 1500000 bytes of memory"},
  };
  for (const auto& c : cases) {
    const Outcome r = run({"sql", "--db", db_, "--max-result-bytes", c.bound, query});
    EXPECT_EQ(r.status, c.status) << c.bound << ": " << r.err.toStdString();
    if (c.error) {
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << c.bound << ": " << r.err.toStdString();
      EXPECT_EQ(r.out, QString()) << c.bound << ": no rows of a stopped query are printed";
    } else {
      // The header line plus 20000 rows.
      EXPECT_EQ(r.out.count(u'\n'), 20001) << c.bound;
      EXPECT_TRUE(r.out.endsWith(QStringLiteral("20000,\"%1%2\"\n").arg(QString(100, u'x')).arg(20000))) << c.bound;
    }
  }
}

}  // namespace

namespace {

// The command opens its session as the host's connection does.
TEST_F(host_SqlCommand, RunsInAModuleSession) {
  // args leaves out the common start, sql --db FILE, which the loop puts in front.
  struct Case {
    QStringList args;
    int status;
    const char* contains;  // on standard output for status 0, else on standard error
  };
  // --company reaches the session's company function. Without --user the session runs as OPERADOR,
  // and a name given in lower case comes back in capitals. The last query names a table of the
  // host schema, which exists but holds no rows.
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
  // Comes after the loop, as the runs there need the password configured in this file. The command
  // line is still good without it, so the status is 1 and not 2.
  QFile::remove(r01::session::ModuleSettings::FilePath());
  const Outcome r = run({"sql", "--db", db_, "select 1 from dual"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains("No password is configured")) << r.err.toStdString();
}

}  // namespace
