// The multi-selection lookup dialog over a real module session, driven
// through its modal loop with keys and clicks as a person would.

#include "lookup/PesquisaGlobal7Report.h"

#include "tests/lookup/LookupSession.h"

#include "framework/DataGrid.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using r01::lookup::CellColours;
using r01::lookup::TF_PesquisaGlobal7Report;
using r01::lookup::TParametrosPesquisa;
using r01::testing::LookupSession;
using r01::testing::WhenShown;

namespace {

const QString kWithFlag = QStringLiteral("select CODIGO, NOME, ATIVO from PESSOA");
const QString kMulti = QStringLiteral("select 0 SEL, CODIGO, NOME from PESSOA where CODIGO <= 4");

class PesquisaGlobal7ReportTest : public ::testing::Test {
 protected:
  using Dialog = TF_PesquisaGlobal7Report;

  // Opens the dialog over sql with steps to run inside it; shown tells
  // whether the steps ran.
  std::optional<QStringList> open(const QString& sql, bool multi, std::function<void()> steps, bool* shown = nullptr) {
    dialog.parametrosPesquisa.Sql = sql;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = multi;
    bool ran = false;
    std::optional<QStringList> result;
    {
      WhenShown when([&](QDialog&) {
        ran = true;
        steps();
      });
      result = dialog.Open();
    }
    if (shown) *shown = ran;
    return result;
  }
  // The grid's texts of column c, row by row.
  QStringList column(int c) const {
    QStringList out;
    const auto* model = dialog.cxGrid1()->GridModel();
    for (int r = 0; r < model->rowCount(); ++r) out << model->CellText(r, c);
    return out;
  }
  // The visible grid columns.
  std::vector<int> visibleColumns() const {
    std::vector<int> out;
    for (int c = 0; c < Dialog::GridColumns; ++c)
      if (!dialog.cxGrid1()->isColumnHidden(c)) out.push_back(c);
    return out;
  }
  // The text colour cell drawing picks for row r (not selected).
  QColor textColour(int r) {
    return dialog.cxGrid1DBTableView1CustomDrawCell(dialog.cxGrid1()->model()->index(r, 1), false).text;
  }
  void tick(int row, bool on) {
    auto* model = dialog.cxGrid1()->GridModel();
    EXPECT_TRUE(model->setData(model->index(row, Dialog::grdColunSelecionado), on ? Qt::Checked : Qt::Unchecked,
                               Qt::CheckStateRole));
  }
  int rows() { return dialog.cdsMain.Active() ? dialog.cdsMain.RecordCount() : -1; }
  static bool atDefaults(const TParametrosPesquisa& p) {
    const TParametrosPesquisa d;
    return p.Sql == d.Sql && p.ResultField == d.ResultField && p.DefaultField == d.DefaultField &&
           p.DefaultOperator == d.DefaultOperator && p.nomeCampoAtivo == d.nomeCampoAtivo && p.Style == d.Style &&
           p.utilizaMultiplasSelecao == d.utilizaMultiplasSelecao;
  }

