// Layouts read from JSON: a layout with every kind of band and item builds
// the components a report needs, and a faulty one is refused with its place.

#include "platform/report/ReportLoader.h"
#include "platform/report/TppDBCalc_p.h"
#include "platform/report/TppDBMemo_p.h"
#include "platform/report/TppDBText_p.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppLine_p.h"
#include "platform/report/TppShape_p.h"
#include "platform/report/TppSubReport.h"
#include "platform/report/TppSystemVariable.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace r01::report;
using namespace r01::report::test;

namespace {

// A layout whose parts refer to each other by name: sumLot resets on grpLot, subLegend reads
// plLegend, and lblBelow moves with subLegend, which therefore has to stand before it. Fonts are
// given both by name and in place. Boxes are left, top, width and height in millimetres, and those
// 284.3 wide fill the printable width. The tests below depend on these names and values, so change
// them together.
const char* const kLayout = R"({
  "name": "rptTest",
  "documentName": "Test report",
  "title": "Daily monitoring",
  "page": {"paper": "A4", "orientation": "landscape", "margins": 6.35},
  "device": "PDF",
  "outputFile": "out.pdf",
  "noData": "blankPage",
  "beforePrint": "rptTestBeforePrint",
  "pipelines": ["plRows", "plLegend"],
  "pipeline": "plRows",
  "fonts": {"default": {"family": "Arial", "size": 8}, "bold9": {"family": "Arial", "size": 9, "bold": true}},
  "groups": [{
    "name": "grpLot", "breakField": "LOT", "keepTogether": true,
    "header": {"name": "bndLotHeader", "height": 0},
    "footer": {"name": "bndLotFooter", "height": 4.763, "grows": false, "items": [
      {"type": "shape", "name": "shpLot", "box": [0, 0, 284.3, 4.763]},
      {"type": "dbCalc", "name": "sumLot", "box": [150, 1.3, 10, 2.9], "field": "QTY", "reset": "grpLot",
       "font": "bold9", "align": "right", "format": "#,##0"}
    ]}
  }],
  "bands": [
    {"kind": "pageHeader", "name": "bndHeader", "height": 20, "beforePrint": "bndHeaderBeforePrint", "items": [
      {"type": "image", "name": "imgLogo", "box": [0, 1, 49, 16.4], "center": true, "stretch": true, "keepAspect": true},
      {"type": "label", "name": "lblTitle", "box": [100, 5, 180, 6], "text": "Daily monitoring", "font": {"family": "Arial", "size": 14, "bold": true}, "align": "right"},
      {"type": "shape", "name": "shpGrey", "box": [270, 10, 10, 6], "fill": "#EEEEEE", "border": "none"},
      {"type": "dbText", "name": "txtDate", "box": [0, 17, 30, 3], "field": "DAY", "format": "dd/mm/yyyy"}
    ]},
    {"kind": "detail", "name": "bndDetail", "height": 8.2, "items": [
      {"type": "dbText", "name": "txtLot", "box": [0, 0, 10, 3], "field": "LOT", "align": "right"},
      {"type": "dbMemo", "name": "memoNotes", "box": [20, 0.265, 30, 3], "field": "NOTES", "wrap": "anywhere"},
      {"type": "line", "name": "lineRule", "box": [60, 0, 0.265, 8.2], "position": "left", "weight": 0.75, "stretchWithParent": true},
      {"type": "memo", "name": "memoFixed", "box": [70, 0, 30, 3], "text": "fixed text", "stretch": false}
    ]},
    {"kind": "summary", "name": "bndSummary", "height": 20, "beforePrint": "bndSummaryBeforePrint", "items": [
      {"type": "dbCalc", "name": "sumAll", "box": [150, 1, 10, 4], "field": "QTY", "calc": "sum"},
      {"type": "subReport", "name": "subLegend", "box": [0, 8, 284.3, 5], "keepTogether": true, "report": {
        "name": "rptLegend", "pipeline": "plLegend",
        "bands": [
          {"kind": "title", "name": "bndLegendTitle", "height": 6, "items": [
            {"type": "label", "name": "lblLegend", "box": [1, 1, 40, 4], "text": "Legend", "font": "bold9"}]},
          {"kind": "detail", "name": "bndLegendDetail", "height": 4, "items": [
            {"type": "dbText", "name": "txtCode", "box": [1, 0, 10, 4], "field": "CODE"}]}
        ]}},
      {"type": "label", "name": "lblBelow", "box": [0, 14, 40, 4], "text": "below", "shiftRelativeTo": "subLegend"}
    ]},
    {"kind": "pageFooter", "name": "bndFooter", "height": 4.233, "items": [
      {"type": "label", "name": "lblEmission", "box": [200, 0, 15, 4], "text": "Emissão:", "visible": false},
      {"type": "systemVariable", "name": "varPage", "box": [270, 0, 8, 4], "variable": "pageNumber", "align": "right"}
    ]}
  ]
})";

