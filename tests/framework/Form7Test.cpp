// The base window and the report window driven by real keys and clicks: the
// Enter key, the provider-flag helpers, the command guard and the close
// command. The QApplication comes from the program's test environment.

#include "framework/GlobalForm7.h"
#include "framework/PrintForm7.h"

#include "framework/NumEdit_p.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SeamOverride.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using r01::framework::TCF_Global_Form7;
using r01::framework::TCF_Print_Form7;
namespace data = r01::data;
namespace ui = r01::ui;

namespace {

// Shows window and waits until it is the active window.
::testing::AssertionResult showActive(QWidget& window) {
  window.show();
  window.activateWindow();
  // Keyboard focus exists only in the active window, so the focus checks in the tests mean nothing
  // before this succeeds. The result is returned rather than asserted here, so that the caller's
  // ASSERT_TRUE ends the test itself.
  if (QTest::qWaitForWindowActive(&window)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "window did not become active";
}

// A line edit that records the keys reaching its own handling.
class RecordingEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Recorded before the base class handles it, so a key the window swallows on the way leaves no
    // entry, while one that arrives but types nothing still does.
    keys.push_back(event->key());
    QLineEdit::keyPressEvent(event);
  }
};

// A grid that records the keys reaching its own handling.
class RecordingGrid : public QTableView {
 public:
  using QTableView::QTableView;
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Recorded first for the same reason as in the edit: an entry proves that the key was
    // delivered, whatever the view then does with it.
    keys.push_back(event->key());
    QTableView::keyPressEvent(event);
  }
};

TEST(GlobalForm7, EnterInAnEditMovesToTheNextControlWithoutTypingAndOtherKeysPass) {
  struct Case {
    Qt::Key key;
    bool moves;
    QString text;
  };
  const Case cases[] = {
      {Qt::Key_Return, true, ""},
      {Qt::Key_Enter, true, ""},
      {Qt::Key_A, false, "a"},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that focus and text from one key cannot affect the next. The
    // edits are its children and are destroyed with it.
    TCF_Global_Form7 window;
    auto* first = new RecordingEdit(&window);
    auto* second = new RecordingEdit(&window);
    first->setGeometry(8, 50, 120, 22);
    second->setGeometry(8, 80, 120, 22);
    ASSERT_TRUE(showActive(window));
    first->setFocus();

    QTest::keyClick(first, c.key);

    EXPECT_EQ(second->hasFocus(), c.moves) << c.key;
    EXPECT_EQ(first->text(), c.text) << c.key;
    // A Return that moves the focus must be taken before the edit sees it, hence no recorded key;
    // the letter must arrive exactly once.
    EXPECT_EQ(first->keys.size(), c.moves ? 0u : 1u) << "only other keys reach the edit: " << c.key;
  }
}

TEST(GlobalForm7, EnterInAGridSelectsTheNextColumnWrappingToTheFirstAndTheGridGetsTheKey) {
  struct Case {
    int column;
    int expected;
  };
  // With three columns, 0 goes to 1 and 1 to 2, and the last one, 2, wraps to 0.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 0}};
  for (const Case& c : cases) {
    TCF_Global_Form7 window;
    QStandardItemModel model(2, 3);
    auto* grid = new RecordingGrid(&window);
    auto* after = new QLineEdit(&window);
    grid->setModel(&model);
    grid->setGeometry(8, 50, 300, 120);
    after->setGeometry(8, 180, 120, 22);
    ASSERT_TRUE(showActive(window));
    grid->setFocus();
    // Row 1 is the last row, so the expected index also shows that wrapping from column 2 returns
    // to the start of the same row and does not change rows.
    grid->setCurrentIndex(model.index(1, c.column));

    QTest::keyClick(grid, Qt::Key_Return);

    EXPECT_EQ(grid->currentIndex(), model.index(1, c.expected)) << c.column;
    // Unlike an edit, the grid does receive the Return, and just once: the column change happens
    // in addition to the grid's own handling, and the focus stays where it is.
    EXPECT_EQ(grid->keys, std::vector<int>{Qt::Key_Return}) << c.column;
    EXPECT_TRUE(grid->hasFocus()) << c.column;
  }
}

