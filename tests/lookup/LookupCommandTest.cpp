// "r01 lookup": the dialog over a statement in a module session, driven as
// a person would, and what the command prints.

#include "tests/support/CommandOutcome.h"

#include "tests/lookup/LookupSession.h"

#include "framework/DataGrid.h"
#include "lookup/PesquisaGlobal7Report.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using r01::testing::WhenShown;

namespace {

// Runs the command in-process against a database file with the people table. run() keeps the exit
// status, output and error text of the latest call, so a test checks out and err before calling it
// again.
class LookupCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { r01::testing::LookupSession::CreatePeople(db); }
  // Runs "r01 lookup --db <db> args..." with steps inside the dialog.
  int run(const QStringList& args, std::function<void(QDialog&)> steps) {
    // Must be in place before Dispatch, which does not return while the dialog is open; the steps
    // run from inside it.
    WhenShown when(std::move(steps));
    const auto o = r01::testing::CommandOutcome::Dispatch(QStringList{"lookup", "--db", db.Path()} + args);
    out = o.out;
    err = o.err;
    return o.status;
  }

  r01::testing::HostDatabaseFixture db;
  QString out;
  QString err;
};

TEST_F(LookupCommandTest, PrintsTheChosenValue) {
  // Field 2 makes NOME the searched column, while the printed value comes from the first column,
  // CODIGO. "bruno" matches a single row, which the search accepts at once, hence "2".
  EXPECT_EQ(run({"--field", "2", "select CODIGO, NOME from PESSOA"},
                [](QDialog& d) {
                  auto* search = d.findChild<QLineEdit*>("Word_Search");
                  search->clear();
                  QTest::keyClicks(search, "bruno");
                  QTest::keyClick(search, Qt::Key_Return);
                }),
            0)
      << err.toStdString();
  EXPECT_EQ(out, "2\n");

  // Here the grid's current row is accepted without a search. Ordered by NOME, that is Ana Souza,
  // and result 2 prints the name. The closing semicolon in the statement is tolerated.
  EXPECT_EQ(
      run({"--result", "2", "--order", "NOME", "select CODIGO, NOME from PESSOA;"},
          [](QDialog& d) { QTest::keyClick(d.findChild<r01::framework::TDataGrid*>("DBGrid1"), Qt::Key_Return); }),
      0)
      << err.toStdString();
  EXPECT_EQ(out, "Ana Souza\n");
}

TEST_F(LookupCommandTest, PrintsThePickedRows) {
  EXPECT_EQ(run({"--multi", "--result", "2", "select 0 SEL, CODIGO, NOME from PESSOA where CODIGO <= 4"},
                [](QDialog& d) {
                  auto* model = d.findChild<r01::framework::TDataGrid*>("cxGrid1")->GridModel();
                  // Column 0 is SEL, the check box. Rows count from zero, so 1 and 3 are the
                  // second and fourth people, printed one per line.
                  model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
                  model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole);
                  QTest::keyClick(d.findChild<r01::framework::TDataGrid*>("cxGrid1"), Qt::Key_Return);
                }),
            0)
      << err.toStdString();
  EXPECT_EQ(out, "Bruno Lima\nDaniel Rocha\n");
}

TEST_F(LookupCommandTest, CancelAndBadInput) {
  const auto cancel = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); };
  struct Case {
    QStringList args;
    int status;
    QString error;
  };
  // Status 2 marks a fault in the command line itself; status 1 a cancelled dialog or a statement
  // that cannot be used. The long statement has SEL and eleven more columns, twelve in all, one
  // over the limit.
  const Case cases[] = {
      {{"select CODIGO from PESSOA"}, 1, "cancelled"},
      {{"--multi", "select 0 SEL, CODIGO from PESSOA"}, 1, "cancelled"},
      {{"--multi", "select CODIGO, 0 SEL from PESSOA"}, 1, "first column to be SEL"},
      {{"--multi", "select 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K from DUAL"}, 1, "at most 11"},
      {{"--multi", "select 0 SEL, NOPE from PESSOA"}, 1, "NOPE"},
      {{"select NOPE from PESSOA"}, 1, "NOPE"},
      {{"--result", "0", "select CODIGO from PESSOA"}, 2, "--result"},
      {{"--multi", "--order", "NOME", "select 0 SEL, NOME from PESSOA"}, 2, "--order"},
      {{}, 2, "STATEMENT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args, cancel), c.status) << c.args.join(' ').toStdString() << ": " << err.toStdString();
    // Standard output stays empty whenever no value was chosen, so the reason appears only in the
    // error text.
    EXPECT_TRUE(out.isEmpty()) << c.args.join(' ').toStdString();
    EXPECT_TRUE(err.contains(c.error)) << err.toStdString();
  }
}

}  // namespace