TEST(ReportLoader, BuildsEveryKindOfComponentFromALayout) {
  TppReport r;
  // The last argument is the name by which error messages call the layout; no file of that name is
  // read.
  ReportLoader::LoadJson(r, kLayout, "test.json");
  EXPECT_EQ(r.Name, "rptTest");
  EXPECT_EQ(r.DocumentName, "Test report");
  EXPECT_EQ(r.PdfTitle(), "Daily monitoring");
  EXPECT_EQ(r.Device, DeviceType::Pdf);
  // A4 is 210 by 297 mm, so in landscape the width is 297. Margins of 6.35 on both sides leave 297
  // - 12.7 = 284.3.
  EXPECT_NEAR(r.PageSettings.PageWidth(), 297, 1e-6);
  EXPECT_NEAR(r.PageSettings.PrintableWidth(), 284.3, 1e-6);
  EXPECT_EQ(r.Pipeline, r.FindPipeline("plRows"));

  auto* sum = r.Find<TppDBCalc>("sumLot");
  ASSERT_NE(sum, nullptr);
  // Names become pointers to the components themselves, so identity is compared and not the text.
  EXPECT_EQ(sum->ResetGroup, r.Find<TppGroup>("grpLot"));
  EXPECT_TRUE(sum->Font.bold);
  EXPECT_EQ(sum->Alignment, TextAlign::Right);
  // Without a reset the total has no group and runs over the whole report, as the 9 printed below
  // shows.
  EXPECT_EQ(r.Find<TppDBCalc>("sumAll")->ResetGroup, nullptr);
  // txtLot names no font, so it takes the entry called default.
  EXPECT_EQ(r.Find<TppDBText>("txtLot")->Font.size, 8) << "the default font";
  EXPECT_EQ(r.Find<TppDBMemo>("memoNotes")->Wrap, WrapMode::Anywhere);
  EXPECT_FALSE(r.Find<TppMemo>("memoFixed")->Stretch);
  EXPECT_TRUE(r.Find<TppLine>("lineRule")->StretchWithParent);
  // A border of none is a pen with alpha 0.
  EXPECT_EQ(r.Find<TppShape>("shpGrey")->Pen.alpha(), 0);
  EXPECT_FALSE(r.Find<TppLabel>("lblEmission")->Visible);
  EXPECT_EQ(r.Find<TppSystemVariable>("varPage")->VarType, SystemVariableType::PageNumber);
  EXPECT_EQ(r.Find<TppLabel>("lblBelow")->ShiftRelativeTo, r.Find<TppSubReport>("subLegend"));
  // The nested report has no pipelines of its own here; it finds plLegend among those of the outer
  // report.
  EXPECT_EQ(r.Find<TppSubReport>("subLegend")->Report().Pipeline, r.FindPipeline("plLegend"));
  EXPECT_FALSE(r.Find<TppBand>("bndLotFooter")->CanGrow);
  EXPECT_NE(r.Find<TppImage>("imgLogo"), nullptr);
  // The layout only names its handlers, and no code has been attached to them. The list runs from
  // the report itself through the bands in layout order. Generate below still succeeds with these
  // events unbound.
  EXPECT_EQ(r.UnboundEvents(), (QStringList{"rptTestBeforePrint", "bndHeaderBeforePrint", "bndSummaryBeforePrint"}));

  // The layout prints.
  BoundRows rows(*r.FindPipeline("plRows"), {"LOT", "DAY", "NOTES", "QTY"},
                 {{I(1), r01::data::Value::dateTime(r01::data::DateTimeConv::encode(QDate(2024, 3, 15))), T("a"), I(2)},
                  {I(1), r01::data::Value(), T("b"), I(3)},
                  {I(2), r01::data::Value(), T("c"), I(4)}});
  // The legend has its own rows, so the sub-report prints both of them whatever the number of main
  // rows.
  BoundRows legend(*r.FindPipeline("plLegend"), {"CODE"}, {{T("X1")}, {T("X2")}});
  ASSERT_TRUE(r.Generate());
  // DAY is set in the first row only. One string means that the page header printed once, with
  // that row's date.
  EXPECT_EQ(Strings(r, "txtDate"), std::vector<QString>{"15/03/2024"});
  // Lot 1 has the quantities 2 and 3, lot 2 only 4. The total starts again with each lot, giving 5
  // and then 4.
  EXPECT_EQ(Strings(r, "sumLot"), (std::vector<QString>{"5", "4"}));
  // 2 + 3 + 4, not reset between the lots.
  EXPECT_EQ(Strings(r, "sumAll"), std::vector<QString>{"9"});
  EXPECT_EQ(Strings(r, "txtCode"), (std::vector<QString>{"X1", "X2"}));
  EXPECT_EQ(Strings(r, "lblBelow"), std::vector<QString>{"below"});
}

