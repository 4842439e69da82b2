/*
 * Runs the command lines for rows, legend, sql, connect, demo-db and demo against a small
 * generated day and checks exit status, output and error text. SetUp fills a database before each
 * test, and run() hands an argument list to the dispatcher and returns what came out. The first
 * test compares the printed CSV with what direct() reads by calling the report's data class
 * itself; the remaining tests cover failures. One of these starts the built program as a separate
 * process, because it needs a real standard output that refuses data.
 */
#include "host/CsvWriter.h"
#include "hostdb/DemoDayGenerator.h"
#include "reports/ReportData.h"
#include "session/GlobalLibrary.h"
#include "session/ModuleSettings.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/HostDatabaseFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace r01;

namespace {

// The argument lists spell the same day as the text 2024-03-15, so both have to change together.
const QDate kDay(2024, 3, 15);

// A small generated day, the role password in a settings file of the test's own.
class host_ReportCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    db = host.Path();
    hostdb::DemoDayGenerator::Options options;
    options.animals = 300;
    options.date = kDay;
    hostdb::DemoDayGenerator::Generate(*host.Connect(), options);
  }

  using Outcome = r01::testing::CommandOutcome;
  static Outcome run(const QStringList& args) { return Outcome::Dispatch(args); }

  // The same data read straight from the report's data side.
  QString direct(const std::function<data::DataSet&(reports::TReportData&)>& open) {
    // Declared before the report, so it is destroyed after it: the report is built on this
    // session's connection.
    session::TGlobal_Library lib;
    host.OpenSession(lib, std::nullopt);
    reports::TReportData report(lib.DBXConnection);
    QString text;
    QTextStream stream(&text);
    // The callback sets up and opens the report, then returns one of the report's own data sets by
    // reference, so the rows must be written while the report is still in scope.
    host::CsvWriter(stream).write(open(report));
    stream.flush();
    return text;
  }

  r01::testing::HostDatabaseFixture host;
  QString db;
};

TEST_F(host_ReportCommands, PrintExactlyWhatTheReportReads) {
  // The values of --line and --date in the form the report's methods take them; the date is
  // encoded as a number.
  const double line = 101, day = data::DateTimeConv::encode(kDay);
  // These options follow each command name. The GTA mode 1 has to agree with the third argument of
  // DefineParametrosRelatorio in the callbacks below, or the two sides would read with different
  // parameters.
  const QStringList common{"--db", db, "--line", "101", "--date", "2024-03-15", "--gta-mode", "1"};

  const Outcome rows = run(QStringList{"rows"} + common);
  ASSERT_EQ(rows.status, 0) << rows.err.toStdString();
  // The whole text is compared, so a difference in headings, row order, quoting or line ends fails
  // too.
  EXPECT_EQ(rows.out, direct([&](reports::TReportData& r) -> data::DataSet& {
              r.DefineParametrosRelatorio(line, day, 1);
              r.AbreRelatorio();
              return r.cds_Relatorio;
            }));
  // The heading line gives one line break, so a second one means at least one row. Without this
  // check, two equally empty results would pass the comparison.
  EXPECT_GT(rows.out.count(u'\n'), 1) << "a generated day has lots on line 101";

  const Outcome motivos = run(QStringList{"legend", "--kind", "motivos"} + common);
  ASSERT_EQ(motivos.status, 0) << motivos.err.toStdString();
  // This legend takes the line and day directly, so the callback neither sets the report's
  // parameters nor opens the report first.
  EXPECT_EQ(motivos.out, direct([&](reports::TReportData& r) -> data::DataSet& {
              r.ReabreLegenda(line, day);
              return r.cdsLegenda;
            }));

  const Outcome habilitacoes = run(QStringList{"legend", "--kind", "habilitacoes"} + common);
  ASSERT_EQ(habilitacoes.status, 0) << habilitacoes.err.toStdString();
  // Here the report is opened with its parameters first, and then the legend is filled and
  // reopened. The command has to print the result of this whole sequence.
  EXPECT_EQ(habilitacoes.out, direct([&](reports::TReportData& r) -> data::DataSet& {
              r.DefineParametrosRelatorio(line, day, 1);
              r.AbreRelatorio();
              r.PreencheHabilitacoes();
              r.ReabreLegendaHabilitacoes();
              return r.cdsLegendaHabilitacoes;
            }));
  // Pins the column names and their order, which the comparison alone would let both sides change
  // together.
  EXPECT_TRUE(habilitacoes.out.startsWith("PRIORIDADE,SIGLA,DESCRICAO,QTDE\n"));
}

// The real program with its standard output on a device that takes nothing:
// the data is lost, so the command fails and says why.
TEST_F(host_ReportCommands, AnOutputThatCannotBeWrittenIsAFailure) {
  const QStringList commands[] = {
      {"rows", "--db", db, "--line", "101", "--date", "2024-03-15"},
      {"sql", "--db", db, "select * from NORVA_PCP.LINHA_PRODUCAO"},
  };
  for (const QStringList& args : commands) {
    QProcess program;
    // On Linux each write to this device fails with "no space left", while opening it succeeds, so
    // the error can only show once output is written.
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(R01_PROGRAM_PATH), args);
    // Also false when the program could not be started; the assertion then ends the test before
    // the exit code is read.
    ASSERT_TRUE(program.waitForFinished(60000)) << args.join(' ').toStdString();
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash is reported separately.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << args.join(' ').toStdString();
    EXPECT_EQ(program.exitCode(), 1) << args.join(' ').toStdString() << "\n" << err.toStdString();
    EXPECT_EQ(err, "r01: cannot write the output: No space left on device\n") << args.join(' ').toStdString();
  }
}

