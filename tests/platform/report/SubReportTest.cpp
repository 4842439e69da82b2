// Sub-reports in the summary band: on a 100 mm square page (body from 20 to
// 80 mm) the summary (20 mm) holds a label, sub-report A at 2 mm, sub-report
// B at 9 mm moving with A, and a label at 16 mm moving with B. Each child
// prints a 5 mm title and a 4 mm detail per row.

#include "platform/report/TppDBCalc_p.h"
#include "platform/report/TppDBText_p.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppSubReport.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace r01::report;
using namespace r01::report::test;

namespace {

// Builds one-column rows that count up: Numbers(3, 100) gives 100, 101 and 102, and a count of 0
// gives no rows.
std::vector<std::vector<r01::data::Value>> Numbers(int count, int from = 1) {
  std::vector<std::vector<r01::data::Value>> rows;
  for (int i = 0; i < count; ++i) rows.push_back({I(from + i)});
  return rows;
}

// Each main row prints a 10 mm detail from 20 mm down, so the summary starts at 20 + 10 *
// mainRows: 30 mm for one row, 50 mm for three.
struct Fixture {
  Fixture(int mainRows, int rowsA, int rowsB) {
    SquarePage(report);
    TppDBPipeline& main = report.AddPipeline("plMain");
    report.Pipeline = &main;
    mainRowsBound = std::make_unique<BoundRows>(main, std::vector<QString>{"X"}, Numbers(mainRows));
    report.AddBand(BandKind::PageHeader, "bndHeader").Height = 10;
    report.AddBand(BandKind::PageFooter, "bndFooter").Height = 10;
    TppBand& detail = report.AddBand(BandKind::Detail, "bndDetail");
    detail.Height = 10;
    auto& rowMain = detail.Add<TppDBText>("rowMain");
    rowMain.SetBounds(0, 0, 20, 5);
    rowMain.DataField = "X";

    TppBand& summary = report.AddBand(BandKind::Summary, "bndSummary");
    summary.Height = 20;
    auto& total = summary.Add<TppLabel>("lblTotal");
    total.SetBounds(0, 0, 30, 2);
    total.Caption = "Total";
    // A has to exist before B, since B takes A's pointer as the item it moves with. A itself moves
    // with nothing.
    subA = &child(summary, "subA", "A", 2, rowsA, nullptr, boundA);
    subB = &child(summary, "subB", "B", 9, rowsB, subA, boundB);
    auto& after = summary.Add<TppLabel>("lblAfter");
    after.SetBounds(0, 16, 30, 4);
    after.Caption = "After";
    after.ShiftRelativeTo = subB;
  }

  // Adds one sub-report to band and fills its child report. The child's pipeline is added to the
  // top report, and the child just points at it. The content is 5 mm of title plus 4 mm per row,
  // against a design height of 5 mm.
  TppSubReport& child(TppBand& band, const QString& name, const QString& tag, double top, int rows, TppPrintable* above,
                      std::unique_ptr<BoundRows>& bound) {
    auto& sub = band.Add<TppSubReport>(name);
    sub.SetBounds(0, top, 80, 5);
    sub.ShiftRelativeTo = above;
    TppReport& r = sub.Report();
    TppDBPipeline& p = report.AddPipeline("pl" + tag);
    r.Pipeline = &p;
    // The caller's pointer keeps the rows alive after this call, because the pipeline refers to
    // the data source inside BoundRows while the report generates.
    bound = std::make_unique<BoundRows>(p, std::vector<QString>{"X"}, Numbers(rows, 100));
    TppBand& title = r.AddBand(BandKind::Title, "bndTitle" + tag);
    title.Height = 5;
    auto& caption = title.Add<TppLabel>("ttl" + tag);
    caption.SetBounds(0, 0, 40, 5);
    caption.Caption = "Legend " + tag;
    TppBand& detail = r.AddBand(BandKind::Detail, "bndDetail" + tag);
    detail.Height = 4;
    auto& text = detail.Add<TppDBText>("row" + tag);
    text.SetBounds(0, 0, 20, 4);
    text.DataField = "X";
    return sub;
  }

