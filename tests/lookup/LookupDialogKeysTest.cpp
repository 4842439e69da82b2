// What both lookup dialogs share — the keys, the tool bar, the menus and the
// search panel — run as one table of cases on each dialog, so a fault in the
// shared code shows for both. Each case is driven through the dialog's modal
// loop with keys and clicks as a person would.

#include "lookup/PesquisaGlobal7.h"
#include "lookup/PesquisaGlobal7Report.h"

#include "tests/lookup/LookupSession.h"

#include "framework/DataGrid.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>

using r01::framework::TDataGrid;
using r01::lookup::TF_PesquisaGlobal7;
using r01::lookup::TF_PesquisaGlobal7Report;
using r01::testing::LookupSession;
using r01::testing::WhenShown;

namespace {

const QString kPeopleTable = QStringLiteral("select CODIGO, NOME, CIDADE from PESSOA");

// How a case opens each dialog and reaches its grid. Both open over the same
// statement with NOME and "Contendo" preselected and give the accepted row's
// CODIGO, or nothing when the dialog was cancelled.
TDataGrid* gridOf(TF_PesquisaGlobal7& d) { return d.DBGrid1(); }
TDataGrid* gridOf(TF_PesquisaGlobal7Report& d) { return d.cxGrid1(); }

std::optional<QString> openOver(TF_PesquisaGlobal7& d, const QString& sql) {
  const r01::data::Value v = d.Open(sql, 1, 2, 3, r01::lookup::pgWordSearch, "");
  if (d.result() != QDialog::Accepted) return std::nullopt;
  return v.toText();
}

std::optional<QString> openOver(TF_PesquisaGlobal7Report& d, const QString& sql) {
  d.parametrosPesquisa.Sql = sql;
  d.parametrosPesquisa.DefaultField = r01::data::Value::integer(2);
  d.parametrosPesquisa.DefaultOperator = r01::data::Value::integer(3);
  const std::optional<QStringList> picked = d.Open();
  if (!picked) return std::nullopt;
  return picked->value(0);
}

template <class Dialog>
class LookupDialogKeysTest : public ::testing::Test {
 protected:
  // One case: the case option and the text typed into the search box, what
  // the user does then, and what Open gives.
  struct Case {
    const char* what;
    QRadioButton* (Dialog::*option)() const;
    QString typed;
    std::function<void(Dialog&)> act;
    std::optional<QString> expected;
    QString filter;  // the statement's filter line afterwards; empty: not checked
  };

  void run(const Case& c) {
    SCOPED_TRACE(c.what);
    dialog.Word_Search()->clear();
    dialog.RadioMaiuscula()->setChecked(true);
    std::optional<QString> picked;
    {
      WhenShown when([&](QDialog&) {
        (dialog.*c.option)()->click();
        QTest::keyClicks(dialog.Word_Search(), c.typed);
        c.act(dialog);
      });
      picked = openOver(dialog, kPeopleTable);
    }
    EXPECT_EQ(shown(picked), shown(c.expected));
    if (!c.filter.isEmpty()) {
      EXPECT_EQ(dialog.Statement().Filter().toStdString(), c.filter.toStdString());
    }
    EXPECT_FALSE(dialog.cdsMain.Active());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
  }

  // A result as the failure message shows it.
  static std::string shown(const std::optional<QString>& result) {
    return result ? '"' + result->toStdString() + '"' : std::string("cancelled");
  }
  static TDataGrid* grid(Dialog& d) { return gridOf(d); }
  static void key(QWidget* control, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(control, k, modifiers);
  }
  static void cancel(Dialog& d) { key(d.Word_Search(), Qt::Key_Escape); }

  LookupSession session;
  Dialog dialog;
};

class DialogNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, TF_PesquisaGlobal7> ? "F_PesquisaGlobal7" : "F_PesquisaGlobal7Report";
  }
};

using Dialogs = ::testing::Types<TF_PesquisaGlobal7, TF_PesquisaGlobal7Report>;
TYPED_TEST_SUITE(LookupDialogKeysTest, Dialogs, DialogNames);

// Enter accepts the current row from every control but the search box; Esc,
// B_Cancela and the menus' Cancela1 cancel; OK1 accepts.
TYPED_TEST(LookupDialogKeysTest, KeysAcceptOrCancelFromEveryControl) {
  using D = TypeParam;
  using T = LookupDialogKeysTest<D>;
  const auto upper = &D::RadioMaiuscula;
  const typename T::Case cases[] = {
      {"Enter in the column list", upper, "", [](D& d) { T::key(d.ComboBox1(), Qt::Key_Return); }, "1", {}},
      {"Enter in the operator list", upper, "", [](D& d) { T::key(d.ComboBox2(), Qt::Key_Return); }, "1", {}},
      {"Enter on a case option", upper, "", [](D& d) { T::key(d.RadioIdentico(), Qt::Key_Return); }, "1", {}},
      {"Enter in the grid, second row",
       upper,
       "",
       [](D& d) {
         T::key(T::grid(d), Qt::Key_Down);
         T::key(T::grid(d), Qt::Key_Return);
       },
       "2",
       {}},
      {"keypad Enter in the grid",
       upper,
       "",
       [](D& d) { T::key(T::grid(d), Qt::Key_Enter, Qt::KeypadModifier); },
       "1",
       {}},
      {"Enter on the form", upper, "", [](D& d) { T::key(&d, Qt::Key_Return); }, "1", {}},
      {"B_OK", upper, "", [](D& d) { QTest::mouseClick(d.B_OK(), Qt::LeftButton); }, "1", {}},
      {"OK1 from the menu", upper, "", [](D& d) { d.OK1()->Action()->trigger(); }, "1", {}},
      {"Esc in the search box", upper, "lima", [](D& d) { T::key(d.Word_Search(), Qt::Key_Escape); }, std::nullopt, {}},
      {"Esc in the grid", upper, "", [](D& d) { T::key(T::grid(d), Qt::Key_Escape); }, std::nullopt, {}},
      {"Esc in the column list", upper, "", [](D& d) { T::key(d.ComboBox1(), Qt::Key_Escape); }, std::nullopt, {}},
      {"Esc on the form", upper, "", [](D& d) { T::key(&d, Qt::Key_Escape); }, std::nullopt, {}},
      {"B_Cancela", upper, "", [](D& d) { QTest::mouseClick(d.B_Cancela(), Qt::LeftButton); }, std::nullopt, {}},
      {"Cancela1 from the menu", upper, "", [](D& d) { d.Cancela1()->Action()->trigger(); }, std::nullopt, {}},
  };
  for (const auto& c : cases) this->run(c);
}

