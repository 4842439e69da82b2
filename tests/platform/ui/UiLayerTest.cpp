// The UI layer: the dispatcher between Qt and the handlers, the click
// handlers of buttons and menu items, the seams (beep, error display, message
// boxes), the hourglass cursor and moving the focus to the next control.

#include "platform/data/DataError.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/EAbort.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/HourglassCursor.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModuleApplication.h"
#include "platform/ui/SeamOverride.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace r01::ui;

namespace {

// Records what reaches the error display and the message boxes.
class UiLayerTest : public ::testing::Test {
 protected:
  // Showing and activating a window are only requests to the window system. The wait is needed
  // because keyboard focus, shortcuts and the caption lookup depend on the window really being
  // active.
  void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QStringList errors;
  std::vector<MessageBoxes::Request> boxes;
  // The two overrides write into errors and boxes through this. They are declared after those
  // lists and so are destroyed before them, which keeps the handlers from outliving what they
  // fill.
  SeamOverride<ErrorDisplay> errorDisplay{[this](const QString& message) { errors << message; }};
  // Returning true answers a question with yes; a test that needs another answer installs its own
  // override on top.
  SeamOverride<MessageBoxes> messageBoxes{[this](const MessageBoxes::Request& request) {
    boxes.push_back(request);
    return true;
  }};
};

TEST_F(UiLayerTest, HandlersEndQuietlyOrInTheErrorDisplay) {
  struct Case {
    const char* what;
    std::function<void()> handler;
    bool completes;
    QStringList shown;  // what the error display receives
    // Kept apart from shown because a thrown int carries no text: that case checks that something
    // is displayed without fixing the wording, while a silent abort must display nothing.
    bool shownAnything;
  };
  const Case cases[] = {
      {"returns", [] {}, true, {}, false},
      {"silent abort", [] { throw EAbort(); }, false, {}, false},
      {"error", [] { throw std::runtime_error("Conexão recusada"); }, false, {"Conexão recusada"}, true},
      {"unknown", [] { throw 42; }, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Straight through the dispatcher ...
    errors.clear();
    EXPECT_EQ(Dispatcher::Run(c.handler), c.completes);
    EXPECT_EQ(!errors.isEmpty(), c.shownAnything);
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(errors, c.shown);
    }
    // ... and from a real click, where nothing may reach Qt's event loop.
    errors.clear();
    // Two clicks on the same button show that a handler that threw leaves it usable: the handler
    // runs twice, and a failing one reports twice, once per click.
    SpeedButton button;
    int runs = 0;
    button.OnClick = [&](QObject*) {
      ++runs;
      c.handler();
    };
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(errors.size(), c.shownAnything ? 2 : 0);
  }
}

TEST_F(UiLayerTest, SignalArgumentsReachHandlersThatTakeThem) {
  QLineEdit edit;
  QStringList seen;
  int bare = 0;
  // Three handlers share one signal, with and without its argument. Typing "12" emits textChanged
  // for "1" and then for "12"; Qt calls the handlers in the order they were connected, so the
  // first two have recorded both texts before the third throws on the second one.
  Dispatcher::Connect(&edit, &QLineEdit::textChanged, &edit, [&](const QString& text) { seen << text; });
  Dispatcher::Connect(&edit, &QLineEdit::textChanged, &edit, [&] { ++bare; });
  Dispatcher::Connect(&edit, &QLineEdit::textChanged, &edit, [](const QString& text) {
    if (text == "12") throw std::runtime_error("valor recusado");
  });
  QTest::keyClicks(&edit, "12");
  EXPECT_EQ(seen, QStringList({"1", "12"}));
  EXPECT_EQ(bare, 2);
  EXPECT_EQ(errors, QStringList{"valor recusado"});
}

TEST_F(UiLayerTest, OnClickIsReadReplacedAndFiredByCode) {
  SpeedButton button;
  button.setObjectName("B_Visualiza");
  QStringList calls;
  button.OnClick = [&](QObject* sender) { calls << "filho:" + sender->objectName(); };

  // A guard keeps the handler it found and puts itself in front of it.
  const NotifyEvent child = button.OnClick;
  // The earlier handler is captured by value. Reading button.OnClick inside the new handler
  // instead would find the new handler itself and recurse without end.
  button.OnClick = [&, child](QObject* sender) {
    calls << "guarda";
    child(sender);
  };
  button.Click();
  EXPECT_EQ(calls, QStringList({"guarda", "filho:B_Visualiza"}));

  calls.clear();
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(calls, QStringList({"guarda", "filho:B_Visualiza"}));

  calls.clear();
  button.setEnabled(false);
  button.Click();  // code fires the handler whatever the button's state
  EXPECT_EQ(calls, QStringList({"guarda", "filho:B_Visualiza"}));

  // Called by code, the handler's exception goes to the caller, not to the display.
  button.OnClick = [](QObject*) { throw std::runtime_error("falhou"); };
  // Click() by code does not pass through the dispatcher's catch, unlike the mouse clicks in the
  // other tests; the calling code has to deal with the exception, and the display's list stays
  // empty.
  EXPECT_THAT([&] { button.Click(); }, ::testing::ThrowsMessage<std::runtime_error>("falhou"));
  EXPECT_TRUE(errors.isEmpty());
  // Without a focus policy a click leaves the focus where it was, and the move to the next control
  // passes over such a button.
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
}

TEST_F(UiLayerTest, MenuShortcutReachesOnClickWithTheActionAsSender) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* action = new QAction("&Imprime", &window);
  action->setObjectName("Imprime1");
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  window.addAction(action);
  auto* item = new MenuItem(action);
  QList<QObject*> senders;
  // The sender is recorded before the throw, so the failing second call still counts. The size
  // test makes exactly that call fail: the first and the third go through.
  item->OnClick = [&](QObject* sender) {
    senders << sender;
    if (senders.size() == 2) throw std::runtime_error("impressora ausente");
  };
  // A window-wide shortcut fires only while its window is active, so the key presses have to wait
  // for the activation.
  showActive(window);
  edit->setFocus();

  QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(senders, QList<QObject*>({action, action}));
  EXPECT_EQ(errors, QStringList{"impressora ausente"});

  // A disabled action no longer answers its shortcut, yet Click() by code still runs the handler,
  // which brings the recorded senders to three.
  action->setEnabled(false);
  item->Click();
  EXPECT_EQ(senders.size(), 3);
  EXPECT_EQ(item->Action(), action);
}

TEST_F(UiLayerTest, HourglassIsRestoredOnEveryPath) {
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"returns", [] {}},
      {"silent abort", [] { throw EAbort(); }},
      {"error", [] { throw std::runtime_error("consulta falhou"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpeedButton button;
    // Starts as an arrow so that a handler that never ran cannot pass for one that ran under the
    // hourglass.
    Qt::CursorShape during = Qt::ArrowCursor;
    button.OnClick = [&](QObject*) {
      HourglassCursor wait;
      during = QApplication::overrideCursor()->shape();
      c.end();
    };
    // overrideCursor() is null when no override is in force. Checking it before the click keeps a
    // cursor left over from the previous case from blurring this one's result.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  // Nested: the outer hourglass stays until its own scope ends.
  {
    // Qt keeps override cursors on a stack: the inner object removes just its own entry at the end
    // of its scope, and the outer entry becomes the current one again.
    HourglassCursor outer;
    { HourglassCursor inner; }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UiLayerTest, DefaultErrorDisplayShowsAnErrorBox) {
  QApplication::setApplicationDisplayName("R01");
  // An empty handler puts the default display back over the fixture's recorder. The fixture's
  // message box override stays in force, so the box is recorded as a request instead of opening.
  SeamOverride<ErrorDisplay> defaultDisplay{{}};
  SpeedButton button;
  button.OnClick = [](QObject*) { throw std::runtime_error("ORA-01017: usuário/senha inválidos"); };
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageBoxes::Kind::Error);
  EXPECT_EQ(boxes[0].text, "ORA-01017: usuário/senha inválidos");
  EXPECT_EQ(boxes[0].title, "R01");
}

TEST_F(UiLayerTest, ErrorBoxShowsTheFirstLineAndKeepsTheStatementInItsDetails) {
  // Both seams go back to their defaults here, so a real QMessageBox opens and its geometry on the
  // screen can be measured.
  SeamOverride<ErrorDisplay> defaultDisplay{{}};
  SeamOverride<MessageBoxes> realBoxes{{}};
  // A database error as the data layer words it, with a long statement.
  const QString first = "no such column: L.QTDE_TOTAL (code 1) at line 400, column 12";
  // The message has three parts: the error line, a marker line "Statement:" and the statement. The
  // box shows the first as its text and moves the rest to its details under "Comando:", so the 400
  // column lines do not stretch the text.
  QString message = first + "\nStatement:\nselect";
  for (int line = 1; line <= 400; ++line) message += QString("\n       , L.COLUNA_%1 as COLUNA_%1").arg(line);
  message += "\n  from LOTE L";

  bool seen = false;
  // Show() blocks in the box's own event loop. The zero timer, set before the call, fires inside
  // that loop, finds the box as the active modal widget and closes it at the end; seen tells that
  // these checks were reached.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    seen = true;
    EXPECT_EQ(box->text(), "Erro do banco de dados: " + first);
    EXPECT_TRUE(box->detailedText().startsWith("Comando:\nselect\n")) << box->detailedText().left(40).toStdString();
    EXPECT_TRUE(box->detailedText().contains("L.COLUNA_400 as COLUNA_400"));
    const QRect screen = box->screen()->availableGeometry();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    // Used twice, because opening the details makes the box taller: the frame and the OK button
    // must fit the available screen area both before and after.
    auto withinTheScreen = [&](const char* when) {
      EXPECT_TRUE(screen.contains(box->frameGeometry())) << when;
      ASSERT_NE(ok, nullptr);
      EXPECT_TRUE(ok->isVisible()) << when;
      EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()))) << when;
    };
    withinTheScreen("details hidden");
    // QMessageBox adds its details button by itself when a detailed text is set, and gives it the
    // action role; finding it by role avoids depending on its translated caption.
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();  // shows the details
    auto* details = box->findChild<QTextEdit*>();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    withinTheScreen("details shown");
    ok->click();
  });
  ErrorDisplay::Show(message);
  EXPECT_TRUE(seen);
}

