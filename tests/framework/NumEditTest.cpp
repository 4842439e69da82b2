// TNumEdit driven by real keys, clicks and focus changes, with Brazilian
// separators (decimal ',', thousands '.').

#include "framework/NumEdit_p.h"

#include "platform/ui/Beep.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/FormatSettings.h"
#include "platform/ui/SeamOverride.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using r01::framework::TNumEdit;
namespace ui = r01::ui;

namespace {

// A window holding the control and a plain edit after it in tab order.
class NumEditTest : public ::testing::Test {
 protected:
  // The separators are set before the edit is made, so it never formats with the machine's own.
  // The layout, the edit and the neighbour are children of the window, which deletes them with
  // itself.
  void SetUp() override {
    saved = ui::FormatSettings::Module();
    ui::FormatSettings::Module().DecimalSeparator = u',';
    ui::FormatSettings::Module().ThousandSeparator = u'.';
    auto* layout = new QVBoxLayout(&window);
    edit = new TNumEdit(&window);
    // TextReadsAsValue relies on this name: a text equal to it reads as 0.
    edit->setObjectName("NumEdit1");
    // Qt's default tab order follows creation, so making this after the edit is what lets Tab lead
    // here and Shift+Tab lead back.
    neighbour = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(neighbour);
    window.resize(240, 90);
    edit->OnEnter = [this](QObject*) { ++enters; };
    edit->OnExit = [this](QObject*) { ++exits; };
  }
  // Module() hands out a reference to shared settings; without this the Brazilian separators would
  // stay in force for the tests that run afterwards.
  void TearDown() override { ui::FormatSettings::Module() = saved; }

