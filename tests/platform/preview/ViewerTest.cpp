// The page viewer over a generated report: paging clamps and reports what
// it shows, fitting zooms follow the viewer's size, the report and the
// viewer let go of each other whichever goes first, and a click on the page
// is reported without taking the keyboard focus.

#include "platform/preview/TppViewer.h"
#include "platform/report/TppReport.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/SeamOverride.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace r01::preview;
using namespace r01::report;
using namespace r01::report::test;

namespace {

// Ten rows, four a page: three pages.
struct ThreePages : NumberedRows {
  ThreePages() : NumberedRows(10) {}
};

TEST(TppViewer, PagingClampsAndReportsThePageShown) {
  ThreePages f;
  TppViewer viewer;
  std::vector<int> changes;
  viewer.OnPageChange = [&](QObject*) { changes.push_back(viewer.AbsolutePageNo()); };
  viewer.SetReport(&f.report);
  EXPECT_EQ(viewer.AbsolutePageNo(), 0);
  viewer.GotoPage(2);  // nothing to show yet
  EXPECT_EQ(viewer.AbsolutePageNo(), 0);

  f.report.PrintToDevices();  // the screen device is the viewer
  EXPECT_EQ(viewer.PageCount(), 3);
  EXPECT_EQ(viewer.AbsolutePageNo(), 1);
  viewer.NextPage();
  viewer.NextPage();
  viewer.NextPage();  // stays on the last
  viewer.GotoPage(-4);
  viewer.PriorPage();  // stays on the first
  viewer.GotoPage(99);
  viewer.LastPage();  // already there: no change
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 3, 1, 1, 3}));
  EXPECT_FALSE(viewer.Status().isEmpty());
}

TEST(TppViewer, FittingZoomsFollowTheViewerSize) {
  ThreePages f;
  TppViewer viewer;
  viewer.SetReport(&f.report);
  f.report.PrintToDevices();
  viewer.SetDeadSpace(30);
  viewer.resize(600, 400);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  const double narrow = viewer.Scale();
  viewer.resize(900, 400);
  EXPECT_GT(viewer.Scale(), narrow) << "page width is recomputed on resize";

  viewer.SetZoomSetting(ZoomSetting::WholePage);
  const QSize page = viewer.ScrollBox()->widget()->size();
  EXPECT_LE(page.height(), 400);
  EXPECT_LE(page.width(), 900);

  viewer.SetZoomPercentage(50);
  const double half = viewer.Scale();
  viewer.resize(500, 300);
  EXPECT_DOUBLE_EQ(viewer.Scale(), half) << "a percentage does not follow the size";
  EXPECT_DOUBLE_EQ(half, 0.5);
}

TEST(TppViewer, ReportAndViewerLetGoOfEachOther) {
  ThreePages f;
  {
    TppViewer viewer;
    viewer.SetReport(&f.report);
    EXPECT_EQ(f.report.Observer(), &viewer);
  }
  EXPECT_EQ(f.report.Observer(), nullptr);
  f.report.PrintToDevices();  // no viewer left to notify
  EXPECT_EQ(f.report.PageCount(), 3);

  TppViewer viewer;
  viewer.SetReport(&f.report);  // pages already there are shown
  EXPECT_EQ(viewer.AbsolutePageNo(), 1);
  viewer.SetReport(nullptr);
  EXPECT_EQ(f.report.Observer(), nullptr);
  EXPECT_EQ(viewer.AbsolutePageNo(), 0);
}

// A press on the page or its margin fires OnClick; a press on a scroll bar
// does not. None of them takes the focus from the control that has it.
TEST(TppViewer, ClicksAreReportedAndLeaveTheFocusAlone) {
  ThreePages f;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  auto* viewer = new TppViewer(&window);
  layout->addWidget(field);
  layout->addWidget(viewer);
  viewer->SetReport(&f.report);
  f.report.PrintToDevices();
  window.resize(600, 400);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(viewer->ScrollBox()->verticalScrollBar()->isVisible()) << "the page must be taller than the view";

  int clicks = 0;
  viewer->OnClick = [&](QObject* sender) {
    EXPECT_EQ(sender, viewer);
    ++clicks;
  };
  struct Case {
    const char* name;
    QWidget* target;
    QPoint at;
    int clicks;  // OnClick calls it adds
  };
  QWidget* page = viewer->ScrollBox()->widget();
  QWidget* margin = viewer->ScrollBox()->viewport();
  QScrollBar* bar = viewer->ScrollBox()->verticalScrollBar();
  const Case cases[] = {
      {"page", page, page->rect().center(), 1},
      {"margin", margin, {3, 3}, 1},
      {"scroll bar", bar, bar->rect().center(), 0},
  };
  for (const Case& c : cases) {
    field->setFocus();
    const int before = clicks;
    QTest::mouseClick(c.target, Qt::LeftButton, Qt::NoModifier, c.at);
    EXPECT_EQ(clicks - before, c.clicks) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), field) << c.name;
  }
  QTest::mouseClick(page, Qt::RightButton, Qt::NoModifier, page->rect().center());
  EXPECT_EQ(clicks, 2) << "only the left button";
}

// With the whole page in view there is nothing to scroll: each notch of
// the wheel over the margin turns a page, and the first and the last page
// stop it. A page-change handler that throws on a page the wheel turned
// reaches the error display, not Qt's event loop.
TEST(TppViewer, WheelTurnsAPageANotchWhenTheWholePageIsInView) {
  ThreePages f;
  TppViewer viewer;
  viewer.SetReport(&f.report);
  f.report.PrintToDevices();
  viewer.resize(600, 400);
  viewer.SetZoomSetting(ZoomSetting::WholePage);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  ASSERT_EQ(viewer.ScrollBox()->verticalScrollBar()->maximum(), 0);
  QWidget* margin = viewer.ScrollBox()->viewport();
  auto wheel = [&](int delta) {
    const QPoint at(3, 3);
    QWheelEvent event(at, margin->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(margin, &event);
  };
  std::vector<int> pages;
  viewer.OnPageChange = [&](QObject*) { pages.push_back(viewer.AbsolutePageNo()); };
  for (int delta : {-120, -120, -120, 120, 120, 120}) wheel(delta);
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 2, 1}));

  std::vector<QString> errors;
  r01::ui::SeamOverride<r01::ui::ErrorDisplay> errorSeam{[&](const QString& m) { errors.push_back(m); }};
  viewer.OnPageChange = [](QObject*) { throw std::runtime_error("the page field refused the page"); };
  wheel(-120);
  EXPECT_EQ(errors, (std::vector<QString>{"the page field refused the page"}));
  EXPECT_EQ(viewer.AbsolutePageNo(), 2);
}

}  // namespace
