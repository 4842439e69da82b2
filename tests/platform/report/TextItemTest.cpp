// Text items, memos and images laid out on a report without a pipeline
// (its detail band prints once), checked on the cached commands.

#include "platform/report/LayoutContext_p.h"
#include "platform/report/TextMeasure_p.h"
#include "platform/report/TppDBCalc_p.h"
#include "platform/report/TppDBText_p.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppMemo_p.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace r01::report;
using namespace r01::report::test;

namespace {

// A square-page report with a single 30 mm detail band. The report owns the band, and detail just
// points to it. The measure gives tests the text widths and line heights from which they derive
// their expected values.
struct OneBand {
  OneBand() {
    SquarePage(report);
    detail = &report.AddBand(BandKind::Detail, "bndDetail");
    detail->Height = 30;
  }
  TppReport report;
  TppBand* detail = nullptr;
  TextMeasure measure;
};

TEST(Memo, WrapsBetweenWordsOrAnywhere) {
  OneBand probe;
  const FontStyle font;
  // The small slack lets exactly ten letters fit without making room for an eleventh.
  const double tenLetters = probe.measure.Width(font, "abcdefghij") + 0.05;
  // The wider of the two pairs sets the width, so each pair fits on a line but a third word does
  // not.
  const double twoWords =
      std::max(probe.measure.Width(font, "alpha beta"), probe.measure.Width(font, "gamma delta")) + 0.3;
  struct Case {
    const char* text;
    double width;
    WrapMode mode;
    std::vector<QString> drawn;  // non-empty lines
    int lines;                   // lines counted in the memo's height (-1: at least three)
  };
  // Drawn lines and counted lines can differ. In "one\n\ntwo\n" the blank line draws nothing but
  // takes up height, while the final line break adds no line, so two texts are drawn and three
  // lines are counted. In the case with "to" and "go", the long word gets a line of its own and is
  // cut there to ten letters.
  const Case cases[] = {
      {"alpha beta gamma delta", twoWords, WrapMode::Words, {"alpha beta", "gamma delta"}, 2},
      {"abcdefghijklmnopqrstuvwxyz",
       tenLetters,
       WrapMode::Words,
       {"abcdefghij"},
       1},  // a long word stays whole, cut to the box
      {"to abcdefghijklmnopqrstuvwxyz go", tenLetters, WrapMode::Words, {"to", "abcdefghij", "go"}, 3},
      {"one\n\ntwo\n", twoWords, WrapMode::Words, {"one", "two"}, 3},
      {"abcdefghijklmnopqrstuvwxyz", tenLetters, WrapMode::Anywhere, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OneBand b;
    auto& memo = b.detail->Add<TppMemo>("memo");
    // The box is just 0.1 mm high, yet every line is expected, so the design height must not limit
    // what a memo prints.
    memo.SetBounds(5, 2, c.width, 0.1);
    memo.Lines = QString::fromUtf8(c.text);
    memo.Wrap = c.mode;
    ASSERT_TRUE(b.report.Generate());
    const auto texts = Texts(b.report, "memo");
    const double lineHeight = b.measure.LineHeight(memo.Font);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_LE(texts[i].right - texts[i].left, c.width + 1e-4) << texts[i].text.toStdString();
      // Consecutive texts lie at least one line height apart; a blank line between them makes the
      // gap larger.
      if (i > 0) {
        EXPECT_GT(texts[i].top, texts[i - 1].top + lineHeight - 1e-4);
      }
    }
    // A context with an empty cache of its own lets the memo be measured outside a run, apart from
    // the report's pages. Dividing the height by the line height gives the number of lines.
    PageCache cache;
    ReportFormats formats;
    LayoutContext ctx{b.measure, cache, formats, {}, 1};
    const double lines = memo.MeasureHeight(ctx) / lineHeight;
    // Where the later breaks fall depends on the letter widths, so this mode checks that the
    // pieces join up to the whole text instead of listing them. The drawn and lines values of its
    // case are not used.
    if (c.mode == WrapMode::Anywhere) {
      QString joined;
      for (const auto& t : texts) joined += t.text;
      EXPECT_EQ(joined, QString::fromUtf8(c.text)) << "breaking inside the word keeps every letter";
      EXPECT_EQ(texts.front().text, "abcdefghij");
      EXPECT_GE(texts.size(), 3u);
      EXPECT_NEAR(lines, static_cast<double>(texts.size()), 1e-6);
    } else {
      EXPECT_EQ(Strings(b.report, "memo"), c.drawn);
      EXPECT_NEAR(lines, c.lines, 1e-6);
    }
  }
}

TEST(TextItem, OneLineIsAlignedAndCutToItsBoxOrPrintedWhole) {
  OneBand probe;
  const FontStyle font;
  const QString text = "ABCDEFGHIJKLMNOP";
  const double five = probe.measure.Width(font, "ABCDE");
  const double full = probe.measure.Width(font, text);
  const double width = five + 0.05;
  const double left = 10 + 20;  // page margin + item left
  struct Case {
    const char* what;
    bool label;
    TextAlign align;
    bool autoSize;
    double width;
    QString shown;
    double x;  // expected left of the run
  };
  // Cut text is aligned by what is left of it: "ABCDE" is 0.05 mm narrower than its box, so right
  // alignment starts it 0.05 mm from the left edge and centring 0.025 mm. A box 0.2 mm too narrow
  // still prints everything, starting 0.2 mm left of the box. Auto-sizing keeps the right edge and
  // extends to the left by full - width. A label prints whole without auto-sizing.
  const Case cases[] = {
      {"data text, left", false, TextAlign::Left, false, width, "ABCDE", left},
      {"data text, right", false, TextAlign::Right, false, width, "ABCDE", left + width - five},
      {"data text, centred", false, TextAlign::Center, false, width, "ABCDE", left + (width - five) / 2},
      {"overflow within a pixel", false, TextAlign::Right, false, full - 0.2, text, left + (full - 0.2) - full},
      {"auto-sized, right edge kept", false, TextAlign::Right, true, width, text, left + width - full},
      {"label", true, TextAlign::Left, false, width, text, left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneBand b;
    TppDBPipeline& p = b.report.AddPipeline("pl");
    b.report.Pipeline = &p;
    BoundRows rows(p, {"TEXT"}, {{r01::data::Value::text(text)}});
    TppText* item = nullptr;
    if (c.label) {
      auto& label = b.detail->Add<TppLabel>("item");
      label.Caption = text;
      item = &label;
    } else {
      auto& data = b.detail->Add<TppDBText>("item");
      data.DataField = "TEXT";
      item = &data;
    }
    // The item's 20 mm are measured from the page margin, which makes the 30 mm in left.
    item->SetBounds(20, 0, c.width, 5);
    item->Alignment = c.align;
    item->AutoSize = c.autoSize;
    ASSERT_TRUE(b.report.Generate());
    const auto texts = Texts(b.report, "item");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.shown);
    EXPECT_NEAR(texts[0].left, c.x, 1e-3);
    // The item keeps its default font, so the distance from top to baseline must be that font's
    // ascent.
    EXPECT_NEAR(texts[0].baseline - texts[0].top, b.measure.Ascent(font), 1e-4);
  }
}

// A number is never cut: a sum or a data text over a numeric field that is
// too wide for its box prints whole in a smaller font, on its neighbours'
// baseline, and below the smallest size runs out of the box on the side
// away from its alignment. Digits in a text field are cut like any text.
TEST(TextItem, ANumberTooWideForItsBoxShrinksOrRunsOutButIsNeverCut) {
  using r01::data::DataType;
  TextMeasure measure;
  const FontStyle bold9{"Arial", 9, true};
  const double totalBox = 8.467;  // the report's "Total" column under its grand total
  const double threeDigits = measure.Width(bold9, "000");
  const double fiveDigits = measure.Width(bold9, "14358");
  // Kind selects the item and the column it prints: a sum over N, a data text on N, or a data text
  // on S.
  enum Kind { Sum, NumberField, TextField };
  // The font size expected in the end: still 9, somewhere from kMinNumberSize up to below 9, or
  // exactly kMinNumberSize with the text wider than its box.
  enum Fit { Designed, Shrunk, Smallest };
  struct Case {
    const char* what;
    Kind kind;
    std::vector<qint64> rows;  // summed, or the one row printed
    TextAlign align;
    double width;
    QString shown;
    Fit fit;
  };
  // The sums add up to the shown text: 8616 + 5742 = 14358 and 86160 + 57420 = 143580. A box 0.2
  // mm too narrow does not shrink the number. The expected text of the last case comes from Cut
  // itself, because how many digits fit depends on the font.
  const Case cases[] = {
      {"five-digit total", Sum, {8616, 5742}, TextAlign::Right, totalBox, "14358", Shrunk},
      {"six-digit total", Sum, {86160, 57420}, TextAlign::Right, totalBox, "143580", Shrunk},
      {"six-digit total, room for three digits",
       Sum,
       {86160, 57420},
       TextAlign::Right,
       threeDigits,
       "143580",
       Smallest},
      {"numeric field, left", NumberField, {143580}, TextAlign::Left, threeDigits, "143580", Smallest},
      {"numeric field, centred", NumberField, {143580}, TextAlign::Center, threeDigits, "143580", Smallest},
      {"numeric field, five digits", NumberField, {14358}, TextAlign::Right, totalBox, "14358", Shrunk},
      {"overflow within a pixel", Sum, {14358}, TextAlign::Right, fiveDigits - 0.2, "14358", Designed},
      {"digits of a text field",
       TextField,
       {143580},
       TextAlign::Right,
       totalBox,
       measure.Cut(bold9, "143580", totalBox),
       Designed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneBand b;
    TppDBPipeline& p = b.report.AddPipeline("pl");
    b.report.Pipeline = &p;
    std::vector<std::vector<r01::data::Value>> rows;
    // Every row carries its number twice, as an integer in N and as text in S, so the same digits
    // can be printed from a numeric and from a text column.
    for (qint64 v : c.rows) rows.push_back({I(v), r01::data::Value::text(QString::number(v))});
    // The column types matter here: they tell a number, which must stay whole, from digits in a
    // text, which may be cut.
    BoundRows bound(p, {{"N", DataType::Int32}, {"S", DataType::WideString}}, rows);
    // A sum goes into the summary, so it prints once after all rows. The data text cases have one
    // row each, so the detail also prints the item once.
    TppBand& band = c.kind == Sum ? b.report.AddBand(BandKind::Summary, "bndSummary") : *b.detail;
    TppText* item = nullptr;
    if (c.kind == Sum) {
      auto& sum = band.Add<TppDBCalc>("item");
      sum.DataField = "N";
      item = &sum;
    } else {
      auto& text = band.Add<TppDBText>("item");
      text.DataField = c.kind == NumberField ? "N" : "S";
      item = &text;
    }
    item->SetBounds(40, 1, c.width, 4);
    item->Alignment = c.align;
    item->Font = bold9;
    auto& label = band.Add<TppLabel>("label");  // a neighbour in the designed font
    label.SetBounds(5, 1, 30, 4);
    label.Caption = "Total Geral";
    label.Font = bold9;
    ASSERT_TRUE(b.report.Generate());

    const auto texts = Texts(b.report, "item");
    ASSERT_EQ(texts.size(), 1u);
    const DrawnText& t = texts[0];
    EXPECT_EQ(t.text.toStdString(), c.shown.toStdString());
    // Measured in the font the text was drawn in, which may be smaller than the designed one.
    EXPECT_NEAR(t.right - t.left, measure.Width(t.font, t.text), 1e-3) << "the run is as wide as its text";
    // The label has the same top and keeps the 9 point font, so a shrunk number has to be placed
    // lower than its own ascent would put it.
    EXPECT_NEAR(t.baseline, Texts(b.report, "label").at(0).baseline, 1e-4);
    const double left = 10 + 40, right = left + c.width;
    switch (c.fit) {
      case Designed: EXPECT_EQ(t.font.size, 9); break;
      case Shrunk: {
        EXPECT_LT(t.font.size, 9);
        EXPECT_GE(t.font.size, TppText::kMinNumberSize);
        // The shrunk cases are all right-aligned. The edge check at the end pins their right side,
        // so checking the left side here is enough to show that they fit.
        EXPECT_GE(t.left, left - 1e-4) << "fits its box";
        FontStyle larger = t.font;
        larger.size += 0.1;
        // One tenth of a point more would no longer fit, so the size found is the largest one to
        // within 0.1.
        EXPECT_GT(measure.Width(larger, t.text), c.width) << "shrinks no more than it must";
        break;
      }
      case Smallest:
        EXPECT_EQ(t.font.size, TppText::kMinNumberSize);
        EXPECT_GT(t.right - t.left, c.width);
        break;
    }
    // Aligned as designed; a number wider than its box runs out on the other side.
    auto edge = [&c](double l, double r) {
      // The point that alignment holds in place: the left edge, the right edge or the middle. It
      // has to be the same for the text and its box even when the text is wider. A right-aligned
      // number ends at the box's right edge and runs out on the left.
      return c.align == TextAlign::Left ? l : c.align == TextAlign::Right ? r : (l + r) / 2;
    };
    EXPECT_NEAR(edge(t.left, t.right), edge(left, right), 1e-4);
  }
}

TEST(TextItem, WordWrappedLabelPrintsTheLinesItsBoxHolds) {
  OneBand probe;
  const FontStyle font;
  // Wide enough for the longer word but not for both, so the caption wraps after "Quantity".
  const double width = probe.measure.Width(font, "Quantity") + 0.2;
  const double lineHeight = probe.measure.LineHeight(font);
  struct Case {
    double height;
    std::vector<QString> shown;
  };
  // A box of two line heights shows both words. One that is 0.5 mm short of a single line still
  // prints the first line, so a low box does not leave the label blank.
  const Case cases[] = {{2 * lineHeight + 0.1, {"Quantity", "total"}}, {lineHeight - 0.5, {"Quantity"}}};
  for (const Case& c : cases) {
    OneBand b;
    auto& label = b.detail->Add<TppLabel>("label");
    label.SetBounds(0, 0, width, c.height);
    label.Caption = "Quantity total";
    label.WordWrap = true;
    ASSERT_TRUE(b.report.Generate());
    EXPECT_EQ(Strings(b.report, "label"), c.shown) << c.height;
  }
}

TEST(TextItem, OpaqueLabelPaintsItsBoxUnderTheText) {
  OneBand b;
  auto& label = b.detail->Add<TppLabel>("label");
  label.SetBounds(20, 3, 30, 5);
  label.Caption = "R01";
  label.Transparent = false;
  label.Color = QColor(238, 238, 238);
  ASSERT_TRUE(b.report.Generate());
  const auto& page = b.report.Page(0);
  // Painting follows the order of the commands, so the background has to come first or it would
  // cover the text.
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].kind, DrawKind::Rect);
  EXPECT_EQ(page[0].brush, qRgb(238, 238, 238));
  // The 10 mm page margins are added to the label's position: 10 + 20 across and 10 + 3 down.
  EXPECT_NEAR(page[0].x1, 30.0, 1e-4);
  EXPECT_NEAR(page[0].y1, 13.0, 1e-4);
  EXPECT_EQ(page[1].kind, DrawKind::Text);
}