  // A widget reports the focus only while its window is active, so the tests that check the focus
  // or depend on entering and leaving call this first.
  void showActive() {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  ui::FormatSettings saved;
  int beeps = 0;
  int enters = 0;
  int exits = 0;
  QStringList errors;
  // The overrides write to the counters above them and the window is declared below them. Members
  // are destroyed in reverse order, so the edit goes first, then the overrides, then what they
  // write to.
  ui::SeamOverride<ui::Beep> beep{[this] { ++beeps; }};
  ui::SeamOverride<ui::ErrorDisplay> errorDisplay{[this](const QString& message) { errors << message; }};
  QWidget window;
  TNumEdit* edit = nullptr;
  QLineEdit* neighbour = nullptr;
};

TEST_F(NumEditTest, TextReadsAsValue) {
  struct Case {
    QString text;
    TNumEdit::Extended value;
  };
  // A minus counts only as the very first character: "-,5" is -0.5, but "1-2" is 12 and "x-5" is
  // 5. The first comma starts the decimals and a later one is skipped, so "12,3,4" is 12.34. A
  // text without digits is 0.
  const Case cases[] = {
      {"1234,50", 1234.5L},
      {"1.234,50", 1234.5L},
      {"-12", -12},
      {"1-2", 12},
      {"12,3,4", 12.34L},
      {"", 0},
      {"-", 0},
      {"abc", 0},
      {"x-5", 5},
      {"-,5", -0.5L},
      {"NumEdit1", 0},  // the control's own name is the designer's placeholder
  };
  for (const Case& c : cases) {
    edit->setText(c.text);
    // The comparison has no tolerance: the parsed number must be the same long double as the
    // literal.
    EXPECT_EQ(edit->Value(), c.value) << c.text.toStdString();
  }
}

TEST_F(NumEditTest, ValueIsWrittenPlainAndPaintedFormatted) {
  struct Case {
    long double value;
    int decimals;
    bool separator;
    QString text;
    QString painted;
  };
  // The text never carries thousands separators; only the painted form does, and only with
  // ShowSeparator on. Rounding may carry into a new digit (999.999 at two decimals gives 1000,00),
  // and a half goes away from zero (0.05 at one decimal gives 0,1). The last value is odd and
  // above 2 to the 53rd, so a double on the way would change its final digit.
  const Case cases[] = {
      {1234.5L, 2, true, "1234,50", "1.234,50"},
      {1234.5L, 2, false, "1234,50", "1234,50"},
      {-1234.5L, 2, true, "-1234,50", "-1.234,50"},
      {1234567.891L, 0, true, "1234568", "1.234.568"},
      {999.999L, 2, true, "1000,00", "1.000,00"},
      {123, 3, true, "123,000", "123,000"},
      {0, 2, true, "0,00", "0,00"},
      {0.05L, 1, true, "0,1", "0,1"},
      {12345678901234567.0L, 0, true, "12345678901234567", "12.345.678.901.234.567"},
  };
  for (const Case& c : cases) {
    edit->SetDecimals(c.decimals);
    edit->SetShowSeparator(c.separator);
    edit->SetValue(c.value);
    EXPECT_EQ(edit->text(), c.text);
    EXPECT_EQ(edit->PaintedText(), c.painted);
  }
  // Changing Decimals rewrites the value's text.
  edit->SetDecimals(2);
  edit->SetValue(1234.5L);
  edit->SetDecimals(3);
  EXPECT_EQ(edit->text(), "1234,500");
}

TEST_F(NumEditTest, EnteringShowsThePlainTextSelected) {
  edit->setText("1.234,5");
  EXPECT_EQ(edit->PaintedText(), "1.234,50");
  QString textWhenEntered;
  // This replaces the handler from SetUp, so it has to count the enter itself. It keeps the text
  // as it stood during the event, which shows that the plain form is in place before OnEnter runs.
  edit->OnEnter = [&](QObject* sender) {
    EXPECT_EQ(sender, edit);
    textWhenEntered = edit->text();
    ++enters;
  };
  neighbour->setFocus();  // the window opens with the focus in the neighbour
  showActive();
  ASSERT_EQ(enters, 0);
  // The unformatted text must still be there; had the edit already been entered while the window
  // opened, the rest would prove nothing.
  ASSERT_EQ(edit->text(), "1.234,5");
  QTest::keyClick(neighbour, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(textWhenEntered, "1234,50");
  EXPECT_EQ(edit->text(), "1234,50");
  EXPECT_EQ(edit->selectedText(), "1234,50");
  EXPECT_EQ(enters, 1);
}

TEST_F(NumEditTest, TypedKeys) {
  struct Case {
    const char* what;
    int decimals;
    QString before;
    // With a selLength of 0 this is simply the caret position.
    int selStart;
    int selLength;
    Qt::Key key;
    QString after;
    int caret;
    // A key that leaves the text alone is not always refused: a minus on zero and a second
    // separator change nothing and stay silent.
    int beeps;
  };
  // Some cases traced: a comma after the 1 of "12345" gives "1,2345", cut to two decimals as
  // "1,23". With "12,34" and the caret at 4, a typed 5 overwrites the 4 instead of pushing it out,
  // while at 5 there is nothing left to overwrite and it beeps. A minus toggles the sign wherever
  // the caret is, and the caret moves along with its digit: 1 to 2 when the sign appears, 2 to 1
  // when it goes.
  const Case cases[] = {
      {"a digit is typed", 2, "12", 1, 0, Qt::Key_7, "172", 2, 0},
      {"a digit replaces the selection", 2, "1234", 1, 2, Qt::Key_9, "194", 2, 0},
      {"a point types a comma", 2, "12", 2, 0, Qt::Key_Period, "12,", 3, 0},
      {"a comma types a comma", 2, "12", 2, 0, Qt::Key_Comma, "12,", 3, 0},
      {"a second separator moves the caret behind the first", 2, "12,34", 1, 0, Qt::Key_Period, "12,34", 3, 0},
      {"no separator without decimals (point)", 0, "12", 2, 0, Qt::Key_Period, "12", 2, 1},
      {"no separator without decimals (comma)", 0, "12", 2, 0, Qt::Key_Comma, "12", 2, 1},
      {"a separator drops digits beyond Decimals", 2, "12345", 1, 0, Qt::Key_Comma, "1,23", 2, 0},
      {"a separator over the whole text replaces it", 2, "12,34", 0, 5, Qt::Key_Comma, ",", 1, 0},
      {"minus between digits", 2, "12", 1, 0, Qt::Key_Minus, "-12", 2, 0},
      {"minus again", 2, "-12", 2, 0, Qt::Key_Minus, "12", 1, 0},
      {"minus on zero", 2, "0", 1, 0, Qt::Key_Minus, "0", 1, 0},
      {"minus over the whole text", 2, "12", 0, 2, Qt::Key_Minus, "-", 1, 0},
      {"minus at the caret in front of a minus", 2, "-5", 0, 0, Qt::Key_Minus, "5", 0, 0},
      {"nothing in front of a minus", 2, "-5", 0, 0, Qt::Key_1, "-5", 0, 1},
      {"a full decimal part keeps its length", 2, "12,34", 4, 0, Qt::Key_5, "12,35", 5, 0},
      {"a full decimal part takes nothing at its end", 2, "12,34", 5, 0, Qt::Key_5, "12,34", 5, 1},
      {"backspace at the end of full decimals", 2, "12,34", 5, 0, Qt::Key_Backspace, "12,3", 4, 0},
      {"backspace inside full decimals deletes one", 2, "12,34", 4, 0, Qt::Key_Backspace, "12,4", 3, 0},
      {"digits before the separator are free", 2, "12,34", 1, 0, Qt::Key_9, "192,34", 2, 0},
      {"a letter is refused", 2, "12", 2, 0, Qt::Key_A, "12", 2, 1},
      {"a space is refused", 2, "12", 2, 0, Qt::Key_Space, "12", 2, 1},
      {"Enter is refused", 2, "12", 2, 0, Qt::Key_Return, "12", 2, 1},
      {"Esc is refused", 2, "12", 2, 0, Qt::Key_Escape, "12", 2, 1},
      {"Delete is not a character", 2, "12", 0, 0, Qt::Key_Delete, "2", 0, 0},
  };
  showActive();
  // Entering rewrites and selects the text, so it happens once here, before any case sets its own.
  edit->setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetDecimals rewrites the text from the value, so it must precede setText; setText in turn
    // drops the selection, so setSelection comes last.
    edit->SetDecimals(c.decimals);
    edit->setText(c.before);
    edit->setSelection(c.selStart, c.selLength);
    beeps = 0;
    QTest::keyClick(edit, c.key);
    EXPECT_EQ(edit->text(), c.after);
    EXPECT_EQ(edit->cursorPosition(), c.caret);
    EXPECT_EQ(beeps, c.beeps);
  }
}

TEST_F(NumEditTest, ControlCharactersOfTheClipboard) {
  showActive();
  edit->setFocus();
  edit->setText("12,34");
  edit->setSelection(3, 2);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "34");
  QGuiApplication::clipboard()->setText("7x\n9");
  edit->setText("1");
  edit->setCursorPosition(1);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);  // pasted as it is, up to the line end
  EXPECT_EQ(edit->text(), "17x");
  EXPECT_EQ(edit->Value(), 17);
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // no other control character passes
  EXPECT_EQ(edit->text(), "17x");
  // The count covers the whole test: copy and paste were silent and only Ctrl+Z beeped.
  EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditTest, KeyPressHandlerSeesTheCharacterFirst) {
  struct Case {
    const char* what;
    ui::KeyPressEvent handler;
    QString after;
    int beeps;
    int errors;
  };
  // The handler gets the character by reference, ahead of the filter. A changed character is
  // judged in its new form (x becomes 5 and is accepted), a null one is dropped without a beep,
  // and an exception drops it too but goes to the error display.
  const Case cases[] = {
      {"changes it", [](QObject*, QChar& key) { key = key == u'x' ? u'5' : key; }, "125", 0, 0},
      {"cancels it", [](QObject*, QChar& key) { key = QChar(); }, "12", 0, 0},
      {"lets it through to the filter", [](QObject*, QChar&) {}, "12", 1, 0},
      {"fails", [](QObject*, QChar&) { throw std::runtime_error("tecla"); }, "12", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit->OnKeyPress = c.handler;
    edit->setText("12");
    beeps = 0;
    errors.clear();
    // QTest sends the key straight to the widget, so this test needs no shown window or focus.
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), c.after);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(errors.size(), c.errors);
  }
}