  TppReport report;
  TppSubReport* subA = nullptr;
  TppSubReport* subB = nullptr;
  std::unique_ptr<BoundRows> mainRowsBound, boundA, boundB;
};

// The top of the first text an item drew. An item that drew nothing gives -1, which fails the
// comparison instead of reading an empty vector.
double TopOf(const TppReport& r, const QString& item) {
  const auto t = Texts(r, item);
  return t.empty() ? -1 : t.front().top;
}

TEST(SubReport, ContentStacksAndTheOneBelowMovesDownAsTheOneAboveGrows) {
  // One main row: the summary starts at 30 mm. A's content is 5 + 4 n mm
  // against its 5 mm design height; B (and the label below it) move by the difference.
  struct Case {
    int rowsA;
    bool hideA;
    double titleB;
    double after;
  };
  // With two rows A is 5 + 8 = 13 mm high, 8 more than designed, so B's title drops from 39 to 47
  // mm. The last + 4 in the after column is B's own growth: its one row makes it 9 mm high instead
  // of 5. That growth remains when A is hidden.
  const Case cases[] = {
      {1, false, 30 + 9 + 4, 30 + 16 + 4 + 4},
      {2, false, 30 + 9 + 8, 30 + 16 + 8 + 4},
      {0, false, 30 + 9 - 5, 30 + 16 - 5 + 4},  // an empty child prints nothing
      {2, true, 30 + 9, 30 + 16 + 4},           // a hidden one does not move the others
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows of A " << c.rowsA << (c.hideA ? ", hidden" : ""));
    Fixture f(1, c.rowsA, 1);
    f.subA->Visible = !c.hideA;
    ASSERT_TRUE(f.report.Generate());
    ASSERT_EQ(f.report.PageCount(), 1);
    EXPECT_EQ(Strings(f.report, "rowA").size(), c.hideA ? 0u : static_cast<size_t>(c.rowsA));
    EXPECT_NEAR(TopOf(f.report, "ttlB"), c.titleB, 1e-3);
    // B's title band is 5 mm high, so its first row starts that far below the title.
    EXPECT_NEAR(TopOf(f.report, "rowB"), c.titleB + 5, 1e-3);
    EXPECT_NEAR(TopOf(f.report, "lblAfter"), c.after, 1e-3);
  }
}

TEST(SubReport, KeepsItsContentTogetherWhenItFitsOnePageAndBreaksBetweenBandsOtherwise) {
  // Three main rows: the summary starts at 50 mm, A (two rows) ends at 65,
  // B starts at 67 with 30 mm of room left... less its title.
  struct Case {
    const char* what;
    bool keepTogether;
    int rowsB;
    int titlePage;
    double titleTop;
    std::vector<int> rowPages;
    int afterPage;
    double afterTop;
  };
  // The body ends at 80 mm, which leaves B 13 mm on page 1: its title and two 4 mm rows. Five rows
  // need 25 mm, so kept together they start page 2 at 20 mm. Twenty rows need 85 mm, more than the
  // 60 mm body, so they break even when kept together: two rows, then 60 / 4 = 15, then three. The
  // label follows 2 mm below B's end, the designed gap between 14 and 16 mm.
  const Case cases[] = {
      {"kept together", true, 5, 2, 20, {2, 2, 2, 2, 2}, 2, 20 + 25 + 2},
      {"split", false, 5, 1, 67, {1, 1, 2, 2, 2}, 2, 20 + 12 + 2},
      {"taller than a page",
       true,
       20,
       1,
       67,
       {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3},
       3,
       20 + 12 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(3, 2, c.rowsB);
    f.subB->KeepTogether = c.keepTogether;
    ASSERT_TRUE(f.report.Generate());
    const auto title = Texts(f.report, "ttlB");
    // The title prints once and is not repeated on the pages B continues on. The assertion also
    // guards the index below.
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].page, c.titlePage);
    EXPECT_NEAR(title[0].top, c.titleTop, 1e-3);
    EXPECT_EQ(PagesOf(f.report, "rowB"), c.rowPages);
    std::vector<QString> expected;
    for (int i = 0; i < c.rowsB; ++i) expected.push_back(QString::number(100 + i));
    EXPECT_EQ(Strings(f.report, "rowB"), expected) << "every row once, in order";
    const auto after = Texts(f.report, "lblAfter");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].page, c.afterPage);
    EXPECT_NEAR(after[0].top, c.afterTop, 1e-3);
    // The label above the sub-reports stays on page 1 even when B moves to the next page.
    EXPECT_EQ(PagesOf(f.report, "lblTotal"), std::vector<int>{1});
    EXPECT_EQ(f.report.PageCount(), c.afterPage) << "no page is left empty";
  }
}

TEST(SubReport, ChildSumsRestartOnEveryRun) {
  Fixture f(1, 3, 1);
  TppBand& summary = f.subA->Report().AddBand(BandKind::Summary, "bndSummaryA");
  summary.Height = 4;
  auto& sum = summary.Add<TppDBCalc>("sumA");
  sum.SetBounds(0, 0, 20, 4);
  sum.DataField = "X";
  ASSERT_TRUE(f.report.Generate());
  // The second run is the point of the test: 100 + 101 + 102 is 303, and a sum carried over from
  // the first run would print 606.
  ASSERT_TRUE(f.report.Generate());
  EXPECT_EQ(Strings(f.report, "sumA"), std::vector<QString>{"303"});
}

TEST(SubReport, ComponentsOfChildReportsAreFoundFromTheTop) {
  Fixture f(1, 1, 1);
  // Both lookups must return the same object: one descends from the top report into B's child, the
  // other asks the child's band directly.
  EXPECT_EQ(f.report.FindComponent("rowB"), f.subB->Report().Band(BandKind::Detail)->FindItem("rowB"));
  EXPECT_EQ(f.report.Find<TppSubReport>("SUBA"), f.subA) << "names are case-insensitive";
  EXPECT_EQ(f.report.Find<TppLabel>("subA"), nullptr) << "wrong type";
  // A child report cannot be generated on its own; it prints through the report that holds it.
  EXPECT_THROW(f.subA->Report().Generate(), ReportError);
}

}  // namespace