// A window whose key-press handler types every letter in upper case.
class UpperCaseWindow : public TCF_Global_Form7 {
 public:
  void FormKeyPress(QObject* Sender, QChar& Key) override {
    // The base handler runs first and sees the character as typed. Key is a reference, so the
    // assignment after it is what the caller gets back.
    TCF_Global_Form7::FormKeyPress(Sender, Key);
    Key = Key.toUpper();
  }
};

TEST(GlobalForm7, ACharacterReplacedByTheKeyPressHandlerIsTheOneTyped) {
  UpperCaseWindow window;
  auto* edit = new RecordingEdit(&window);
  edit->setGeometry(8, 50, 120, 22);
  ASSERT_TRUE(showActive(window));
  edit->setFocus();

  // The digit has no upper case and must come through unchanged, next to the two letters that are
  // replaced.
  QTest::keyClicks(edit, "ab1");

  EXPECT_EQ(edit->text(), "AB1");
  // Three keys for three characters: if the original were delivered as well as its replacement,
  // the edit would record more.
  EXPECT_EQ(edit->keys.size(), 3u) << "each character reaches the edit once";
}

TEST(GlobalForm7, IsCentredOnTheScreenWithItsFixedSize) {
  TCF_Global_Form7 window;
  ASSERT_TRUE(showActive(window));
  const QPoint offset = window.frameGeometry().center() - window.screen()->availableGeometry().center();
  // The Manhattan length adds the horizontal and vertical distances, so a total of two pixels is
  // allowed for the rounding of integer centres.
  EXPECT_LE(offset.manhattanLength(), 2);
  // Equal minimum and maximum sizes are what keeps the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.Panel_ToolBar()->width(), window.width());
}

// A data set over fixed rows with the fields ID, Name and Qty.
class FixedDataSet : public data::DataSet {
 public:
  void Open() override {
    // The row is built in memory, with no query behind it. Names, types and cells must agree on
    // the number of columns, so the types and the row store are both sized from names.
    data::RowData d;
    d.names = {"ID", "Name", "Qty"};
    d.types.assign(d.names.size(), data::ColumnType{data::DataType::Unknown, 0, 0, 0});
    d.cells = data::RowStore(static_cast<int>(d.names.size()));
    const data::Value row[] = {data::Value::integer(1), data::Value::text("boi"), data::Value::integer(3)};
    // AppendRow gives the place of the new row's cells; the three values fill it in the order of
    // names, so a column added there needs a value in row too.
    std::copy(std::begin(row), std::end(row), d.cells.AppendRow());
    OpenWith(std::move(d));
  }
};

constexpr data::TProviderFlags kDefault = data::pfInUpdate | data::pfInWhere;
constexpr data::TProviderFlags kKey = data::pfInUpdate | data::pfInWhere | data::pfInKey;

// The flags of ID, Name and Qty after giving them start.
std::vector<data::TProviderFlags> flagKey(const QStringList& keys, const std::vector<data::TProviderFlags>& start) {
  // start is indexed by field without a check, so it needs an entry for ID, Name and Qty. The
  // flags are read back after the single SetFlagKey call.
  FixedDataSet ds;
  ds.Open();
  for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i).ProviderFlags = start[i];
  TCF_Global_Form7 window;
  window.SetFlagKey(ds, keys);
  std::vector<data::TProviderFlags> out;
  for (int i = 0; i < ds.FieldCount(); ++i) out.push_back(ds.Fields(i).ProviderFlags);
  return out;
}