TEST_F(UiLayerTest, ErrorBoxesIntroduceDatabaseErrorsInPortugueseUnderTheirWindowsCaption) {
  QApplication::setApplicationDisplayName("R01");
  SeamOverride<ErrorDisplay> defaultDisplay{{}};
  // 39 characters and 400 times x make 439; with " (code 942)" the engine's message has 450. The
  // box keeps 299 of them and an ellipsis, 300 in all after the Portuguese introduction, and the
  // details then begin with the whole message.
  const QString longMessage = QString("ORA-00942: a tabela ou view não existe ") + QString(400, u'x');
  struct Case {
    const char* what;
    std::function<void()> fail;  // what the handler throws
    const char* window;          // caption of the active window, or nullptr for none
    QString text;                // the box's message
    QString details;             // its details
    const char* title;           // its caption
  };
  const Case cases[] = {
      {"a failed statement over the preview",
       [] { throw r01::data::StatementError("no such table: LOTE", 1, "select *\n  from LOTE", 16); }, "Visualização",
       "Erro do banco de dados: no such table: LOTE (code 1) at line 2, column 8", "Comando:\nselect *\n  from LOTE",
       "Visualização"},
      {"a server's statement error over the report window",
       [] { throw r01::data::StatementError("relation \"lote\" does not exist", "42P01", "select 1 from LOTE"); },
       "R01 - Monitoramento Diário de Animais - Ocorrências Etapa Curral",
       "Erro do banco de dados: relation \"lote\" does not exist (SQLSTATE 42P01)", "Comando:\nselect 1 from LOTE",
       "R01 - Monitoramento Diário de Animais - Ocorrências Etapa Curral"},
      {"an engine message too long for the box is whole in the details",
       [&] { throw r01::data::StatementError(longMessage, 942, "select 1 from LOTE"); }, "Visualização",
       "Erro do banco de dados: " + (longMessage + " (code 942)").left(299) + QChar(0x2026),
       longMessage + " (code 942)\n\nComando:\nselect 1 from LOTE", "Visualização"},
      {"another error keeps its own text", [] { throw std::runtime_error("Falha ao gerar o relatório"); },
       "Visualização", "Falha ao gerar o relatório", "", "Visualização"},
      {"no window: the application's name", [] { throw std::runtime_error("Falha"); }, nullptr, "Falha", "", "R01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    // The window lives for one pass of the loop, so the last case really starts without one and
    // falls back on the application's display name. The button is never shown and so cannot become
    // the active window itself.
    std::unique_ptr<QWidget> window;
    if (c.window) {
      window = std::make_unique<QWidget>();
      window->setWindowTitle(QString::fromUtf8(c.window));
      showActive(*window);
    }
    SpeedButton button;
    button.OnClick = [&](QObject*) { c.fail(); };
    QTest::mouseClick(&button, Qt::LeftButton);  // through the dispatcher, as a user clicks
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageBoxes::Kind::Error);
    EXPECT_EQ(boxes[0].text.toStdString(), c.text.toStdString());
    EXPECT_EQ(boxes[0].details.toStdString(), c.details.toStdString());
    EXPECT_EQ(boxes[0].title.toStdString(), QString::fromUtf8(c.title).toStdString());
  }
}