TEST_F(NumEditTest, KeyDownHandlerComesFirst) {
  QList<int> seen;
  edit->OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
    EXPECT_EQ(sender, edit);
    seen << key;
    if (key == Qt::Key_Left) key = 0;  // the control's own caret move is skipped
  };
  edit->setText("12");
  edit->setCursorPosition(2);
  QTest::keyClick(edit, Qt::Key_Left);
  EXPECT_EQ(edit->cursorPosition(), 2);
  QTest::keyClick(edit, Qt::Key_Return);  // seen by the handler, then refused as a character
  EXPECT_EQ(seen, QList<int>({Qt::Key_Left, Qt::Key_Return}));
  // The one beep belongs to Return; zeroing the Left key made no sound.
  EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditTest, LeavingChecksTheRange) {
  struct Case {
    long double min;
    long double max;
    QString text;
    bool handler;
    bool leaves;
    int outOfRange;
    int beeps;
  };
  const Case cases[] = {
      {1, 10, "11", true, false, 1, 0}, {1, 10, "11", false, false, 0, 1}, {1, 10, "0,5", true, false, 1, 0},
      {0, 10, "-1", true, false, 1, 0},  // both bounds apply once either is set
      {1, 10, "5", true, true, 0, 0},   {1, 10, "10", true, true, 0, 0},   {0, 0, "11", true, true, 0, 0},  // no range
  };
  showActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // With both bounds 0 there is no range, so the edit lets go of the focus even when the case
    // before left an out-of-range text in it.
    edit->MinValue = edit->MaxValue = 0;
    neighbour->setFocus();
    edit->setFocus();
    // The range and the text are set only after the edit has been entered, since entering would
    // turn "0,5" into "0,50" and the selection check below expects the text as given.
    edit->MinValue = c.min;
    edit->MaxValue = c.max;
    int outOfRange = 0;
    // The handler of the case before refers to that round's local counter, which no longer exists.
    edit->OnOutOfRange = nullptr;
    if (c.handler)
      edit->OnOutOfRange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++outOfRange;
      };
    edit->setText(c.text);
    // The focus changes that prepared the case were counted too, so the counters start again just
    // before the Tab.
    enters = exits = beeps = 0;

    QTest::keyClick(edit, Qt::Key_Tab);

    EXPECT_EQ(edit->hasFocus(), !c.leaves);
    EXPECT_EQ(neighbour->hasFocus(), c.leaves);
    EXPECT_EQ(outOfRange, c.outOfRange);
    // The beep stands in for a missing handler: "11" against 1 to 10 calls OnOutOfRange once and
    // stays silent, or beeps once when none is set.
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(exits, c.leaves ? 1 : 0);
    EXPECT_EQ(enters, 0);  // keeping the focus is not a new enter
    if (!c.leaves) {
      EXPECT_EQ(edit->selectedText(), c.text);
    }
  }
}