TEST(GlobalForm7, SetFlagKeyMakesTheNamedFieldsTheKeyAndTakesTheOthersOutOfTheWhere) {
  struct Case {
    QStringList keys;
    std::vector<data::TProviderFlags> expected;
  };
  // The three starts differ on purpose: one without pfInWhere, one with an extra flag, and one
  // already in the key, to show which flags survive.
  const std::vector<data::TProviderFlags> start{data::pfHidden, kDefault | data::pfHidden,
                                                data::pfInKey | data::pfInWhere};
  // A named field gets exactly kKey, losing even pfHidden. With a name given, the other fields
  // lose pfInWhere alone: Qty goes from pfInKey | pfInWhere to pfInKey when just Name is the key.
  // Names in another case match no field, yet the others are still stripped; an empty list changes
  // nothing.
  const Case cases[] = {
      {{"ID", "Qty"}, {kKey, data::pfInUpdate | data::pfHidden, kKey}},
      {{"Name"}, {data::pfHidden, kKey, data::pfInKey}},
      {{"id", "QTY"}, {data::pfHidden, data::pfInUpdate | data::pfHidden, data::pfInKey}},  // case counts
      {{}, start},
  };
  for (const Case& c : cases) EXPECT_EQ(flagKey(c.keys, start), c.expected) << c.keys.join(',').toStdString();
}

TEST(GlobalForm7, SetFlagFieldFindsFieldsWithoutCaseAndStopsAtAnUnknownName) {
  struct Case {
    QStringList names;
    bool throws;
    std::vector<data::TProviderFlags> flags;
    std::vector<bool> required;
  };
  // A field that is found gets the given flags in place of its own and stops being required. In
  // the second case Qty is changed before Peso throws, and ID, which comes after it, keeps its
  // state: nothing is rolled back. kDefault is what an untouched field has after Open.
  const Case cases[] = {
      {{"qty", "NAME"}, false, {kDefault, data::pfInKey, data::pfInKey}, {true, false, false}},
      {{"Qty", "Peso", "ID"}, true, {kDefault, kDefault, data::pfInKey}, {true, true, false}},
  };
  for (const Case& c : cases) {
    FixedDataSet ds;
    ds.Open();
    for (int i = 0; i < ds.FieldCount(); ++i) ds.Fields(i).Required = true;
    TCF_Global_Form7 window;
    const QString label = c.names.join(',');
    if (c.throws)
      EXPECT_THROW(window.SetFlagField(ds, c.names, data::pfInKey), data::UsageError) << label.toStdString();
    else
      window.SetFlagField(ds, c.names, data::pfInKey);
    // Checked after the throw as well, since the fields changed before the unknown name are part
    // of the expected result.
    for (int i = 0; i < ds.FieldCount(); ++i) {
      EXPECT_EQ(ds.Fields(i).ProviderFlags, c.flags[i]) << label.toStdString() << " field " << i;
      EXPECT_EQ(ds.Fields(i).Required, c.required[i]) << label.toStdString() << " field " << i;
    }
  }
}

// A report window whose commands count their runs and call a hook; with
// printRunsPreview its constructor binds B_Imprime to B_VisualizaClick, as a
// window that tells the commands apart by the sender does.
class TestReport : public TCF_Print_Form7 {
 public:
  explicit TestReport(bool printRunsPreview = false) {
    // The sender is passed on, so the shared handler can still see that B_Imprime was the button
    // clicked.
    if (printRunsPreview) B_Imprime()->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    edit = new r01::framework::TNumEdit(this);
    edit->setGeometry(8, 60, 100, 22);
    edit->OnExit = [this](QObject*) { ++exits; };
    // Comes after the binding above, because the guard is expected to cover the handlers in place
    // at this moment.
    Initialize();
  }
  void B_VisualizaClick(QObject* Sender) override { run(Sender, visualizaRuns); }
  void B_ImprimeClick(QObject* Sender) override { run(Sender, imprimeRuns); }

  std::function<void(QObject* sender)> hook;
  int visualizaRuns = 0;
  int imprimeRuns = 0;
  int exits = 0;
  std::vector<QObject*> senders;
  // The value of exits as each run began, which tells whether the edit had been left before the
  // command or only later.
  std::vector<int> exitsAtRun;
  r01::framework::TNumEdit* edit = nullptr;

 private:
  void run(QObject* sender, int& runs) {
    ++runs;
    senders.push_back(sender);
    exitsAtRun.push_back(exits);
    if (hook) {
      // The hook is taken out before it is called, so it fires once: a command started from inside
      // it cannot call it again, and a hook that throws is already gone at the next click. The
      // explicit reset is needed because a moved-from std::function has no specified state.
      auto once = std::move(hook);
      hook = nullptr;
      once(sender);
    }
  }
};

