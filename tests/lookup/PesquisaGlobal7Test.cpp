// The single-selection lookup dialog over a real module session, driven
// through its modal loop with keys and clicks as a person would.

#include "lookup/PesquisaGlobal7.h"

#include "tests/lookup/LookupSession.h"

#include "framework/DataGrid.h"
#include "platform/data/DataError.h"
#include "platform/data/SqlTokenizer.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using r01::data::Value;
using r01::lookup::pgSingle;
using r01::lookup::pgWordSearch;
using r01::lookup::TF_PesquisaGlobal7;
using r01::testing::LookupSession;
using r01::testing::WhenShown;

namespace {

const QString kPeople = QStringLiteral("select CODIGO, NOME, CIDADE from PESSOA");

class PesquisaGlobal7Test : public ::testing::Test {
 protected:
  // Opens the dialog with steps to run inside it.
  Value open(const QString& sql, int result, int field, int op, r01::lookup::pgStyle style, const QString& order,
             std::function<void()> steps) {
    WhenShown when([&steps](QDialog&) { steps(); });
    return dialog.Open(sql, result, field, op, style, order);
  }
  // The grid's texts of column c, row by row.
  QStringList column(int c) const {
    QStringList out;
    const auto* model = dialog.DBGrid1()->GridModel();
    for (int r = 0; r < model->rowCount(); ++r) out << model->CellText(r, c);
    return out;
  }
  void search(const QString& text) {
    dialog.Word_Search()->setText(text);
    QTest::keyClick(dialog.Word_Search(), Qt::Key_Return);
  }
  // The rows' count in cdsMain (0 when closed).
  int rows() { return dialog.cdsMain.Active() ? dialog.cdsMain.RecordCount() : -1; }

