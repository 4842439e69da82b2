// The band engine's page flow on small synthetic reports: a 100 mm square
// page with 10 mm margins, a 10 mm page header and footer (60 mm of body),
// 10 mm detail bands printing N, and a group on G whose 10 mm footer prints
// the block's sum and the running total.

#include "platform/report/TextMeasure_p.h"
#include "platform/report/TppDBCalc_p.h"
#include "platform/report/TppDBMemo_p.h"
#include "platform/report/TppDBText_p.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppLine_p.h"
#include "platform/report/TppSystemVariable.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace r01::report;
using namespace r01::report::test;

namespace {

struct Row {
  const char* g;
  qint64 n;
};

// Builds the report that the tests below share. Every detail row prints N, and the header and
// footer repeat N so that a test can see which row was current when each of them printed. Members
// are destroyed in reverse order, so the bound rows go before the report whose pipeline they were
// built on.
struct Fixture {
  explicit Fixture(const std::vector<Row>& data, bool withGroup = true, bool keepTogether = false) {
    SquarePage(report);
    pipe = &report.AddPipeline("plRows");
    report.Pipeline = pipe;
    std::vector<std::vector<r01::data::Value>> rows;
    for (const Row& r : data) rows.push_back({T(r.g), I(r.n)});
    bound = std::make_unique<BoundRows>(*pipe, std::vector<QString>{"G", "N"}, rows);

    TppBand& header = report.AddBand(BandKind::PageHeader, "bndHeader");
    header.Height = 10;
    auto& hdrN = header.Add<TppDBText>("hdrN");
    hdrN.SetBounds(0, 0, 20, 5);
    hdrN.DataField = "N";

    TppBand& detail = report.AddBand(BandKind::Detail, "bndDetail");
    detail.Height = 10;
    auto& txtN = detail.Add<TppDBText>("txtN");
    txtN.SetBounds(0, 0, 20, 5);
    txtN.DataField = "N";

    TppBand& footer = report.AddBand(BandKind::PageFooter, "bndFooter");
    footer.Height = 10;
    auto& ftrN = footer.Add<TppDBText>("ftrN");
    ftrN.SetBounds(0, 0, 20, 5);
    ftrN.DataField = "N";
    auto& page = footer.Add<TppSystemVariable>("varPage");
    page.SetBounds(60, 0, 20, 5);
    page.VarType = SystemVariableType::PageNumber;
    // The handler test toggles this label from the page header, to show that a change made there
    // reaches the footer of the same page.
    auto& emission = footer.Add<TppLabel>("lblEmission");
    emission.SetBounds(30, 0, 20, 5);
    emission.Caption = "Emitted";
    auto& never = footer.Add<TppLabel>("lblNever");
    never.SetBounds(30, 5, 20, 5);
    never.Caption = "Never";
    // Hidden from the start and never switched on, so it must leave no text on any page.
    never.Visible = false;

    // Without a group the pointer stays null, so a test that uses it must leave withGroup true.
    if (!withGroup) return;
    group = &report.AddGroup("grpG");
    group->BreakField = "G";
    group->KeepTogether = keepTogether;
    group->Footer().Height = 10;
    auto& sumGroup = group->Footer().Add<TppDBCalc>("sumGroup");
    sumGroup.SetBounds(0, 0, 20, 5);
    sumGroup.DataField = "N";
    sumGroup.ResetGroup = group;
    // With no ResetGroup the sum runs on through the whole report: blocks of 6 and 60 print 6 and
    // then 66, where sumGroup prints 6 and 60.
    auto& sumReport = group->Footer().Add<TppDBCalc>("sumReport");
    sumReport.SetBounds(30, 0, 20, 5);
    sumReport.DataField = "N";
  }