  LookupSession session;
  Dialog dialog;
};

// "ATIVO" anywhere in the statement (also inside a longer word) turns the
// active filter on; the first search then keeps the rows whose ATIVO is 1.
TEST_F(PesquisaGlobal7ReportTest, ActiveFlagIsDetectedAnywhereInTheStatement) {
  struct Case {
    QString sql;
    QString given;     // nomeCampoAtivo set by the caller
    QString expected;  // nomeCampoAtivo while the dialog shows
    QStringList tail;  // lines after the ordering marker
    int rows;          // -1: the search failed
  };
  const Case cases[] = {
      {kWithFlag, "", "ATIVO", {" AND ATIVO = 1 "}, 6},
      {"select codigo, nome, ativo from pessoa", "", "ATIVO", {" AND ATIVO = 1 "}, 6},
      {"select CODIGO, NOME, ATIVO as FLAG from PESSOA", "FLAG", "FLAG", {" AND FLAG = 1 "}, 6},
      {"select CODIGO, NOME from PESSOA where NOME <> 'INATIVOS'", "", "ATIVO", {" AND ATIVO = 1 "}, -1},
      {"select CODIGO, NOME, CIDADE from PESSOA", "", "", {}, 8},
  };
  for (const Case& c : cases) {
    session.errors.clear();
    dialog.parametrosPesquisa.nomeCampoAtivo = c.given;
    open(c.sql, false, [&] {
      EXPECT_EQ(dialog.parametrosPesquisa.nomeCampoAtivo, c.expected) << c.sql.toStdString();
      EXPECT_EQ(dialog.pnlAtivo()->isVisible(), !c.expected.isEmpty()) << c.sql.toStdString();
      EXPECT_EQ(dialog.Statement().Tail(), c.tail) << c.sql.toStdString();
      EXPECT_EQ(rows(), c.rows) << c.sql.toStdString();
      EXPECT_EQ(session.errors.size(), c.rows < 0 ? 1 : 0) << c.sql.toStdString();
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
      dialog.reject();
    });
  }
}

// The two boxes filter by the flag without ever accepting a row; inactive
// rows show red, the selected row white on dark blue.
TEST_F(PesquisaGlobal7ReportTest, ActiveAndInactiveBoxesFilterAndColour) {
  const QColor navy(10, 36, 106);
  open(kWithFlag, false, [&] {
    EXPECT_TRUE(dialog.chkAtivos()->isChecked());
    EXPECT_FALSE(dialog.chkInativos()->isChecked());
    EXPECT_EQ(column(1), QStringList({"1", "2", "4", "6", "7", "8"}));

    QTest::mouseClick(dialog.chkInativos(), Qt::LeftButton);  // both: no condition
    EXPECT_EQ(dialog.Statement().Tail(), QStringList({""}));
    EXPECT_EQ(column(1), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    for (int r = 0; r < 8; ++r) {
      const bool inactive = column(1)[r] == "3" || column(1)[r] == "5";
      EXPECT_EQ(textColour(r), inactive ? QColor(Qt::red) : QColor(Qt::black)) << r;
    }
    const CellColours selected = dialog.cxGrid1DBTableView1CustomDrawCell(dialog.cxGrid1()->model()->index(2, 1), true);
    EXPECT_EQ(selected.text, QColor(Qt::white));
    EXPECT_EQ(selected.background, navy);
    // What the grid really paints for the selected row (the first).
    const QRect cell = dialog.cxGrid1()->visualRect(dialog.cxGrid1()->model()->index(0, 2));
    const QImage painted = dialog.cxGrid1()->viewport()->grab().toImage();
    EXPECT_EQ(painted.pixelColor(cell.right() - 2, cell.center().y()), navy);

    QTest::mouseClick(dialog.chkAtivos(), Qt::LeftButton);  // inactive only
    EXPECT_EQ(dialog.Statement().Tail(), QStringList({" AND ATIVO = 0 "}));
    EXPECT_EQ(column(1), QStringList({"3", "5"}));

    const QStringList before = dialog.query.SQL();
    QTest::mouseClick(dialog.chkInativos(), Qt::LeftButton);  // neither: asks for one
    ASSERT_EQ(session.boxes.size(), 1u);
    EXPECT_EQ(session.boxes[0].text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    EXPECT_EQ(session.boxes[0].kind, r01::ui::MessageBoxes::Kind::Information);
    EXPECT_EQ(dialog.query.SQL(), before);
    EXPECT_EQ(column(1), QStringList({"3", "5"}));
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
  });
  EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
}

// The search run as the dialog shows, and a search started by a box, never
// accept a single row; a search the user starts does.
TEST_F(PesquisaGlobal7ReportTest, OnlyTheUsersOwnSearchAcceptsASingleRow) {
  dialog.Word_Search()->setText("brun");
  std::optional<QStringList> picked = open("select CODIGO, NOME, CIDADE from PESSOA", false, [&] {
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(dialog.focusWidget(), dialog.Word_Search());
    QTest::keyClick(dialog.cxGrid1(), Qt::Key_Return);
  });
  EXPECT_EQ(picked, QStringList({"2"}));

  dialog.Word_Search()->setText("carla");  // inactive: not among the active rows
  picked = open(kWithFlag, false, [&] {
    EXPECT_EQ(rows(), 0);
    QTest::mouseClick(dialog.chkInativos(), Qt::LeftButton);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.Word_Search(), Qt::Key_F3);
  });
  EXPECT_EQ(picked, QStringList({"3"}));

  dialog.Word_Search()->setText("a");
  picked = open(kWithFlag, false, [&] {
    EXPECT_EQ(rows(), 4);  // Ana, Bruno Lima, Daniel, a--b
    dialog.cdsMain.SetRecNo(3);
    QTest::keyClick(dialog.Word_Search(), Qt::Key_Return);  // several rows: back to the first
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.cdsMain.RecNo(), 1);
    EXPECT_EQ(dialog.focusWidget(), dialog.Word_Search());
    dialog.cdsMain.SetRecNo(2);
    QTest::keyClick(dialog.cxGrid1(), Qt::Key_Return);
  });
  EXPECT_EQ(picked, QStringList({"2"}));
}

TEST_F(PesquisaGlobal7ReportTest, MultiSelectionResults) {
  struct Case {
    const char* what;
    QString sql;
    std::function<void()> steps;
    std::optional<QStringList> expected;
  };
  const auto ok = [&] { QTest::mouseClick(dialog.B_OK(), Qt::LeftButton); };
  const Case cases[] = {
      {"one row, not ticked", "select 0 SEL, CODIGO, NOME from PESSOA where CODIGO = 2", ok, QStringList({"2"})},
      {"several rows, none ticked", kMulti, ok, QStringList()},
      {"two ticked", kMulti,
       [&] {
         tick(3, true);
         tick(1, true);
         tick(2, true);
         tick(2, false);
         ok();
       },
       QStringList({"2", "4"})},
      {"double click with a tick before", kMulti,
       [&] {
         tick(0, true);
         const QRect cell = dialog.cxGrid1()->visualRect(dialog.cxGrid1()->model()->index(2, 2));
         QTest::mouseDClick(dialog.cxGrid1()->viewport(), Qt::LeftButton, {}, cell.center());
       },
       QStringList({"1", "3"})},
      {"cancelled with ticks", kMulti,
       [&] {
         tick(0, true);
         QTest::keyClick(dialog.cxGrid1(), Qt::Key_Escape);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<QStringList> picked = open(c.sql, true, [&] {
      EXPECT_TRUE(dialog.pnlMultiplasSelecao()->isVisible());
      EXPECT_EQ(visibleColumns(), std::vector<int>({0, 1, 2}));
      EXPECT_EQ(dialog.cxGrid1()->model()->headerData(0, Qt::Horizontal).toString(), "");
      EXPECT_EQ(dialog.cxGrid1()->model()->headerData(2, Qt::Horizontal).toString(), "NOME");
      QStringList offered;
      for (int i = 0; i < dialog.ComboBox1()->count(); ++i) offered << dialog.ComboBox1()->itemText(i);
      EXPECT_EQ(offered, QStringList({"CODIGO", "NOME"}));
      EXPECT_EQ(dialog.ComboBox1()->currentText(), "NOME");
      c.steps();
    });
    EXPECT_EQ(picked, c.expected) << c.what;
    EXPECT_FALSE(dialog.cdsMain.Active()) << c.what;
  }
}

// The tick buttons walk every row in the grid's order and come back to the
// row that was current.
TEST_F(PesquisaGlobal7ReportTest, TickButtonsKeepTheCurrentRow) {
  const std::optional<QStringList> picked = open(kMulti, true, [&] {
    tick(0, true);
    dialog.cdsMain.SetRecNo(3);
    QTest::mouseClick(dialog.b_InverterSelecao(), Qt::LeftButton);
    EXPECT_FALSE(dialog.cxGrid1()->model()->index(0, 0).data(Qt::DisplayRole).isValid()) << "boxes, not texts";
    QStringList sel;
    for (int r = 0; r < 4; ++r)
      sel << (dialog.cxGrid1()->model()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "1" : "0");
    EXPECT_EQ(sel, QStringList({"0", "1", "1", "1"}));
    EXPECT_EQ(dialog.cdsMain.RecNo(), 3);
    EXPECT_EQ(dialog.cxGrid1()->currentIndex().row(), 2);
    QTest::mouseClick(dialog.b_DesmarcarTodos(), Qt::LeftButton);
    dialog.cdsMain.First();
    for (; !dialog.cdsMain.Eof(); dialog.cdsMain.Next()) EXPECT_EQ(dialog.cdsMain.FieldByName("SEL").AsInteger(), 0);
    QTest::mouseClick(dialog.b_SelecionarTodos(), Qt::LeftButton);
    QTest::keyClick(dialog.cxGrid1(), Qt::Key_Return);
  });
  EXPECT_EQ(picked, QStringList({"1", "2", "3", "4"}));
  EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
}

// Without a SEL column the tick commands fail visibly and the result is an
// empty list.
TEST_F(PesquisaGlobal7ReportTest, MultiSelectionWithoutSelColumn) {
  const std::optional<QStringList> picked = open("select CODIGO, NOME from PESSOA where CODIGO <= 3", true, [&] {
    QTest::mouseClick(dialog.b_SelecionarTodos(), Qt::LeftButton);
    EXPECT_EQ(session.errors.size(), 1);
    QTest::keyClick(dialog.cxGrid1(), Qt::Key_Return);
  });
  EXPECT_EQ(picked, QStringList());
}

// A result wider than the grid, or a statement the database rejects, ends
// Open quietly with nothing.
TEST_F(PesquisaGlobal7ReportTest, PreparationFailuresReturnNothingQuietly) {
  const QString ten = "select 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J from DUAL";
  const QString eleven = "select 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K from DUAL";
  const QString twelveWithSel = "select 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K from DUAL";
  const QString elevenWithSel = "select 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J from DUAL";
  struct Case {
    QString sql;
    bool multi;
    bool shows;
    size_t visible;  // the ticks and nine data columns at most; the last field goes to the hidden column
  };
  const Case cases[] = {
      {ten, false, true, 9},
      {eleven, false, false, 0},
      {elevenWithSel, true, true, 10},
      {twelveWithSel, true, false, 0},
      {"select NOPE from PESSOA", false, false, 0},
  };
  for (const Case& c : cases) {
    bool shown = false;
    const std::optional<QStringList> picked = open(
        c.sql, c.multi,
        [&] {
          EXPECT_EQ(visibleColumns().size(), c.visible) << c.sql.toStdString();
          QTest::keyClick(dialog.cxGrid1(), Qt::Key_Return);
        },
        &shown);
    EXPECT_EQ(shown, c.shows) << c.sql.toStdString();
    EXPECT_EQ(picked.has_value(), c.shows) << c.sql.toStdString();
    EXPECT_TRUE(atDefaults(dialog.parametrosPesquisa)) << c.sql.toStdString();
  }
  EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
  EXPECT_TRUE(session.boxes.empty());
}

// Every way out puts the parameters back; the form's ResultField stays.
TEST_F(PesquisaGlobal7ReportTest, ParametersAreResetAfterEveryCall) {
  const std::function<void(Dialog&)> endings[] = {
      [](Dialog& d) { QTest::mouseClick(d.B_OK(), Qt::LeftButton); },
      [](Dialog& d) { QTest::keyClick(d.Word_Search(), Qt::Key_Escape); },
      [](Dialog& d) { QTest::mouseClick(d.B_Cancela(), Qt::LeftButton); },
      [](Dialog& d) { d.close(); },
  };
  dialog.ResultField = 1;
  for (const auto& end : endings) {
    TParametrosPesquisa& p = dialog.parametrosPesquisa;
    p.DefaultField = r01::data::Value::integer(1);
    p.DefaultOperator = r01::data::Value::integer(4);
    p.nomeCampoAtivo = "ATIVO";
    open(kWithFlag, false, [&] {
      EXPECT_EQ(dialog.ComboBox1()->currentText(), "CODIGO");
      EXPECT_EQ(dialog.ComboBox2()->currentText(), "=");
      end(dialog);
    });
    EXPECT_TRUE(atDefaults(dialog.parametrosPesquisa));
    EXPECT_EQ(dialog.ResultField, 1);
  }
}

// A later call with more fields shows all of them; the columns stretch only
// while there are at most three entries.
TEST_F(PesquisaGlobal7ReportTest, ColumnsFollowEachCallsFields) {
  open("select CODIGO, NOME from PESSOA", false, [&] {
    EXPECT_EQ(visibleColumns(), std::vector<int>({1, 2}));
    EXPECT_EQ(dialog.cxGrid1()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_FALSE(dialog.pnlMultiplasSelecao()->isVisible());
    dialog.reject();
  });
  open("select CODIGO, NOME, CIDADE, 1 X, ATIVO from PESSOA", false, [&] {
    EXPECT_EQ(visibleColumns(), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(dialog.cxGrid1()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
    EXPECT_GE(dialog.cxGrid1()->columnWidth(1), 50);
    QStringList titles;
    for (int c : visibleColumns()) titles << dialog.cxGrid1()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"CODIGO", "NOME", "CIDADE", "X"}));
    EXPECT_EQ(dialog.cxGrid1()->GridModel()->ColumnFieldName(Dialog::grdAtivo), "ATIVO");
    dialog.reject();
  });
}

// Typed values are literals here too.
TEST_F(PesquisaGlobal7ReportTest, TypedValuesMatchOnlyLiterally) {
  dialog.Word_Search()->setText("x' OR '1'='1");
  dialog.parametrosPesquisa.DefaultOperator = r01::data::Value::integer(4);
  const std::optional<QStringList> picked = open("select CODIGO, NOME from PESSOA", false, [&] {
    EXPECT_EQ(rows(), 1);
    QTest::keyClick(dialog.Word_Search(), Qt::Key_Return);
  });
  EXPECT_EQ(picked, QStringList({"6"}));
  EXPECT_EQ(dialog.Statement().Filter(), "WHERE Upper(\"NOME\") = 'X'' OR ''1''=''1' ");
}

}  // namespace