  LookupSession session;
  TF_PesquisaGlobal7 dialog;
};

TEST_F(PesquisaGlobal7Test, OneRowFoundIsAcceptedAtOnce) {
  const Value v = open(kPeople, 1, 2, 3, pgWordSearch, " CIDADE ", [&] {
    EXPECT_EQ(dialog.Tag, 1);
    EXPECT_TRUE(dialog.Panel1()->isVisible());
    EXPECT_EQ(column(2), QStringList({"", "Bloco", "Campinas", "Dublin", "Linha", "Literal", "Santos", "Sorocaba"}))
        << "ordered by the trimmed order column";
    EXPECT_EQ(dialog.ComboBox1()->currentText(), "NOME");
    EXPECT_EQ(dialog.ComboBox2()->currentText(), "Contendo");
    EXPECT_EQ(dialog.focusWidget(), dialog.Word_Search());
    QTest::keyClicks(dialog.Word_Search(), "brun");
    QTest::keyClick(dialog.Word_Search(), Qt::Key_Return);
  });
  EXPECT_EQ(v.toInteger(), 2);
  EXPECT_EQ(dialog.query.SQL(),
            QStringList({"SELECT * FROM (", kPeople, ")", "/* Clausula WHERE */",
                         "WHERE Upper(\"NOME\") LIKE '%BRUN%' ", "/* Clausula ORDER BY */", "ORDER BY \"CIDADE\""}));
  EXPECT_FALSE(dialog.cdsMain.Active());
  EXPECT_EQ(dialog.query.GetConnection(), nullptr) << "the query lets go of the connection between calls";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Several rows leave the list on its first row with the focus where it was;
// none leave an empty list and focus the grid.
TEST_F(PesquisaGlobal7Test, SeveralOrNoRowsKeepTheDialogOpen) {
  const Value v = open(kPeople, 2, 2, 3, pgWordSearch, "", [&] {
    dialog.cdsMain.SetRecNo(4);
    search("a");  // Ana, Bruno Lima, Carla, Daniel, a--b
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(dialog.cdsMain.RecNo(), 1);
    EXPECT_EQ(dialog.DBGrid1()->currentIndex().row(), 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.Word_Search()) << "the silent abort also ends Localizar1Click";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    search("zzz");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.DBGrid1());

    search("o");  // Ana Souza, Bruno, Daniel Rocha, O'Brien, x' OR '1'='1
    QTest::keyClick(dialog.DBGrid1(), Qt::Key_Down);
    QTest::keyClick(dialog.DBGrid1(), Qt::Key_Return);  // Enter in the grid accepts
  });
  EXPECT_EQ(v.toText(), "Bruno Lima");
  EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal7Test, SingleStyleIsAPlainList) {
  struct Case {
    const char* how;
    std::function<void(TF_PesquisaGlobal7&)> accept;
  };
  const Case cases[] = {
      {"Enter", [](TF_PesquisaGlobal7& d) { QTest::keyClick(d.DBGrid1(), Qt::Key_Return); }},
      {"keypad Enter", [](TF_PesquisaGlobal7& d) { QTest::keyClick(d.DBGrid1(), Qt::Key_Enter, Qt::KeypadModifier); }},
      {"double click",
       [](TF_PesquisaGlobal7& d) {
         const QRect cell = d.DBGrid1()->visualRect(d.DBGrid1()->currentIndex());
         QTest::mouseDClick(d.DBGrid1()->viewport(), Qt::LeftButton, {}, cell.center());
       }},
      {"B_OK", [](TF_PesquisaGlobal7& d) { QTest::mouseClick(d.B_OK(), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    const Value v = open(kPeople, 2, 2, 3, pgSingle, "", [&] {
      EXPECT_EQ(dialog.Tag, 0);
      EXPECT_FALSE(dialog.Panel1()->isVisible());
      EXPECT_FALSE(dialog.B_Localiza()->isVisible());
      EXPECT_FALSE(dialog.Pesquisar1()->Action()->isEnabled());
      EXPECT_EQ(dialog.focusWidget(), dialog.DBGrid1());
      QTest::keyClick(dialog.DBGrid1(), Qt::Key_F3);  // no search without the search panel
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(dialog.query.SQL().size(), 5);
      QTest::keyClick(dialog.DBGrid1(), Qt::Key_Down);
      QTest::keyClick(dialog.DBGrid1(), Qt::Key_Down);
      c.accept(dialog);
    });
    EXPECT_EQ(v.toText(), "Carla Dias") << c.how;
  }
}

// Enter accepts from every control but the search box; Esc cancels from all.
TEST_F(PesquisaGlobal7Test, KeysFollowTheFocusedControl) {
  struct Case {
    const char* where;
    std::function<QWidget*(TF_PesquisaGlobal7&)> control;
    Qt::Key key;
    bool accepted;
  };
  const Case cases[] = {
      {"column list", [](TF_PesquisaGlobal7& d) { return d.ComboBox1(); }, Qt::Key_Return, true},
      {"operator list", [](TF_PesquisaGlobal7& d) { return d.ComboBox2(); }, Qt::Key_Return, true},
      {"case option", [](TF_PesquisaGlobal7& d) { return d.RadioIdentico(); }, Qt::Key_Return, true},
      {"search box", [](TF_PesquisaGlobal7& d) { return d.Word_Search(); }, Qt::Key_Escape, false},
      {"grid", [](TF_PesquisaGlobal7& d) { return d.DBGrid1(); }, Qt::Key_Escape, false},
      {"form", [](TF_PesquisaGlobal7& d) { return &d; }, Qt::Key_Escape, false},
  };
  for (const Case& c : cases) {
    const Value v = open(kPeople, 1, 2, 3, pgWordSearch, "", [&] { QTest::keyClick(c.control(dialog), c.key); });
    EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.where;
    EXPECT_EQ(v.isNull(), !c.accepted) << c.where;
    if (c.accepted) {
      EXPECT_EQ(v.toInteger(), 1) << c.where;
    }
    EXPECT_FALSE(dialog.cdsMain.Active()) << c.where;
  }
  // The other ways out: the cancel button and the window's close box.
  const Value byButton =
      open(kPeople, 1, 2, 3, pgWordSearch, "", [&] { QTest::mouseClick(dialog.B_Cancela(), Qt::LeftButton); });
  const Value byCloseBox = open(kPeople, 1, 2, 3, pgWordSearch, "", [&] { dialog.close(); });
  EXPECT_TRUE(byButton.isNull());
  EXPECT_TRUE(byCloseBox.isNull());
  EXPECT_FALSE(dialog.cdsMain.Active());
}

// A ROWID column (any letter case) is neither shown nor offered, yet counts
// in ResultField and DefaultField.
TEST_F(PesquisaGlobal7Test, RowIdIsHiddenButCounted) {
  struct Case {
    QString sql;
    int nome;  // NOME's position, ROWID counted
    int defaultField;
    QString preselected;
  };
  const Case cases[] = {
      {"select ROWID, CODIGO, NOME from PESSOA where CODIGO in (2, 3)", 3, 3, "NOME"},
      {"select CODIGO, NOME, ROWID as \"RowId\" from PESSOA where CODIGO in (2, 3)", 2, 2, "NOME"},
      {"select rowid, CODIGO, NOME from PESSOA where CODIGO in (2, 3)", 3, 1, ""},  // ROWID itself: nothing
  };
  for (const Case& c : cases) {
    const Value v = open(c.sql, c.nome, c.defaultField, 1, pgWordSearch, "", [&] {
      QStringList offered;
      for (int i = 0; i < dialog.ComboBox1()->count(); ++i) offered << dialog.ComboBox1()->itemText(i);
      EXPECT_EQ(offered, QStringList({"CODIGO", "NOME"})) << c.sql.toStdString();
      EXPECT_EQ(dialog.ComboBox1()->currentText(), c.preselected) << c.sql.toStdString();
      int shown = 0;
      for (int col = 0; col < dialog.DBGrid1()->GridModel()->columnCount(); ++col) {
        const bool rowid = dialog.DBGrid1()->GridModel()->ColumnFieldName(col).toUpper() == "ROWID";
        EXPECT_EQ(dialog.DBGrid1()->isColumnHidden(col), rowid) << c.sql.toStdString();
        shown += !rowid;
      }
      EXPECT_EQ(shown, 2);
      QTest::keyClick(dialog.DBGrid1(), Qt::Key_Down);
      QTest::keyClick(dialog.DBGrid1(), Qt::Key_Return);
    });
    EXPECT_EQ(v.toText(), "Carla Dias") << c.sql.toStdString();
  }
}

// An empty search runs with an empty value: "Contendo" finds every row whose
// column is not null. F3 and Enter search even while B_Localiza is greyed.
TEST_F(PesquisaGlobal7Test, EmptySearchMatchesEveryNonNullValue) {
  for (Qt::Key key : {Qt::Key_F3, Qt::Key_Return}) {
    open(kPeople, 1, 3, 3, pgWordSearch, "", [&] {
      dialog.Word_Search()->clear();
      EXPECT_FALSE(dialog.B_Localiza()->isEnabled());
      QTest::keyClick(dialog.Word_Search(), key);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(rows(), 7) << "all but the NULL city";
      EXPECT_EQ(dialog.Statement().Filter(), "WHERE Upper(\"CIDADE\") LIKE '%%' ");
      QTest::keyClicks(dialog.Word_Search(), "x");
      EXPECT_TRUE(dialog.B_Localiza()->isEnabled());
      dialog.reject();
    });
  }
}

// Typed values reach the database as literals only: each finds exactly the
// row that holds it, and the statement keeps its shape.
TEST_F(PesquisaGlobal7Test, TypedValuesMatchOnlyLiterally) {
  struct Case {
    QString typed;
    int op;
    int expectedCodigo;  // 0: nothing found
  };
  const Case cases[] = {
      {"x' OR '1'='1", 4, 6}, {"' OR 1=1 --", 3, 0},  {"a--b", 4, 7}, {"c/*d", 4, 8},
      {"o'brien", 1, 5},      {"*/ OR 1=1 /*", 3, 0}, {"--", 3, 7},   {"/*", 3, 8},
  };
  for (const Case& c : cases) {
    const Value v = open(kPeople, 1, 2, c.op, pgWordSearch, "", [&] {
      search(c.typed);
      if (dialog.isVisible()) {
        EXPECT_EQ(rows(), 0) << c.typed.toStdString();
        dialog.reject();
      }
    });
    EXPECT_EQ(v.isNull() ? 0 : v.toInteger(), c.expectedCodigo) << c.typed.toStdString();
    int strings = 0, comments = 0;
    const QString text = dialog.query.SQLText();
    for (const auto& t : r01::data::SqlTokenizer::tokenize(text)) {
      strings += t.kind == r01::data::SqlToken::Kind::String;
      comments += t.kind == r01::data::SqlToken::Kind::LineComment || t.kind == r01::data::SqlToken::Kind::BlockComment;
    }
    EXPECT_EQ(strings, 1) << c.typed.toStdString();
    EXPECT_EQ(comments, 2) << "the two markers only: " << text.toStdString();
  }
  EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
}

// A column whose name holds a double quote is searched and ordered by its
// own name: the quote cannot end the quoted identifier.
TEST_F(PesquisaGlobal7Test, NamesWithDoubleQuotesStayQuoted) {
  const QString sql = "select CODIGO, NOME as \"NO\"\"ME\", CIDADE from PESSOA";
  const Value v = open(sql, 1, 2, 1, pgWordSearch, "", [&] {
    EXPECT_EQ(dialog.ComboBox1()->currentText(), "NO\"ME");
    dialog.DBGrid1()->OnTitleClick(1);
    EXPECT_EQ(dialog.Statement().Tail(), QStringList({"ORDER BY \"NO\"\"ME\""}));
    EXPECT_EQ(column(1).first(), "Ana Souza");
    EXPECT_EQ(column(1).last(), "x' OR '1'='1");
    search("brU");
  });
  EXPECT_EQ(v.toInteger(), 2);
  EXPECT_EQ(dialog.Statement().Filter(), "WHERE Upper(\"NO\"\"ME\") LIKE 'BRU%' ");
  EXPECT_TRUE(session.errors.isEmpty()) << session.errors.join('\n').toStdString();
}

// Title clicks and searches replace only their own clause.
TEST_F(PesquisaGlobal7Test, FilterAndOrderingAreIndependent) {
  open(kPeople, 1, 2, 3, pgWordSearch, "", [&] {
    search("a");
    const QHeaderView* header = dialog.DBGrid1()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2));
    EXPECT_EQ(dialog.Statement().Filter(), "WHERE Upper(\"NOME\") LIKE '%A%' ");
    EXPECT_EQ(dialog.Statement().Tail(), QStringList({"ORDER BY \"CIDADE\""}));
    EXPECT_EQ(column(2), QStringList({"", "Campinas", "Linha", "Santos", "Sorocaba"}));
    dialog.ComboBox1()->setCurrentText("CIDADE");
    search("s");  // Santos, Sorocaba, Campinas
    EXPECT_EQ(column(2), QStringList({"Campinas", "Santos", "Sorocaba"}));
    EXPECT_EQ(dialog.Statement().Tail(), QStringList({"ORDER BY \"CIDADE\""}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    dialog.reject();
  });
}

// A failing search is shown by the error display, restores the cursor and
// leaves the grid empty; the next search replaces the bad line.
TEST_F(PesquisaGlobal7Test, FailingSearchIsReportedAndRecoverable) {
  const Value v = open(kPeople, 1, 0, 0, pgWordSearch, "", [&] {
    EXPECT_EQ(dialog.ComboBox1()->currentIndex(), -1);
    search("lima");  // no column chosen: an empty quoted name
    ASSERT_EQ(session.errors.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.cdsMain.Active());
    EXPECT_EQ(dialog.DBGrid1()->GridModel()->rowCount(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    dialog.ComboBox1()->setCurrentIndex(1);
    search("lima");  // no operator chosen either: still an error
    EXPECT_EQ(session.errors.size(), 2);
    dialog.ComboBox2()->setCurrentIndex(1);  // "Finalizado"
    search("lima");
  });
  EXPECT_EQ(v.toInteger(), 2);
}

// The search text and the case option stay from one call to the next.
TEST_F(PesquisaGlobal7Test, SearchTextAndCaseOptionAreKept) {
  open(kPeople, 1, 2, 3, pgWordSearch, "", [&] {
    QTest::keyClicks(dialog.Word_Search(), "Lima");
    dialog.RadioIdentico()->click();
    QTest::keyClick(dialog.Word_Search(), Qt::Key_Escape);
  });
  const Value v = open(kPeople, 1, 2, 3, pgWordSearch, "", [&] {
    EXPECT_EQ(dialog.Word_Search()->text(), "Lima");
    EXPECT_EQ(dialog.Word_Search()->selectedText(), "Lima");
    EXPECT_TRUE(dialog.RadioIdentico()->isChecked());
    EXPECT_TRUE(dialog.B_Localiza()->isEnabled());
    QTest::mouseClick(dialog.B_Localiza(), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.Statement().Filter(), "WHERE \"NOME\" LIKE '%Lima%' ");
  EXPECT_EQ(v.toInteger(), 2);
}

// A statement the database rejects leaves Open as an exception, unshown.
TEST_F(PesquisaGlobal7Test, BadStatementFailsBeforeShowing) {
  bool shown = false;
  {
    WhenShown when([&](QDialog& shownDialog) {
      shown = true;
      shownDialog.reject();
    });
    EXPECT_THROW(dialog.Open("select NOPE from PESSOA", 1, 1, 1, pgWordSearch, ""), r01::data::DataError);
  }
  EXPECT_FALSE(shown);
  EXPECT_FALSE(dialog.cdsMain.Active());
  EXPECT_THROW(open(kPeople, 9, 1, 1, pgSingle, "", [&] { dialog.accept(); }), r01::data::UsageError)
      << "a ResultField outside the columns";
  EXPECT_FALSE(dialog.cdsMain.Active());
}

}  // namespace