TEST(Image, FitsItsBoxAndIsStoredOnceForEveryPage) {
  struct Case {
    bool stretch, keepAspect, center;
    QRectF expected;  // in a 40 x 40 box at (10, 10), for a 200 x 100 px, 96 dpi picture
  };
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.setDotsPerMeterX(qRound(96 / 0.0254));
  picture.setDotsPerMeterY(qRound(96 / 0.0254));
  // Resolution is stored as whole dots per metre: 96 dpi is 3779.5 and becomes 3780. The natural
  // size is therefore computed from the stored value, about 52.9 by 26.5 mm.
  const double w96 = 200 * 1000.0 / picture.dotsPerMeterX(), h96 = 100 * 1000.0 / picture.dotsPerMeterY();
  // Keeping the aspect ratio, 200 x 100 px fits the 40 mm box as 40 x 20 mm, and centring moves it
  // down by (40 - 20) / 2 = 10. Without stretching, the target keeps its natural size even though
  // that is wider than the box.
  const Case cases[] = {
      {true, true, true, {10, 20, 40, 20}},
      {true, true, false, {10, 10, 40, 20}},
      {true, false, true, {10, 10, 40, 40}},
      {false, true, false, {10, 10, w96, h96}},
  };
  for (const Case& c : cases) {
    TppReport r;
    TppBand& band = r.AddBand(BandKind::Detail, "bnd");
    auto& image = band.Add<TppImage>("img");
    image.Stretch = c.stretch;
    image.MaintainAspectRatio = c.keepAspect;
    image.Center = c.center;
    image.SetPicture(picture);
    const QRectF t = image.Target(QRectF(10, 10, 40, 40));
    EXPECT_NEAR(t.left(), c.expected.left(), 1e-3);
    EXPECT_NEAR(t.top(), c.expected.top(), 1e-3);
    EXPECT_NEAR(t.width(), c.expected.width(), 1e-3);
    EXPECT_NEAR(t.height(), c.expected.height(), 1e-3);
  }

  // A logo in the page header of a three-page report.
  TppReport r;
  SquarePage(r);
  TppDBPipeline& p = r.AddPipeline("pl");
  r.Pipeline = &p;
  BoundRows rows(p, {"X"}, {{I(1)}, {I(2)}, {I(3)}});
  TppBand& header = r.AddBand(BandKind::PageHeader, "bndHeader");
  header.Height = 10;
  auto& logo = header.Add<TppImage>("logo");
  logo.SetBounds(0, 0, 40, 10);
  logo.SetPicture(picture);
  // The 10 mm header leaves 70 mm of the 80 mm printable height, so each row fills a page and
  // three rows give three pages.
  r.AddBand(BandKind::Detail, "bndDetail").Height = 70;
  ASSERT_TRUE(r.Generate());
  EXPECT_EQ(r.PageCount(), 3);
  EXPECT_EQ(Commands(r, "logo", DrawKind::Image).size(), 3u);
  // The three pages draw the logo three times but refer to one stored picture.
  EXPECT_EQ(r.Pages().ImageCount(), 1);
}

}  // namespace
