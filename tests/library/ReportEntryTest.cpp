// The report entry point inside a loaded, connected module: the host's path
// from DBSyncXE to the report window and back out through LibExit, the
// server clock check of the modal call, modeless windows, and fresh
// windows per call. Message boxes and errors are recorded through seams.

#include "library/ReportEntry_p.h"

#include "framework/Preview7.h"
#include "hostdb/DemoDayGenerator.h"
#include "library/ModuleLifecycle.h"
#include "platform/preview/TppViewer.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SeamOverride.h"
#include "platform/ui/SpeedButton.h"
#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"
#include "session/GlobalLibrary.h"
#include "tests/support/HostDatabaseFixture.h"

#include "framework/DBLookupComboBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace r01;
using library::F_RMonitoramentoDiarioRastreabilidadeV6;
using library::ModuleLifecycle;
using library::ReportEntry;

namespace {

// One second as a fraction of a day, the unit of the clocks' date-times.
constexpr double kSecond = 1.0 / 86400;
// The half day is exact in binary, and so is 46000.5 + 0.125 = 46000.625, so the three-hour limit
// can be tested on the dot without rounding.
constexpr double kServer = 46000.5;  // a fixed server date-time, in days

// Each test starts with the module loaded and connected to a database holding today's data, and
// ends with the module released. Tests open windows either directly or through modal(), then look
// at boxes and errors for what the user would have seen.
class ReportEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // Today's demo day, written once through a session of the test's own.
      session::TGlobal_Library lib;
      fixture.OpenSession(lib, std::nullopt);
      hostdb::DemoDayGenerator::Options options;
      options.animals = 200;
      // Must be today, because the report window opens with the current date and the preview test
      // prints it unchanged.
      options.date = QDate::currentDate();
      hostdb::DemoDayGenerator::Generate(lib.DBXConnection, options);
    }
    ModuleLifecycle::Load();
    // Kept in a named variable so the bytes behind constData() outlive the call.
    const QByteArray text =
        ("SERVER NAME=" + fixture.Path() + "\r\nUSER NAME=operador\r\nDEFAULT COMPANY=1\r\n").toLocal8Bit();
    ModuleLifecycle::DBSyncXE(text.constData());
  }
  void TearDown() override {
    // The clocks are set through static functions and would outlast the test, so they are cleared
    // for a later test that relies on the real ones.
    ReportEntry::SetServerClock({});
    ReportEntry::SetLocalClock({});
    // Also runs after tests that called LibExit themselves, so a repeated call has to be harmless.
    ModuleLifecycle::LibExit();
  }

  // Local clock at kServer + offset (days).
  void clocksApart(double offset) {
    // A positive offset puts the local clock ahead of the server: 0.125 is three hours ahead,
    // -0.125 three hours behind.
    ReportEntry::SetServerClock([] { return kServer; });
    ReportEntry::SetLocalClock([offset] { return kServer + offset; });
  }

  // Runs a modal call; body runs inside the window's modal loop, then the
  // window closes. Returns whether body ran (the window was shown).
  bool modal(const std::function<void(reports::TF_RMonitoramentoDiarioRastreabilidadeV6&)>& body = {}) {
    bool shown = false;
    // Polls: the window's creation itself lets queued events run.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* window = F_RMonitoramentoDiarioRastreabilidadeV6.data();
      if (!window || !window->isVisible()) return;
      // Stopped before body runs, since body may spin an event loop of its own, where another tick
      // would enter this lambda again.
      poll.stop();
      shown = true;
      EXPECT_TRUE(window->isModal());
      if (body) body(*window);
      // Closing the window ends the modal loop; without it the call below would not return.
      window->B_Sair()->Click();
    });
    poll.start(5);
    ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(true);
    poll.stop();
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(F_RMonitoramentoDiarioRastreabilidadeV6) << "a modal window is destroyed by the call";
    return shown;
  }

  // Members are destroyed in reverse order: the fixture goes last, and each list outlives the seam
  // whose lambda writes to it.
  r01::testing::HostDatabaseFixture fixture;
  std::vector<QString> boxes;
  ui::SeamOverride<ui::MessageBoxes> boxSeam{[this](const ui::MessageBoxes::Request& r) {
    boxes.push_back(r.text);
    return true;
  }};
  std::vector<QString> errors;
  ui::SeamOverride<ui::ErrorDisplay> errorSeam{[this](const QString& m) { errors.push_back(m); }};
};