class PrintForm7Test : public ::testing::Test {
 protected:
  QStringList errors;
  // Collects the messages that would otherwise be displayed. It is declared after errors, so it is
  // destroyed first and never refers to a dead list.
  ui::SeamOverride<ui::ErrorDisplay> errorDisplay{[this](const QString& message) { errors << message; }};
};

TEST_F(PrintForm7Test, LoadsItsFormOnTopOfTheBase) {
  TCF_Print_Form7 window;
  ASSERT_TRUE(showActive(window));
  EXPECT_EQ(window.objectName(), "CF_Print_Form7");
  EXPECT_EQ(window.size(), QSize(481, 199));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.Panel_ToolBar()->width(), 481);
  // The report form has the base's tool bar and must not create a second one of that name.
  EXPECT_EQ(window.findChildren<QWidget*>("ToolBar1").size(), 1);
  for (QWidget* control :
       {static_cast<QWidget*>(window.B_Visualiza()), static_cast<QWidget*>(window.B_Imprime()),
        static_cast<QWidget*>(window.Template_Separator2()), static_cast<QWidget*>(window.B_Sair())}) {
    EXPECT_EQ(control->parentWidget(), window.ToolBar1()) << control->objectName().toStdString();
    EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
  }
  const auto actions = window.Print_PopupMenu()->actions();
  // Must stop the test on failure, because the next line reads index 2.
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[2], window.N2());
  EXPECT_TRUE(window.N2()->isSeparator());
}

TEST_F(PrintForm7Test, ACommandArrivingWhileOneRunsIsDroppedSilentlyAndTheNextOneRuns) {
  struct Case {
    const char* name;
    std::function<void(TestReport&)> again;
  };
  const Case cases[] = {
      {"preview button", [](TestReport& w) { QTest::mouseClick(w.B_Visualiza(), Qt::LeftButton); }},
      {"print button", [](TestReport& w) { QTest::mouseClick(w.B_Imprime(), Qt::LeftButton); }},
      {"preview item", [](TestReport& w) { w.Visualiza1()->Action()->trigger(); }},
      {"print item", [](TestReport& w) { w.Imprime1()->Action()->trigger(); }},
  };
  for (const Case& c : cases) {
    TestReport window;
    ASSERT_TRUE(showActive(window));
    // Runs inside the first preview command, so the second command arrives while the guard is
    // held. Capturing by reference works because the hook is called while window and c are still
    // in scope.
    window.hook = [&](QObject*) { c.again(window); };

    QTest::mouseClick(window.B_Visualiza(), Qt::LeftButton);
    // Still one run after the nested command, even when that was the preview itself, and no print
    // run: the second command was dropped, not queued.
    EXPECT_EQ(window.visualizaRuns, 1) << c.name;
    EXPECT_EQ(window.imprimeRuns, 0) << c.name;

    // With the first command finished, a button and a menu item must both work again, bringing the
    // counts to two previews and one print.
    QTest::mouseClick(window.B_Imprime(), Qt::LeftButton);
    window.Visualiza1()->Action()->trigger();
    EXPECT_EQ(window.visualizaRuns, 2) << c.name;
    EXPECT_EQ(window.imprimeRuns, 1) << c.name;
    EXPECT_TRUE(errors.isEmpty()) << c.name;
  }
}

TEST_F(PrintForm7Test, AnExceptionResetsTheGuardAndReachesTheErrorDisplay) {
  struct Case {
    const char* name;
    std::function<void(TestReport&)> click;
    // A pointer to member, so that each case names the counter its command raises and the loop can
    // read it from that pass's window.
    int TestReport::*runs;
  };
  const Case cases[] = {
      {"preview", [](TestReport& w) { QTest::mouseClick(w.B_Visualiza(), Qt::LeftButton); },
       &TestReport::visualizaRuns},
      {"print", [](TestReport& w) { QTest::mouseClick(w.B_Imprime(), Qt::LeftButton); }, &TestReport::imprimeRuns},
      {"print item", [](TestReport& w) { w.Imprime1()->Action()->trigger(); }, &TestReport::imprimeRuns},
  };
  for (const Case& c : cases) {
    errors.clear();
    TestReport window;
    ASSERT_TRUE(showActive(window));
    // Throws in the first run alone, as run() drops the hook before calling it.
    window.hook = [](QObject*) { throw std::runtime_error("Impressora indisponível"); };

    c.click(window);
    EXPECT_EQ(errors, QStringList{"Impressora indisponível"}) << c.name;

    // The second click must run, which it could not if the exception had left the guard set; the
    // error count staying at one shows that this run ended normally.
    c.click(window);
    EXPECT_EQ(window.*c.runs, 2) << c.name;
    EXPECT_EQ(errors.size(), 1) << c.name;
  }
}