TEST_F(NumEditTest, ClickThatBringsTheFocusSelectsAll) {
  edit->SetValue(1234.5L);
  showActive();
  // The edit must not hold the focus beforehand, or the first click would only place the caret.
  neighbour->setFocus();
  const QPoint inside(edit->width() / 2, edit->height() / 2);
  QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "1234,50");
  QTest::mouseClick(edit, Qt::LeftButton, {}, inside);  // already focused: the caret just moves
  EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, TextNeverOutgrowsTheEdit) {
  showActive();
  edit->setFixedWidth(70);
  edit->setFocus();
  edit->setText("");
  const QString digits(40, u'8');
  // Forty digits are far too wide for 70 pixels, so typing has to stop taking them part of the
  // way.
  QTest::keyClicks(edit, digits);
  const qsizetype narrow = edit->text().size();
  EXPECT_GT(narrow, 0);
  EXPECT_LT(narrow, digits.size());
  EXPECT_LT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());

  edit->setFixedWidth(220);
  // Typing goes on behind the digits already there; that more now fit shows the limit follows the
  // current width and is not fixed at the first one.
  QTest::keyClicks(edit, digits);
  EXPECT_GT(edit->text().size(), narrow);
}

// In the plain window of TypedKeys the control gets Esc and refuses it with a beep. Here the
// dialog must be rejected exactly once and no beep may sound, so the key never ends up in the
// control's filter.
TEST_F(NumEditTest, DialogTakesEscBeforeTheControl) {
  QDialog dialog;
  auto* inDialog = new TNumEdit(&dialog);
  QSignalSpy rejected(&dialog, &QDialog::rejected);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  inDialog->setFocus();
  QTest::keyClick(inDialog, Qt::Key_Escape);
  EXPECT_EQ(rejected.count(), 1);
  EXPECT_EQ(beeps, 0);
}

}  // namespace