TEST_F(ReportEntryTest, HostPathPreviewsTheReportAndReleasesEverything) {
  int pages = 0;
  const bool shown = modal([&](reports::TF_RMonitoramentoDiarioRastreabilidadeV6& window) {
    EXPECT_EQ(window.cxDateEditDataAbate()->date(), QDate::currentDate());
    EXPECT_EQ(window.DBLookupComboBoxLinha()->KeyValue().toFloat(), 101.0) << "the current company's first line";
    // Queued before the click, because the preview holds the click until it is closed. The timer
    // fires inside the preview's loop, waits up to ten seconds for the report to finish, counts
    // the pages and closes it.
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(framework::CF_Preview7);
      EXPECT_TRUE(QTest::qWaitFor([] { return framework::CF_Preview7->Executed(); }, 10000));
      pages = framework::CF_Preview7->ppViewer1()->PageCount();
      framework::CF_Preview7->Sair1()->Click();
    });
    QTest::mouseClick(window.B_Visualiza(), Qt::LeftButton);
  });
  EXPECT_TRUE(shown) << "the real clocks agree";
  EXPECT_GT(pages, 0);
  EXPECT_TRUE(boxes.empty());
  // The message after the macro is evaluated only on failure, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  ModuleLifecycle::LibExit();
  EXPECT_EQ(ModuleLifecycle::State(), library::ModuleState::Released);
}

TEST_F(ReportEntryTest, ModalCallChecksTheServerClockWithinThreeHours) {
  const QString warning = QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.");
  struct Case {
    double offset;  // local - server, days
    bool opens;
  };
  // The limit itself still opens the window: 0.125 days is 10800 seconds. One second more, 10801,
  // is refused with the warning, whichever clock is ahead.
  const Case cases[] = {
      {0.125, true},
      {-0.125, true},
      {0.125 + kSecond, false},
      {-0.125 - kSecond, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    clocksApart(c.offset);
    // In a refused case the poll never finds a visible window, so modal() returns false once the
    // call comes back.
    EXPECT_EQ(modal(), c.opens) << c.offset;
    EXPECT_EQ(boxes, c.opens ? std::vector<QString>{} : std::vector<QString>{warning}) << c.offset;
  }
}

TEST_F(ReportEntryTest, ModelessWindowOpensWithoutClockCheckAndNeverEndsTheLoop) {
  // Ten hours apart, far beyond what the modal call accepts, so the empty box list below shows
  // that no check was made.
  clocksApart(10.0 / 24);
  ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(false);
  QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6> first = F_RMonitoramentoDiarioRastreabilidadeV6;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_TRUE(boxes.empty());
  // With this attribute off, closing the window as the last one cannot make Qt quit the host's
  // event loop.
  EXPECT_FALSE(first->testAttribute(Qt::WA_QuitOnClose));

  // Closing releases it.
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);

  // Windows left open go at LibExit, before the connection they read.
  ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(false);
  // The shared pointer moves on to the newest window, so each one is tracked by a pointer of its
  // own.
  QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6> second = F_RMonitoramentoDiarioRastreabilidadeV6;
  ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(false);
  QPointer<reports::TF_RMonitoramentoDiarioRastreabilidadeV6> third = F_RMonitoramentoDiarioRastreabilidadeV6;
  ASSERT_TRUE(second && third && second != third);
  // No deferred deletions are delivered afterwards: the windows must already be gone when LibExit
  // returns.
  ModuleLifecycle::LibExit();
  EXPECT_FALSE(second);
  EXPECT_FALSE(third);
}

TEST_F(ReportEntryTest, EachModalCallOpensAFreshWindowWithTheDefaults) {
  clocksApart(0);
  // The first call changes the date and the GTA option; the second must show neither change, which
  // proves that no state is carried over.
  modal([](reports::TF_RMonitoramentoDiarioRastreabilidadeV6& window) {
    window.cxDateEditDataAbate()->setDate(QDate::currentDate().addDays(-3));
    window.RbGTANumeroSerie()->setChecked(true);
  });
  modal([](reports::TF_RMonitoramentoDiarioRastreabilidadeV6& window) {
    EXPECT_EQ(window.cxDateEditDataAbate()->date(), QDate::currentDate());
    EXPECT_TRUE(window.rbGTAFaixa()->isChecked());
    EXPECT_FALSE(window.ImprimiDataEmissao);
  });
}

TEST_F(ReportEntryTest, UnreadableServerClockLeavesTheCallWithItsError) {
  // The error must pass through the entry point to the caller unchanged, and no window may be left
  // behind.
  ReportEntry::SetServerClock([]() -> data::TDateTime { throw std::runtime_error("the server clock cannot be read"); });
  EXPECT_THAT([] { ReportEntry::Ex_F_RMonitoramentoDiarioRastreabilidadeV6(true); },
              ::testing::ThrowsMessage<std::runtime_error>("the server clock cannot be read"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(F_RMonitoramentoDiarioRastreabilidadeV6);
}

}  // namespace