TEST_F(UiLayerTest, JoiningTheApplicationTranslatesQtsDialogsOnce) {
  // The test's own QApplication stands for a host's.
  ASSERT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Print") << "no translations before";
  ModuleApplication& app = ModuleApplication::Instance();
  // False means that a QApplication existed already and none was created. The second call checks
  // that joining again adds no second translator, which the count of the application's direct
  // children confirms below.
  EXPECT_FALSE(app.EnsureQtApplication());
  EXPECT_FALSE(app.EnsureQtApplication());
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
  EXPECT_EQ(qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
  ModuleApplication::Release();
}

TEST_F(UiLayerTest, MessageBoxesCarryTheirKindAndTheAnswer) {
  struct Case {
    MessageBoxes::Kind kind;
    bool answer;
  };
  const Case cases[] = {{MessageBoxes::Kind::Information, true},
                        {MessageBoxes::Kind::Warning, true},
                        {MessageBoxes::Kind::Error, true},
                        {MessageBoxes::Kind::Question, true},
                        {MessageBoxes::Kind::Question, false}};
  for (const Case& c : cases) {
    bool answered = false;
    // Installed over the fixture's override, which would say yes to everything; this one gives the
    // case's own answer and is taken off at the end of each pass.
    SeamOverride<MessageBoxes> answering{[&](const MessageBoxes::Request& request) {
      boxes.push_back(request);
      return c.answer;
    }};
    boxes.clear();
    QWidget parent;
    const QString text = "Data/hora do servidor é muito diferente do computador local.";
    // Only Question hands back an answer. For the other kinds answered stays false and is not
    // compared.
    switch (c.kind) {
      case MessageBoxes::Kind::Information: MessageBoxes::Information(text, &parent); break;
      case MessageBoxes::Kind::Warning: MessageBoxes::Warning(text, &parent); break;
      case MessageBoxes::Kind::Error: MessageBoxes::Error(text, &parent); break;
      case MessageBoxes::Kind::Question: answered = MessageBoxes::Question(text, &parent); break;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, c.kind);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].parent, &parent);
    if (c.kind == MessageBoxes::Kind::Question) {
      EXPECT_EQ(answered, c.answer);
    }
  }
}

TEST_F(UiLayerTest, SeamOverridesRestoreTheHandlerBeforeThem) {
  int outer = 0;
  int inner = 0;
  {
    // Five sounds in all: the first and the third reach outer, which ends at 2, the second reaches
    // inner, and the fourth goes to the default. Each override has to restore what it found, not
    // simply the default, or the third would be lost.
    SeamOverride<Beep> first([&] { ++outer; });
    Beep::Sound();
    {
      SeamOverride<Beep> second([&] { ++inner; });
      Beep::Sound();
    }
    Beep::Sound();
  }
  Beep::Sound();  // the default again: neither counter moves
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 1);
}

TEST_F(UiLayerTest, FocusMovesToTheNextControlInTabOrder) {
  QWidget window;
  // Tab order follows the order of creation here: first, disabled, button, third, hidden. From
  // first the move skips the disabled field and the button that takes no focus and lands on third;
  // from third it skips the hidden field and wraps around to first.
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* disabled = new QLineEdit(&window);
  auto* button = new SpeedButton(&window);
  auto* third = new QLineEdit(&window);
  auto* hidden = new QLineEdit(&window);
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(disabled), static_cast<QWidget*>(button),
                     static_cast<QWidget*>(third), static_cast<QWidget*>(hidden)})
    layout->addWidget(w);
  disabled->setEnabled(false);
  showActive(window);
  hidden->hide();

  struct Case {
    QWidget* from;
    QWidget* to;
  };
  const Case cases[] = {{first, third}, {third, first}};
  for (const Case& c : cases) {
    c.from->setFocus();
    ASSERT_TRUE(c.from->hasFocus());
    EXPECT_TRUE(FocusNavigation::FocusNextControl(c.from));
    EXPECT_TRUE(c.to->hasFocus());
  }
}

}  // namespace