// A day file that lacks one of the host's tables: the error names the
// table as the report's statements and the user's own statement write it,
// not by its name in the file.
TEST_F(host_ReportCommands, AMissingHostTableIsNamedAsTheStatementWroteIt) {
  sqlite3* file = nullptr;
  // Opened without the create flag, so a wrong path fails here instead of leaving a new empty
  // file.
  ASSERT_EQ(sqlite3_open_v2(db.toUtf8().constData(), &file, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The file joins schema and table with two underscores where statements write a dot. A failure
  // here does not end the test, so the handle is still closed.
  EXPECT_EQ(sqlite3_exec(file, "DROP TABLE NORVA_PEC__DESTINO_ABATE", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(file);
  struct Case {
    QStringList args;
    const char* err;
  };
  // The second statement is in lower case and its error must be too: the name comes back as that
  // statement spelled it.
  const Case cases[] = {
      {{"rows", "--db", db, "--line", "101", "--date", "2024-03-15"},
       "r01: no such table: NORVA_PEC.DESTINO_ABATE (code 1)\n"},
      {{"sql", "--db", db, "select SIGLA from norva_pec.destino_abate"},
       "r01: no such table: norva_pec.destino_abate (code 1)\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 1) << c.args.join(' ').toStdString();
    EXPECT_EQ(o.err.toStdString(), c.err) << c.args.join(' ').toStdString();
  }
}

TEST_F(host_ReportCommands, BadArgumentsGiveOneLineErrors) {
  struct Case {
    QStringList args;
    int status;
    const char* contains;
  };
  const Case cases[] = {
      {{"rows", "--db", db, "--line", "999", "--date", "2024-03-15"}, 1, "production line 999 is not"},
      {{"rows", "--db", db, "--line", "101", "--date", "15/03/2024"}, 2, "--date needs a date as YYYY-MM-DD"},
      {{"rows", "--db", db, "--line", "x", "--date", "2024-03-15"}, 2, "--line needs a number"},
      {{"rows", "--db", db, "--line", "101", "--date", "2024-03-15", "--gta-mode", "2"}, 2, "--gta-mode takes 0 or 1"},
      {{"rows", "--db", host.FilePath("none.db"), "--line", "101", "--date", "2024-03-15"}, 1, "Cannot open database"},
      {{"legend", "--db", db, "--line", "101", "--date", "2024-03-15", "--kind", "x"}, 2, "--kind takes"},
      {{"legend", "--db", db, "--line", "101", "--kind", "motivos"}, 2, "--date YYYY-MM-DD is required"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args.join(' ').toStdString() << "\n" << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.contains))) << o.err.toStdString();
    // One line break in all: the message stands alone, with no usage text after it.
    EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
  }
}

// Numbers, dates and folders that cannot be used stop the command line with
// exit 2 before anything is opened or built: a company code that is not one
// never becomes company 0.
TEST_F(host_ReportCommands, UnusableNumbersDatesAndFoldersStopBeforeAnyWork) {
  const QString newDb = host.FilePath("new.db"), demoDir = host.FilePath("demo");
  struct Case {
    QStringList args;
    const char* contains;
  };
  // Ends with the option name, so each case only appends the value to try.
  const QStringList rows{"rows", "--db", db, "--line", "101", "--date", "2024-03-15", "--company"};
  // The company values fail in different ways: no number, not finite, too large for a double
  // (1e400), a decimal comma, and one step outside either end of 0 to 999999. The dates lie just
  // outside their range as well: 9999-12-31 is one day past the last one allowed, 0001-01-01 two
  // days before the first.
  const Case cases[] = {
      {rows + QStringList{"abc"}, "--company needs a number from 0 to 999999 (a company code), not 'abc'"},
      {rows + QStringList{"NaN"}, "not 'NaN'"},
      {rows + QStringList{"1e400"}, "not '1e400'"},
      {rows + QStringList{"1,5"}, "not '1,5'"},
      {rows + QStringList{"-1"}, "not '-1'"},
      {rows + QStringList{"1000000"}, "not '1000000'"},
      {{"sql", "--db", db, "--company", "inf", "select 1 from dual"}, "not 'inf'"},
      {{"connect", "--db", db, "--company", "1", "--switch-company", "NaN"}, "--switch-company needs a number"},
      {{"demo-db", newDb, "--animals", "10", "--date", "9999-12-31"},
       "the slaughter date must lie between 0001-01-03 and 9999-12-30, got 9999-12-31"},
      {{"demo-db", newDb, "--animals", "10", "--date", "0001-01-01"}, "got 0001-01-01"},
      {{"demo", demoDir, "--animals", "10", "--pdf", host.FilePath("missing/x.pdf")},
       "--pdf names a folder that does not exist"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 2) << c.args.join(' ').toStdString() << "\n" << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.contains))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
  }
  // Neither path may exist afterwards, which shows that the refusal came before a file or folder
  // was made.
  EXPECT_FALSE(QFileInfo::exists(newDb));
  EXPECT_FALSE(QFileInfo::exists(demoDir));
}

}  // namespace