TEST_F(PrintForm7Test, TheHandlerBoundWhenTheWindowIsCreatedIsTheGuardedOne) {
  TestReport window(true);
  ASSERT_TRUE(showActive(window));
  // Clicks the same button while its command runs. Without the guard around the handler bound in
  // the constructor, visualizaRuns would reach 2.
  window.hook = [&](QObject*) { QTest::mouseClick(window.B_Imprime(), Qt::LeftButton); };

  QTest::mouseClick(window.B_Imprime(), Qt::LeftButton);

  EXPECT_EQ(window.visualizaRuns, 1);
  EXPECT_EQ(window.imprimeRuns, 0);
  // One entry, and it is B_Imprime although the preview handler ran, so the guard passes the
  // original sender through.
  EXPECT_EQ(window.senders, std::vector<QObject*>{window.B_Imprime()});
}

TEST_F(PrintForm7Test, TheActiveControlIsLeftBeforeTheCommandRuns) {
  struct Case {
    const char* name;
    std::function<void(TestReport&)> click;
  };
  // The menu item is triggered without a mouse click, so there the edit can lose the focus only
  // through the command itself.
  const Case cases[] = {
      {"preview", [](TestReport& w) { QTest::mouseClick(w.B_Visualiza(), Qt::LeftButton); }},
      {"print item", [](TestReport& w) { w.Imprime1()->Action()->trigger(); }},
  };
  for (const Case& c : cases) {
    TestReport window;
    ASSERT_TRUE(showActive(window));
    window.edit->setFocus();
    ASSERT_TRUE(window.edit->hasFocus());

    c.click(window);

    // A single run that found exits at 1: OnExit had already fired when the command's body
    // started. A 0 would mean that the command ran before the edit was left.
    EXPECT_EQ(window.exitsAtRun, std::vector<int>{1}) << c.name;
    EXPECT_FALSE(window.edit->hasFocus()) << c.name;
  }
}

TEST_F(PrintForm7Test, AWindowUsedAsItIsGetsTheGuardWhenFirstShown) {
  TCF_Print_Form7 window;
  auto* edit = new QLineEdit(&window);
  edit->setGeometry(8, 60, 100, 22);
  // Nothing here calls Initialize, unlike in TestReport, so the change to true after showing comes
  // from the show itself.
  EXPECT_FALSE(window.Initialized());
  ASSERT_TRUE(showActive(window));
  EXPECT_TRUE(window.Initialized());
  edit->setFocus();

  QTest::mouseClick(window.B_Visualiza(), Qt::LeftButton);

  EXPECT_FALSE(edit->hasFocus()) << "the guarded call takes the focus from the active control";
}

TEST_F(PrintForm7Test, CloseCommandsCloseTheWindow) {
  struct Case {
    const char* name;
    std::function<void(TestReport&)> close;
  };
  const Case cases[] = {
      {"button", [](TestReport& w) { QTest::mouseClick(w.B_Sair(), Qt::LeftButton); }},
      {"item", [](TestReport& w) { w.Sair1()->Action()->trigger(); }},
  };
  for (const Case& c : cases) {
    TestReport window;
    ASSERT_TRUE(showActive(window));

    c.close(window);

    // The window is a local variable, so closing has to hide it without deleting it; it is still
    // read here.
    EXPECT_FALSE(window.isVisible()) << c.name;
    EXPECT_EQ(window.visualizaRuns + window.imprimeRuns, 0) << c.name;
  }
}

}  // namespace
