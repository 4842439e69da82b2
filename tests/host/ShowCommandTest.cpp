// "r01 show" on the offscreen platform: the host path through dlopen and
// the exports, with a timer standing in for the user — it finds the
// module's report window among the application's windows, checks it and
// closes it; the command must then return and release the module.

#include "host/ShowCommand.h"
#include "hostdb/DemoDayGenerator.h"
#include "platform/data/Connection.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/HostDatabaseFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace r01;
using r01::testing::CommandOutcome;

namespace {

// The report window when it is on screen, else nullptr.
QWidget* visibleReportWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == u"F_RMonitoramentoDiarioRastreabilidadeV6" && w->isVisible()) return w;
  return nullptr;
}

// What the timer saw of the report window before closing it.
struct Seen {
  bool found = false;
  QString title;
  Qt::WindowModality modality = Qt::NonModal;
  QDate date;
  QString line;
  int lineIndex = -1;
  QPointer<QWidget> window;
};

// Polls for the report window, records it and closes it; after the
// deadline closes whatever is on screen so a failing run cannot hang.
void closeReportWindowWhenShown(Seen& seen) {
  auto* timer = new QTimer;
  const QDeadlineTimer deadline(20000);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, deadline] {
    if (QWidget* w = visibleReportWindow()) {
      seen.found = true;
      seen.title = w->windowTitle();
      seen.modality = w->windowModality();
      if (auto* date = w->findChild<QDateEdit*>(QStringLiteral("cxDateEditDataAbate"))) seen.date = date->date();
      if (auto* line = w->findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxLinha"))) {
        seen.line = line->currentText();
        seen.lineIndex = line->currentIndex();
      }
      seen.window = w;
      w->close();
    } else if (!deadline.hasExpired()) {
      return;
    } else {
      for (QWidget* other : QApplication::topLevelWidgets()) other->close();
    }
    timer->deleteLater();
  });
  timer->start(20);
}

// A small generated day; the host loads the module built with the tests.
class host_ShowCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("R01_MODULE", R01_MODULE_PATH);
    hostdb::DemoDayGenerator::Options options;
    options.animals = 40;
    options.date = QDate::currentDate();
    hostdb::DemoDayGenerator::Generate(*host.Connect(), options);
  }
  r01::testing::HostDatabaseFixture host;
};

TEST_F(host_ShowCommand, OpensTheReportWindowModalOrModelessUntilItCloses) {
  // Company 1 of a generated day offers line 101 only ("Sala de Abate 1 - Planta Nova Andradina").
  for (const bool modeless : {false, true}) {
    SCOPED_TRACE(modeless ? "modeless" : "modal");
    Seen seen;
    closeReportWindowWhenShown(seen);
    QStringList args{"--db", host.Path(), "--company", "1"};
    if (modeless) args << "--modeless";
    const CommandOutcome o =
        CommandOutcome::Run(std::make_unique<host::ShowCommand>(host::ShowCommand::DisplayCheck::Skipped), args);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, QString::fromUtf8("R01 - Monitoramento Diário de Animais - Ocorrências Etapa Curral"));
    EXPECT_EQ(seen.modality, modeless ? Qt::NonModal : Qt::ApplicationModal);
    EXPECT_EQ(seen.date, QDate::currentDate());
    EXPECT_EQ(seen.lineIndex, 0);
    EXPECT_EQ(seen.line, QStringLiteral("Sala de Abate 1 - Planta Nova Andradina"));
    // Modal: destroyed by the call; modeless: released on close — either way
    // gone once the command has returned (LibExit released the module).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.window.isNull());
    EXPECT_EQ(visibleReportWindow(), nullptr);
  }
}

TEST_F(host_ShowCommand, RefusesWithoutADisplayAndOnBadInput) {
  struct Case {
    QStringList args;
    int status;
    const char* contains;
  };
  const Case cases[] = {
      {{"show", "--db", host.Path()}, 2, "no display"},
      {{"show"}, 2, "--db FILE is required"},
      {{"show", "--db", host.Path(), "--company", "x"}, 2, "--company needs a number"},
  };
  for (const Case& c : cases) {
    const CommandOutcome o = CommandOutcome::Dispatch(c.args);
    EXPECT_EQ(o.status, c.status) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.contains))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(u'\n'), 1) << o.err.toStdString();
  }
  // Past the display check, an unreadable database is the module's error.
  const CommandOutcome missing =
      CommandOutcome::Run(std::make_unique<host::ShowCommand>(host::ShowCommand::DisplayCheck::Skipped),
                          {"--db", host.FilePath("none.db")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.startsWith("r01: DBSyncXE: ")) << missing.err.toStdString();
  EXPECT_EQ(visibleReportWindow(), nullptr);
}

}  // namespace