TEST(ReportLoader, RefusesFaultyLayoutsSayingWhere) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each text is the part of the message that names the place or the fault. An item is placed by
  // its indexes and its name, as in bands[0].items[0] (l). The cases also fix some less obvious
  // rules: bands and items share one set of names, an item may only refer to one declared before
  // it, and margins of 200 are refused because twice 200 is more than either side of A4.
  const Case cases[] = {
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "label", "name": "l", "box": [0,0,1,1], "txt": "x"}]}]})",
       "bands[0].items[0] (l): unknown key 'txt'"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "barcode", "name": "l", "box": [0,0,1,1]}]}]})",
       "unknown item type 'barcode'"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "label", "name": "b", "box": [0,0,1,1]}]}]})",
       "the name 'b' is used twice"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "label", "name": "l", "box": [0,0,1]}]}]})",
       "l).box: must be [left, top, width, height]"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [
          {"type": "label", "name": "l1", "box": [0,0,1,1], "shiftRelativeTo": "l2"},
          {"type": "label", "name": "l2", "box": [0,0,1,1]}]}]})",
       "'l2' is not an item declared before it"},
      {R"({"pipelines": ["p"], "bands": [{"kind": "detail", "name": "b", "items": [
          {"type": "dbCalc", "name": "c", "box": [0,0,1,1], "field": "F", "reset": "grpNone"}]}]})",
       "no group named 'grpNone'"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "dbText", "name": "t", "box": [0,0,1,1], "field": "F", "pipeline": "nope"}]}]})",
       "no pipeline named 'nope'"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "label", "name": "l", "box": [0,0,1,1], "font": "huge"}]}]})",
       "no font named 'huge'"},
      {R"({"bands": [{"kind": "sidebar", "name": "b"}]})", "'sidebar' is not one of"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "label", "name": "l", "box": [0,0,1,1], "align": "middle"}]}]})",
       "(l).align: 'middle' is not one of left, center, right"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "line", "name": "l", "box": [0,0,1,1], "position": "diagonal"}]}]})",
       "(l).position: 'diagonal' is not one of top, bottom, left, right"},
      {R"({"page": {"paper": "B5"}})", "page.paper: 'B5' is not one of A3, A4, A5, Letter, Legal (or give \"size\")"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "label", "name": "l", "box": [0,0,1,1], "textColor": "#GG0000"}]}]})",
       "(l).textColor: '#GG0000' is not a colour"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "line", "name": "l", "box": [0,0,1,1], "color": "nothing"}]}]})",
       "(l).color: 'nothing' is not a colour"},
      {R"({"bands": [{"kind": "detail", "name": "b", "items": [{"type": "shape", "name": "s", "box": [0,0,1,1], "fill": "#12345"}]}]})",
       "(s).fill: '#12345' is not a colour"},
      {R"({"page": {"paper": "A4", "margins": 200}})", "the margins leave no room"},
      {R"({"bands": [)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    // A new report for each case, since a report takes only one layout and a refused one may
    // already have left parts in it.
    TppReport r;
    try {
      ReportLoader::LoadJson(r, c.json, "bad.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const ReportError& e) {
      // The fault may stand anywhere in the message, but the message has to begin with the name of
      // the layout, so the reader knows which file to open.
      EXPECT_TRUE(e.message().contains(QLatin1String(c.expected))) << e.what();
      EXPECT_TRUE(e.message().startsWith("Layout 'bad.json'")) << e.what();
    }
  }
}