// Every way to start a search runs the same search: the filter line from the
// search panel, one row found accepted at once; several rows keep the dialog
// open on the first row with the focus in the search box; none move the
// focus to the grid.
TYPED_TEST(LookupDialogKeysTest, SearchPanelRunsTheSameSearch) {
  using D = TypeParam;
  using T = LookupDialogKeysTest<D>;
  const auto upper = &D::RadioMaiuscula;
  const QString brun = "WHERE Upper(\"NOME\") LIKE '%BRUN%' ";
  const typename T::Case cases[] = {
      {"Enter in the search box", upper, "brun", [](D& d) { T::key(d.Word_Search(), Qt::Key_Return); }, "2", brun},
      {"keypad Enter in the search box", upper, "brun",
       [](D& d) { T::key(d.Word_Search(), Qt::Key_Enter, Qt::KeypadModifier); }, "2", brun},
      {"F3 in the search box", upper, "brun", [](D& d) { T::key(d.Word_Search(), Qt::Key_F3); }, "2", brun},
      {"F3 in the grid", upper, "brun", [](D& d) { T::key(T::grid(d), Qt::Key_F3); }, "2", brun},
      {"B_Localiza", upper, "brun", [](D& d) { QTest::mouseClick(d.B_Localiza(), Qt::LeftButton); }, "2", brun},
      {"Pesquisar1 from the menu", upper, "brun", [](D& d) { d.Pesquisar1()->Action()->trigger(); }, "2", brun},
      {"Localizar1 from the menu", upper, "brun", [](D& d) { d.Localizar1()->Action()->trigger(); }, "2", brun},
      {"Minúsculas", &D::RadioMinuscula, "LIMA", [](D& d) { T::key(d.Word_Search(), Qt::Key_Return); }, "2",
       "WHERE Lower(\"NOME\") LIKE '%lima%' "},
      {"Idêntico", &D::RadioIdentico, "Lima", [](D& d) { T::key(d.Word_Search(), Qt::Key_Return); }, "2",
       "WHERE \"NOME\" LIKE '%Lima%' "},
      {"Idêntico keeps the letters' case", &D::RadioIdentico, "LIMA",
       [](D& d) {
         T::key(d.Word_Search(), Qt::Key_Return);
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(d.cdsMain.RecordCount(), 0);
         T::cancel(d);
       },
       std::nullopt, "WHERE \"NOME\" LIKE '%LIMA%' "},
      {"several rows", upper, "a",
       [](D& d) {
         d.cdsMain.SetRecNo(3);
         T::key(d.Word_Search(), Qt::Key_Return);  // Ana, Bruno Lima, Carla, Daniel, a--b
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(d.cdsMain.RecordCount(), 5);
         EXPECT_EQ(d.cdsMain.RecNo(), 1);
         EXPECT_EQ(T::grid(d)->currentIndex().row(), 0);
         EXPECT_EQ(d.focusWidget(), d.Word_Search()) << "the silent abort also ends Localizar1Click";
         T::cancel(d);
       },
       std::nullopt, "WHERE Upper(\"NOME\") LIKE '%A%' "},
      {"no rows", upper, "zzz",
       [](D& d) {
         T::key(d.Word_Search(), Qt::Key_Return);
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(d.cdsMain.RecordCount(), 0);
         EXPECT_EQ(d.focusWidget(), T::grid(d));
         T::cancel(d);
       },
       std::nullopt, "WHERE Upper(\"NOME\") LIKE '%ZZZ%' "},
      {"B_Localiza follows the search text", upper, "",
       [](D& d) {
         EXPECT_FALSE(d.B_Localiza()->isEnabled());
         QTest::keyClicks(d.Word_Search(), "x");
         EXPECT_TRUE(d.B_Localiza()->isEnabled());
         T::key(d.Word_Search(), Qt::Key_Backspace);
         EXPECT_FALSE(d.B_Localiza()->isEnabled());
         T::key(d.Word_Search(), Qt::Key_F3);  // F3 searches even so: every NOME
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(d.cdsMain.RecordCount(), 8);
         T::cancel(d);
       },
       std::nullopt, "WHERE Upper(\"NOME\") LIKE '%%' "},
  };
  for (const auto& c : cases) this->run(c);
}

}  // namespace