  TppReport report;
  TppDBPipeline* pipe = nullptr;
  TppGroup* group = nullptr;
  std::unique_ptr<BoundRows> bound;
};

std::vector<QString> Q(std::initializer_list<const char*> list) {
  std::vector<QString> out;
  for (const char* s : list) out.push_back(QString::fromUtf8(s));
  return out;
}

TEST(BandEngine, KeepTogetherMovesABlockThatDoesNotFitAndRollsItsSumsBack) {
  // Block A (3 rows + footer = 40 mm) leaves 20 mm; block B needs 40 mm.
  struct Case {
    bool keepTogether;
    std::vector<int> rowPages;
    std::vector<int> footerPages;
  };
  // Kept together, B needs 30 + 10 = 40 mm, finds 20 mm and moves whole to page 2. Split, its
  // first two rows fill page 1 to 60 mm, and the third row and the footer go to page 2. The sums
  // must be the same either way.
  const Case cases[] = {
      {true, {1, 1, 1, 2, 2, 2}, {1, 2}},
      {false, {1, 1, 1, 1, 1, 2}, {1, 2}},
  };
  for (const Case& c : cases) {
    Fixture f({{"A", 1}, {"A", 2}, {"A", 3}, {"B", 10}, {"B", 20}, {"B", 30}}, true, c.keepTogether);
    ASSERT_TRUE(f.report.Generate());
    SCOPED_TRACE(c.keepTogether ? "keep together" : "split");
    EXPECT_EQ(f.report.PageCount(), 2);
    EXPECT_EQ(Strings(f.report, "txtN"), Q({"1", "2", "3", "10", "20", "30"}));
    EXPECT_EQ(PagesOf(f.report, "txtN"), c.rowPages);
    EXPECT_EQ(PagesOf(f.report, "sumGroup"), c.footerPages);
    EXPECT_EQ(Strings(f.report, "sumGroup"), Q({"6", "60"})) << "a measured block must not count twice";
    EXPECT_EQ(Strings(f.report, "sumReport"), Q({"6", "66"}));
  }
}

TEST(BandEngine, MovedBlockStartsAtTheTopOfTheNextPageUnderTheHeader) {
  Fixture f({{"A", 1}, {"A", 2}, {"A", 3}, {"B", 10}, {"B", 20}, {"B", 30}}, true, true);
  ASSERT_TRUE(f.report.Generate());
  const auto rows = Texts(f.report, "txtN");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_NEAR(rows[3].top, 20.0, 1e-3) << "margin 10 + header 10";
  // One 10 mm detail band below the first moved row, so the rest of the block follows without a
  // gap.
  EXPECT_NEAR(rows[4].top, 30.0, 1e-3);
  EXPECT_EQ(Strings(f.report, "hdrN"), Q({"1", "10"})) << "the header shows the first row of its page";
  // The break comes when B's first row is due, yet page 1 must still close with A's last row, 3,
  // and not with 10.
  EXPECT_EQ(Strings(f.report, "ftrN"), Q({"3", "30"})) << "the footer shows the last row of its page";
}

// Keeping a block together must give way when no page can hold it; otherwise the block would be
// moved to a new page again and again.
TEST(BandEngine, BlockTallerThanAPageSplitsWithoutLoopingOrEmptyPages) {
  // A: one row and its footer (20 mm). B: ten rows and a footer (110 mm) do
  // not fit a page, so B starts where it is and breaks between bands.
  std::vector<Row> rows{{"A", 1}};
  for (int i = 1; i <= 10; ++i) rows.push_back({"B", 100 + i});
  Fixture f(rows, true, true);
  ASSERT_TRUE(f.report.Generate());
  EXPECT_EQ(f.report.PageCount(), 3);
  // A takes 20 mm of page 1, which leaves 40 mm for four rows of B. The other six rows fill the 60
  // mm of page 2 exactly, so B's footer lands alone on page 3.
  EXPECT_EQ(PagesOf(f.report, "txtN"), (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(PagesOf(f.report, "sumGroup"), (std::vector<int>{1, 3}));
  // 101 + 102 + ... + 110 = 1055, so the sum carries across both page breaks inside the block.
  EXPECT_EQ(Strings(f.report, "sumGroup").back(), "1055");
}

TEST(BandEngine, GroupFootersFollowEveryBlockAndSumsResetPerGroupOrReport) {
  Fixture f({{"A", 5}, {"B", 7}, {"C", 1}, {"C", 2}});
  ASSERT_TRUE(f.report.Generate());
  // The rows and footers take 20 + 20 + 30 = 70 mm of a 60 mm body, so C's footer falls on the
  // second page and still prints 1 + 2 = 3.
  EXPECT_EQ(Strings(f.report, "sumGroup"), Q({"5", "7", "3"})) << "one-row blocks get their footer too";
  EXPECT_EQ(Strings(f.report, "sumReport"), Q({"5", "12", "15"}));
}

TEST(BandEngine, NoDataGivesOneBlankPageOrNone) {
  struct Case {
    NoDataBehavior behaviour;
    int pages;
  };
  for (const Case& c : {Case{NoDataBehavior::BlankPage, 1}, Case{NoDataBehavior::NoPages, 0}}) {
    Fixture f({});
    f.report.NoData = c.behaviour;
    // Having no rows is not a failure: generation succeeds under both settings, and only the
    // number of pages differs.
    ASSERT_TRUE(f.report.Generate());
    ASSERT_EQ(f.report.PageCount(), c.pages);
    if (c.pages == 1) {
      // The blank page holds no drawing commands at all, so not even the page header and footer
      // are printed on it.
      EXPECT_TRUE(f.report.Page(0).empty());
    }
  }
}

// Thirteen 10 mm rows at six to a page give 6 + 6 + 1, so the last page is mostly empty.
TEST(BandEngine, HeaderFooterAndPageNumbersFollowThePages) {
  std::vector<Row> rows;
  for (int i = 1; i <= 13; ++i) rows.push_back({"A", i});
  Fixture f(rows, false);
  ASSERT_TRUE(f.report.Generate());
  ASSERT_EQ(f.report.PageCount(), 3);
  EXPECT_EQ(Strings(f.report, "varPage"), Q({"1", "2", "3"}));
  EXPECT_EQ(PagesOf(f.report, "varPage"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Strings(f.report, "hdrN"), Q({"1", "7", "13"}));
  EXPECT_EQ(Strings(f.report, "ftrN"), Q({"6", "12", "13"}));
  // The footer's top is 100 - 10 margin - 10 height = 80 mm. It holds on page 3 too, where a
  // single row ends at 30 mm, so the footer does not move up to the last band.
  for (const auto& t : Texts(f.report, "varPage"))
    EXPECT_NEAR(t.top, 80.0, 1e-3) << "the footer sits on the bottom margin";
  EXPECT_EQ(f.pipe->Position(), 1) << "the pipeline returns to the row it was on";
}

TEST(BandEngine, HandlersRunByNameAndHideItemsFoundByName) {
  std::vector<Row> rows;
  for (int i = 1; i <= 13; ++i) rows.push_back({"A", i});
  Fixture f(rows, false);
  f.report.Band(BandKind::PageHeader)->BeforePrint = "bndHeaderBeforePrint";
  int headers = 0;
  // The handler captures locals by reference, so it may only run while this test's scope is alive.
  f.report.BindHandler("bndHeaderBeforePrint", [&](TppComponent& sender) {
    EXPECT_EQ(&sender, f.report.Band(BandKind::PageHeader));
    ++headers;
    // Odd calls show the label and even calls hide it. The header prints before the footer of its
    // page, so the label appears on pages 1 and 3 and is missing on page 2.
    f.report.Find<TppLabel>("lblEmission")->Visible = headers % 2 == 1;
  });
  ASSERT_TRUE(f.report.Generate());
  EXPECT_EQ(headers, 3);
  EXPECT_EQ(PagesOf(f.report, "lblEmission"), (std::vector<int>{1, 3}));
  EXPECT_TRUE(Texts(f.report, "lblNever").empty());
  EXPECT_TRUE(f.report.UnboundEvents().isEmpty());
}

// Two one-row blocks and the summary take 20 + 20 + 5 = 45 mm, so everything fits one page and the
// header and footer events fire once each.
TEST(BandEngine, EventsFireInPrintingOrder) {
  Fixture f({{"A", 1}, {"B", 2}});
  TppBand& summary = f.report.AddBand(BandKind::Summary, "bndSummary");
  summary.Height = 5;
  std::vector<QString> fired;
  auto bind = [&](QString& slot, const QString& event) {
    slot = event;
    // The event name is captured by value because the parameter refers to a temporary that is gone
    // by the time the handler runs; the list is captured by reference so that all handlers append
    // to the same one.
    f.report.BindHandler(event, [&fired, event](TppComponent&) { fired.push_back(event); });
  };
  bind(f.report.BeforePrint, "report");
  bind(f.report.Band(BandKind::PageHeader)->BeforePrint, "header");
  bind(f.report.Band(BandKind::Detail)->BeforePrint, "detail");
  bind(f.group->Header().BeforePrint, "groupHeader");
  bind(f.group->Footer().BeforePrint, "groupFooter");
  bind(summary.BeforePrint, "summary");
  bind(f.report.Band(BandKind::PageFooter)->BeforePrint, "footer");
  ASSERT_TRUE(f.report.Generate());
  // The group header fires for each block although the fixture prints nothing in it, and the page
  // footer comes last, after the summary.
  EXPECT_EQ(fired, Q({"report", "header", "groupHeader", "detail", "groupFooter", "groupHeader", "detail",
                      "groupFooter", "summary", "footer"}));
}

TEST(BandEngine, UnboundEventsAreListed) {
  Fixture f({{"A", 1}});
  f.report.Band(BandKind::Detail)->BeforePrint = "bndDetailBeforePrint";
  // The list is read before generating, so it depends only on the names set and the handlers
  // bound, not on a run.
  EXPECT_EQ(f.report.UnboundEvents(), QStringList{"bndDetailBeforePrint"});
  ASSERT_TRUE(f.report.Generate()) << "an unbound event does not stop the report";
}

// Thirty rows at six a page would make five pages; the run is cancelled as the second one starts.
TEST(BandEngine, CancellingStopsBetweenBandsAndKeepsThePagesMade) {
  std::vector<Row> rows;
  for (int i = 1; i <= 30; ++i) rows.push_back({"A", i});
  Fixture f(rows, false);
  std::vector<QString> messages;
  f.report.SetStatusCallback([&](const QString& m) {
    messages.push_back(m);
    // The request comes from inside the status call, while the engine is still running, so it
    // takes effect at the engine's next check.
    if (m == "Generating page 2") f.report.RequestCancel();
  });
  EXPECT_FALSE(f.report.Generate());
  // The pages made so far can be counted and read, but they do not pass for a finished report.
  EXPECT_FALSE(f.report.PagesReady());
  EXPECT_EQ(f.report.PageCount(), 2);
  // All six rows are from page 1: page 2 had been started and counts as a page, but no detail band
  // was printed on it.
  EXPECT_EQ(Strings(f.report, "txtN").size(), 6u);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Generating page 1");
  EXPECT_TRUE(messages.back().startsWith("Cancelled"));

  // Removing the callback also keeps the second run from being cancelled at page 2. It then
  // reaches all five pages, so the earlier request does not linger.
  f.report.SetStatusCallback(nullptr);
  EXPECT_TRUE(f.report.Generate()) << "a new generation starts afresh";
  EXPECT_EQ(f.report.PageCount(), 5);
}

TEST(BandEngine, DetailBandGrowsWithItsMemoAndStretchedRulesFollow) {
  // Row 1's text takes three lines; row 2's fits one.
  Fixture f({{"first line\nsecond line\nthird line", 1}, {"short", 2}}, false);
  TppBand& detail = *f.report.Band(BandKind::Detail);
  auto& memo = detail.Add<TppDBMemo>("memoG");
  memo.SetBounds(30, 1, 30, 4);
  memo.DataField = "G";
  memo.Font.size = 8;
  auto& rule = detail.Add<TppLine>("ruleLeft");
  rule.SetBounds(25, 0, 1, 10);
  rule.Position = LinePosition::Left;
  rule.StretchWithParent = true;
  // The same 10 mm line without StretchWithParent, as a control: it must keep its designed length
  // in the band that grows.
  auto& fixed = detail.Add<TppLine>("ruleFixed");
  fixed.SetBounds(70, 0, 1, 10);
  fixed.Position = LinePosition::Left;
  ASSERT_TRUE(f.report.Generate());

  TextMeasure measure;
  // The band grows by what the text needs beyond the memo's designed 4 mm. If a line were 3.5 mm
  // high, that would be 10 + (10.5 - 4) = 16.5 mm.
  const double grown = 10 + (3 * measure.LineHeight(memo.Font) - 4);
  EXPECT_EQ(Strings(f.report, "memoG"), Q({"first line", "second line", "third line", "short"}));
  const auto rows = Texts(f.report, "txtN");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[1].top - rows[0].top, grown, 1e-3) << "the next row starts below the grown band";
  const auto rules = Commands(f.report, "ruleLeft", DrawKind::Line);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_NEAR(rules[0].second.y2 - rules[0].second.y1, grown, 1e-3) << "the rule stretches with its band";
  // Row 2 has one line, so its band is back at the designed 10 mm; the growth of row 1 must not
  // carry over.
  EXPECT_NEAR(rules[1].second.y2 - rules[1].second.y1, 10.0, 1e-3);
  const auto fixedRules = Commands(f.report, "ruleFixed", DrawKind::Line);
  ASSERT_EQ(fixedRules.size(), 2u);
  EXPECT_NEAR(fixedRules[0].second.y2 - fixedRules[0].second.y1, 10.0, 1e-3)
      << "only rules that stretch with the band grow";
}

TEST(BandEngine, BandTallerThanAPageIsCutAtThePageEnd) {
  Fixture f({{"A", 1}, {"A", 2}}, false);
  auto& memo = f.report.Band(BandKind::Detail)->Add<TppMemo>("memoLong");
  memo.SetBounds(30, 0, 40, 5);
  QStringList lines;
  for (int i = 1; i <= 40; ++i) lines << QStringLiteral("line %1").arg(i);
  memo.Lines = lines.join(u'\n');
  ASSERT_TRUE(f.report.Generate());
  // Each row fills a page by itself. What does not fit is not continued on a further page, or
  // there would be more than two.
  EXPECT_EQ(f.report.PageCount(), 2);
  EXPECT_EQ(PagesOf(f.report, "txtN"), (std::vector<int>{1, 2}));
  const auto texts = Texts(f.report, "memoLong");
  ASSERT_FALSE(texts.empty());
  // The 60 mm body starts at 20 mm, so no baseline may lie below 80 mm, where the page footer
  // begins.
  for (const auto& t : texts) EXPECT_LE(t.baseline, 80.0 + 1e-3) << t.text.toStdString();
  // Two rows of 40 lines would give 80 texts if nothing were cut.
  EXPECT_LT(texts.size(), 80u) << "lines below the page end are dropped";
}

TEST(BandEngine, PrintDateTimeUsesTheReportsFormats) {
  Fixture f({{"A", 1}}, false);
  // VarType is left at its default, which prints the date and the time together.
  auto& when = f.report.Band(BandKind::PageFooter)->Add<TppSystemVariable>("varWhen");
  when.SetBounds(0, 5, 40, 5);
  // A fixed moment makes the expected text independent of the clock.
  f.report.SetPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
  f.report.Formats.dateSeparator = u'.';
  ASSERT_TRUE(f.report.Generate());
  EXPECT_EQ(Strings(f.report, "varWhen"), Q({"05.03.2024 08:07:06"}));
}

TEST(BandEngine, ErrorsNameTheComponent) {
  struct Case {
    const char* what;
    // Applied to a fresh, working fixture before generating, so each case has exactly one thing
    // wrong and nothing leaks into the next.
    std::function<void(Fixture&)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {"unknown field", [](Fixture& f) { f.report.Find<TppDBText>("txtN")->DataField = "NOPE"; },
       "field 'NOPE' not found"},
      {"no source", [](Fixture& f) { f.pipe->SetDataSource(nullptr); }, "plRows (TppDBPipeline): no data source"},
      {"no break field", [](Fixture& f) { f.group->BreakField.clear(); }, "grpG (TppGroup): no break field"},
  };
  for (const Case& c : cases) {
    Fixture f({{"A", 1}});
    c.breakIt(f);
    try {
      f.report.Generate();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ReportError& e) {
      // Only a part of the message is compared, so the text around it may change without breaking
      // the test.
      EXPECT_TRUE(e.message().contains(QLatin1String(c.expected))) << c.what << ": " << e.what();
    }
    EXPECT_EQ(f.report.PageCount(), 0) << c.what;
  }
}

}  // namespace
