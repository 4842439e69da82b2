// The engine alone, in a program without Qt Widgets: a report tells its
// observer of its pages and progress in order, and hands its pages to the
// printer road installed on it; without a road, printing to the printer
// fails with an error naming the cause and generates nothing.

#include "platform/report/PrinterRoad.h"
#include "platform/report/ReportObserver.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#ifdef QT_WIDGETS_LIB
#error "the engine's own tests build without Qt Widgets"
#endif

using namespace r01::report;
using namespace r01::report::test;

namespace {

// Writes down what the report tells it, reading the pages when told.
struct RecordingObserver : ReportObserver {
  // Keeps a reference and not a copy, so the report must outlive the observer; the tests declare
  // the report first.
  explicit RecordingObserver(const TppReport& r) : report(r) {}
  void PagesChanged() override {
    // Reads the report during the call itself, which records whether the pages were ready at that
    // moment and not only that a call came.
    seen << (report.PagesReady() ? QStringLiteral("pages %1").arg(report.PageCount()) : QStringLiteral("no pages"));
  }
  // The prefix lets both kinds of call share one list, so their relative order can be checked.
  void StatusChanged(const QString& message) override { seen << QStringLiteral("status: ") + message; }
  const TppReport& report;
  QStringList seen;
};

// Writes down what it was asked to print.
struct RecordingRoad : PrinterRoad {
  bool Print(const TppReport& report, bool withDialog, ReportObserver* observer) override {
    // The page count is taken when the road is called, which shows that the pages are generated
    // before they are handed over.
    jobs << QStringLiteral("%1 page(s) of '%2'%3")
                .arg(report.Pages().PageCount())
                .arg(report.DocumentName, withDialog ? " (dialog)" : "");
    observers.push_back(observer);
    return true;
  }
  QStringList jobs;
  std::vector<ReportObserver*> observers;
};

// Ten numbered rows, four a page: three pages.
struct ThreePages : NumberedRows {
  // Ten rows at four a page fill two pages and put two rows on a third.
  ThreePages() : NumberedRows(10) {
    report.Name = "ppNumbers";
    // The two names differ so that the tests can tell them apart: progress messages and print jobs
    // carry DocumentName, while the missing road error quotes both.
    report.DocumentName = "Numbers";
  }
};

TEST(EngineInterface, ScreenPrintTellsTheObserverOfPagesAndProgressInOrder) {
  ThreePages f;
  RecordingObserver observer(f.report);
  QStringList callback;
  f.report.SetStatusCallback([&](const QString& m) { callback << QStringLiteral("status: ") + m; });
  f.report.AttachObserver(&observer);
  EXPECT_EQ(f.report.Observer(), &observer);

  EXPECT_EQ(f.report.PrintToDevices(), QStringList{});
  const QStringList progress{"status: Generating Numbers", "status: Generating page 1", "status: Generating page 2",
                             "status: Generating page 3", "status: 3 page(s) generated"};
  // The observer hears that there are no pages before the first progress message, and hears of the
  // three pages only after the last one, when they are ready to read.
  EXPECT_EQ(observer.seen, (QStringList{"no pages", "no pages"} + progress + QStringList{"pages 3"}))
      << observer.seen.join(" | ").toStdString();
  EXPECT_EQ(callback, progress) << "the status callback hears the same messages";

  // Printing cached pages again only shows them; dropping them is told.
  observer.seen.clear();
  f.report.Print();
  f.report.Reset();
  // No status message appears between the two entries, so the second print used the cached pages
  // and did not generate again.
  EXPECT_EQ(observer.seen, (QStringList{"pages 3", "no pages"}));

  // A detached observer hears nothing more.
  f.report.AttachObserver(nullptr);
  // Cleared after detaching, so the list shows only what arrives from then on.
  observer.seen.clear();
  f.report.PrintToDevices();
  EXPECT_TRUE(observer.seen.isEmpty()) << observer.seen.join(" | ").toStdString();
  EXPECT_EQ(f.report.PageCount(), 3);
}

TEST(EngineInterface, FailedGenerationDropsThePagesBeforeReportingTheFailure) {
  ThreePages f;
  RecordingObserver observer(f.report);
  f.report.AttachObserver(&observer);
  // A successful run first, so that the failing one has finished pages to drop.
  f.report.Generate();
  observer.seen.clear();
  f.report.Band(BandKind::Detail)->BeforePrint = "bndDetailBeforePrint";
  // Throws on the first detail row, after page 1 was announced. The exception leaves Generate with
  // its own type and is not turned into a ReportError.
  f.report.BindHandler("bndDetailBeforePrint", [](TppComponent&) { throw std::runtime_error("no row"); });

  EXPECT_THROW(f.report.Generate(), std::runtime_error);
  // The first entry drops the pages of the earlier run, the second those of the failed one. It
  // comes before the failure message, so an observer that reads the report on that message finds
  // no stale pages.
  EXPECT_EQ(observer.seen, (QStringList{"no pages", "status: Generating Numbers", "status: Generating page 1",
                                        "no pages", "status: Generation failed"}))
      << observer.seen.join(" | ").toStdString();
  EXPECT_FALSE(f.report.PagesReady());
}

TEST(EngineInterface, PrinterWithoutARoadFailsNamingTheCauseAndGeneratesNothing) {
  ThreePages f;
  RecordingObserver observer(f.report);
  f.report.AttachObserver(&observer);
  f.report.Device = DeviceType::Printer;
  EXPECT_EQ(f.report.InstalledPrinterRoad(), nullptr);
  for (bool dialog : {true, false}) {
    SCOPED_TRACE(dialog ? "with the print dialog" : "to the default printer");
    f.report.ShowPrintDialog = dialog;
    observer.seen.clear();
    try {
      f.report.Print();
      ADD_FAILURE() << "printed to the printer without a printer road";
    } catch (const ReportError& e) {
      EXPECT_EQ(e.message(),
                "Printing 'Numbers': ppNumbers (TppReport) has no printer road installed, so it cannot print to the "
                "printer");
    }
    EXPECT_FALSE(f.report.PagesReady()) << "nothing is generated for a print that cannot happen";
    // Not even a progress message is sent, so the road is checked before generation starts.
    EXPECT_TRUE(observer.seen.isEmpty()) << observer.seen.join(" | ").toStdString();
  }

  // A road removed again leaves the report as without one.
  f.report.SetPrinterRoad(std::make_shared<RecordingRoad>());
  // A null road uninstalls the previous one; printing must then fail just as if none had ever been
  // set.
  f.report.SetPrinterRoad(nullptr);
  EXPECT_THROW(f.report.PrintToDevices(), ReportError);
}

TEST(EngineInterface, PrinterRoadReceivesThePagesTheTitleAndTheDialogChoice) {
  struct Case {
    bool showPrintDialog;
    const char* job;
  };
  for (const Case& c : {Case{true, "3 page(s) of 'Numbers' (dialog)"}, Case{false, "3 page(s) of 'Numbers'"}}) {
    SCOPED_TRACE(c.job);
    ThreePages f;
    RecordingObserver observer(f.report);
    f.report.AttachObserver(&observer);
    // The test keeps its own share of the road so that it can read the recorded jobs after
    // printing.
    auto road = std::make_shared<RecordingRoad>();
    f.report.SetPrinterRoad(road);
    EXPECT_EQ(f.report.InstalledPrinterRoad(), road.get());
    f.report.Device = DeviceType::Printer;
    f.report.ShowPrintDialog = c.showPrintDialog;

    EXPECT_EQ(f.report.PrintToDevices(), QStringList{}) << "the printer writes no file";
    // Comparing the whole list also proves that one print makes exactly one job.
    EXPECT_EQ(road->jobs, QStringList{c.job}) << road->jobs.join(" | ").toStdString();
    EXPECT_EQ(road->observers, std::vector<ReportObserver*>{&observer}) << "the road learns whose window asks";
    // On the screen device the last entry is the one for the finished pages; here it is still the
    // progress message.
    EXPECT_EQ(observer.seen.last(), "status: 3 page(s) generated") << "the printer does not show the pages";
  }
}

}  // namespace