// Every colour property reads "#RRGGBB" and "none" (no colour) alike.
TEST(ReportLoader, ColoursReadAlikeInEveryItem) {
  TppReport r;
  ReportLoader::LoadJson(r, R"({"bands": [{"kind": "detail", "name": "b", "items": [
      {"type": "label", "name": "lblNone", "box": [0,0,1,1], "textColor": "none", "color": "none"},
      {"type": "label", "name": "lblRed", "box": [0,0,1,1], "textColor": "#FF0000", "color": "#00FF00"},
      {"type": "shape", "name": "shpNone", "box": [0,0,1,1], "fill": "none", "border": "none"},
      {"type": "shape", "name": "shpRed", "box": [0,0,1,1], "fill": "#FF0000", "border": "#00FF00"},
      {"type": "line", "name": "lineNone", "box": [0,0,1,1], "color": "none"},
      {"type": "line", "name": "lineRed", "box": [0,0,1,1], "color": "#FF0000"}]}]})",
                         "colours.json");
  // Both are opaque, and QColor compares alpha as well, so the checks below also require that a
  // plain "#RRGGBB" is read with full alpha.
  const QColor red(0xFF, 0, 0), green(0, 0xFF, 0);
  // No colour is expressed as alpha 0 for every property, so drawing code can test one thing. Only
  // alpha is compared; the other components are left open.
  EXPECT_EQ(r.Find<TppLabel>("lblNone")->TextColor.alpha(), 0);
  EXPECT_EQ(r.Find<TppLabel>("lblNone")->Color.alpha(), 0);
  EXPECT_EQ(r.Find<TppShape>("shpNone")->Brush.alpha(), 0);
  EXPECT_EQ(r.Find<TppShape>("shpNone")->Pen.alpha(), 0);
  EXPECT_EQ(r.Find<TppLine>("lineNone")->Color.alpha(), 0);
  EXPECT_EQ(r.Find<TppLabel>("lblRed")->TextColor, red);
  EXPECT_EQ(r.Find<TppLabel>("lblRed")->Color, green);
  // The layout never mentions Transparent; giving the label a colour is what turns it off, as the
  // background would not show otherwise.
  EXPECT_FALSE(r.Find<TppLabel>("lblRed")->Transparent) << "an item with a colour is opaque";
  EXPECT_EQ(r.Find<TppShape>("shpRed")->Brush, red);
  EXPECT_EQ(r.Find<TppShape>("shpRed")->Pen, green);
  EXPECT_EQ(r.Find<TppLine>("lineRed")->Color, red);
}

TEST(ReportLoader, ReadsAFileAndItsImagesBesideIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Twice as wide as high, so swapped dimensions would be noticed when the size is compared below.
  QImage logo(20, 10, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
  QFile file(dir.filePath("layout.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The image is named without a folder. It exists only in the temporary folder, so it can be
  // found only if the name is read from the layout's own folder and not from the working
  // directory.
  file.write(R"({"bands": [{"kind": "title", "name": "t", "height": 10, "items": [
      {"type": "image", "name": "img", "box": [0, 0, 20, 10], "file": "logo.png"}]}]})");
  // Closing writes out the buffered text; before that LoadFile could see an empty or partial file.
  file.close();
  TppReport r;
  ReportLoader::LoadFile(r, dir.filePath("layout.json"));
  // The size is in pixels, as saved, and has nothing to do with the item's box, which is in
  // millimetres and has the same numbers by choice.
  EXPECT_EQ(r.Find<TppImage>("img")->Picture().size(), QSize(20, 10));
  // The same file was accepted just above, so only the report's having a layout already can be the
  // cause.
  EXPECT_THROW(ReportLoader::LoadFile(r, dir.filePath("layout.json")), ReportError) << "a report takes one layout";
  // A fresh report, so the error comes from the missing file and not from the rule of one layout
  // for each report.
  TppReport missing;
  EXPECT_THROW(ReportLoader::LoadFile(missing, dir.filePath("none.json")), ReportError);
}

}  // namespace
