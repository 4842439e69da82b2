// Text items, memos and images laid out on a report without a pipeline
// (its detail band prints once), checked on the cached commands.

#include "LayoutContext.h"
#include "ReportTestSupport.h"
#include "TextMeasure.h"
#include "TppDBText.h"
#include "TppImage.h"
#include "TppLabel.h"
#include "TppMemo.h"

#include <gtest/gtest.h>

using namespace r01::report;
using namespace r01::report::test;

namespace {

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
  const double tenLetters = probe.measure.Width(font, "abcdefghij") + 0.05;
  const double twoWords =
      std::max(probe.measure.Width(font, "alpha beta"), probe.measure.Width(font, "gamma delta")) + 0.3;
  struct Case {
    const char* text;
    double width;
    WrapMode mode;
    std::vector<QString> drawn;  // non-empty lines
    int lines;                   // lines counted in the memo's height (-1: at least three)
  };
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
    memo.SetBounds(5, 2, c.width, 0.1);
    memo.Lines = QString::fromUtf8(c.text);
    memo.Wrap = c.mode;
    ASSERT_TRUE(b.report.Generate());
    const auto texts = Texts(b.report, "memo");
    const double lineHeight = b.measure.LineHeight(memo.Font);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_LE(texts[i].right - texts[i].left, c.width + 1e-4) << texts[i].text.toStdString();
      if (i > 0) {
        EXPECT_GT(texts[i].top, texts[i - 1].top + lineHeight - 1e-4);
      }
    }
    PageCache cache;
    ReportFormats formats;
    LayoutContext ctx{b.measure, cache, formats, {}, 1};
    const double lines = memo.MeasureHeight(ctx) / lineHeight;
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
    item->SetBounds(20, 0, c.width, 5);
    item->Alignment = c.align;
    item->AutoSize = c.autoSize;
    ASSERT_TRUE(b.report.Generate());
    const auto texts = Texts(b.report, "item");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.shown);
    EXPECT_NEAR(texts[0].left, c.x, 1e-3);
    EXPECT_NEAR(texts[0].baseline - texts[0].top, b.measure.Ascent(font), 1e-4);
  }
}

TEST(TextItem, WordWrappedLabelPrintsTheLinesItsBoxHolds) {
  OneBand probe;
  const FontStyle font;
  const double width = probe.measure.Width(font, "Quantity") + 0.2;
  const double lineHeight = probe.measure.LineHeight(font);
  struct Case {
    double height;
    std::vector<QString> shown;
  };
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
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].kind, DrawKind::Rect);
  EXPECT_EQ(page[0].brush, qRgb(238, 238, 238));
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
  const double w96 = 200 * 1000.0 / picture.dotsPerMeterX(), h96 = 100 * 1000.0 / picture.dotsPerMeterY();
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
  r.AddBand(BandKind::Detail, "bndDetail").Height = 70;
  ASSERT_TRUE(r.Generate());
  EXPECT_EQ(r.PageCount(), 3);
  EXPECT_EQ(Commands(r, "logo", DrawKind::Image).size(), 3u);
  EXPECT_EQ(r.Pages().ImageCount(), 1);
}

}  // namespace
