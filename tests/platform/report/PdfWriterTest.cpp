// The PDF writer: a well-formed file (cross-reference table, page tree),
// text that extraction tools read back at the positions the layout gave
// it, embedded subsets of the fonts, images with their own pixels, shaping
// from the character map that agrees with Qt's layout, and Qt's PDF engine
// for a font the writer cannot embed.

#include "platform/report/PageCache.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/TextMeasure_p.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppShape_p.h"
#include "platform/report/pdf/PdfWriter_p.h"
#include "platform/report/pdf/TextShaper_p.h"
#include "tests/platform/report/ReportRenderer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/PdfProbe.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

using namespace r01::report;
using namespace r01::report::test;
using r01::testing::PdfProbe;

namespace {

// Layout positions are in millimetres and PDF positions in points: 72 points and 25.4 mm to the
// inch.
constexpr double kPtPerMm = 72.0 / 25.4;

// The objects of a PDF file, read through its cross-reference table.
struct PdfObjects {
  // Follows the file as a reader does: the last startxref gives the offset of the table, and the
  // table gives the offset of each object. If either is missing the maps stay empty, which the
  // tests check for. One table section starting at object 0 is expected.
  explicit PdfObjects(const QByteArray& pdf) : file(pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0) return;
    // 9 is the length of the word startxref; the number stands on the line after it.
    const qsizetype xref = pdf.mid(at + 9, 24).trimmed().split('\n').front().toLongLong();
    if (pdf.mid(xref, 4) != "xref") return;
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines.size() > 1 ? lines[1].split(' ').value(1).toInt() : 0;
    for (int i = 1; i < count && i + 2 < lines.size(); ++i) {
      const qsizetype offset = lines[i + 2].left(10).toLongLong();
      // The offset is kept even when no object starts there, so a test can report the wrong entry;
      // body only gets objects that were really found.
      offsets[i] = offset;
      const QByteArray head = QByteArray::number(i) + " 0 obj\n";
      if (pdf.mid(offset, head.size()) != head) continue;
      const qsizetype end = pdf.indexOf("endobj", offset);
      body[i] = pdf.mid(offset + head.size(), end - offset - head.size());
    }
    trailer = pdf.mid(pdf.indexOf("trailer", xref));
  }
  // The objects whose body contains text.
  std::vector<int> With(const QByteArray& text) const {
    // The map is ordered, so the ids come out ascending.
    std::vector<int> out;
    for (const auto& [id, b] : body)
      if (b.contains(text)) out.push_back(id);
    return out;
  }
  // The decoded data of a stream object.
  QByteArray Stream(int id) const {
    // at throws for an id that has no body, so pass ids that With returned.
    const QByteArray& b = body.at(id);
    const qsizetype start = b.indexOf("stream\n") + 7;
    // The blank after /Length keeps /Length1 from matching. The size is taken from this entry and
    // not by searching for the end of the stream, because compressed data may hold any bytes.
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)"));
    const qsizetype size = length.match(QString::fromLatin1(b)).captured(1).toLongLong();
    const QByteArray raw = b.mid(start, size);
    if (!b.left(start).contains("/FlateDecode")) return raw;
    // qUncompress wants the expected size as four big-endian bytes before the zlib data. The real
    // size is not known here, so 16 times the packed size is given, but at least 65536: 1000 bytes
    // give 65536, 5000 give 80000.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(std::max<qsizetype>(raw.size() * 16, 1 << 16)), sized.data());
    return qUncompress(sized + raw);
  }
  QByteArray file;
  std::map<int, qsizetype> offsets;
  std::map<int, QByteArray> body;
  QByteArray trailer;
};

// A file that cannot be opened reads as empty, which the callers' checks on the content then
// report.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A one-band report on 100 mm pages whose detail prints once per row.
struct Sheet {
  explicit Sheet(int rows = 1) {
    SquarePage(report);
    report.DocumentName = QStringLiteral("Relatório de teste");
    TppDBPipeline& p = report.AddPipeline("plRows");
    report.Pipeline = &p;
    detail = &report.AddBand(BandKind::Detail, "bndDetail");
    // Two bands of 70 mm do not fit on a page of 100 mm, so each row starts a page of its own and
    // the number of rows is the number of pages.
    detail->Height = 70;
    // The rows hold 1, 2, 3 and so on in their single column, N.
    for (int i = 0; i < rows; ++i) data.push_back({I(i + 1)});
  }
  TppLabel& Label(const char* name, const QString& caption, double top, TextAlign align,
                  const FontStyle& font = FontStyle()) {
    auto& l = detail->Add<TppLabel>(name);
    // With the left at 5 and a width of 70, a right-aligned text ends at 75 mm from the band's
    // left.
    l.SetBounds(5, top, 70, 6);
    l.Caption = caption;
    l.Alignment = align;
    l.Font = font;
    return l;
  }
  // Renders the report and writes it to out.pdf in dir. The pages stay in the report, so tests can
  // compare them with the file afterwards. The rows are moved out of the data set, and each call
  // builds a new one from data.
  QString Write(const QTemporaryDir& dir) {
    ReportRenderer renderer(report);
    MemoryDataSet ds({"N"}, data);
    ds.Open();
    renderer.SetRows("plRows", ds.ReleaseData());
    const QString file = dir.filePath("out.pdf");
    renderer.WritePdf(file);
    return file;
  }
  TppReport report;
  TppBand* detail = nullptr;
  std::vector<std::vector<r01::data::Value>> data;
};

TEST(PdfWriter, WritesAWellFormedFileWithOnePagePerReportPage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Sheet s(3);
  s.Label("lblTitle", "Monitoramento Diário", 0, TextAlign::Left);
  auto& frame = s.detail->Add<TppShape>("shpFrame");
  frame.SetBounds(0, 10, 50, 20);
  const QString file = s.Write(dir);
  ASSERT_EQ(s.report.PageCount(), 3);

  // The checks on the raw file come before those that need an external tool, so they also count
  // where the tool is missing and the test ends as skipped.
  const PdfObjects pdf(ReadAll(file));
  ASSERT_TRUE(pdf.file.startsWith("%PDF-1.4\n"));
  ASSERT_FALSE(pdf.offsets.empty()) << "no cross-reference table found";
  // The 7 is the length of " 0 obj" with its line end.
  for (const auto& [id, offset] : pdf.offsets)
    EXPECT_EQ(pdf.file.mid(offset, QByteArray::number(id).size() + 7), QByteArray::number(id) + " 0 obj\n")
        << "object " << id;
  // /Size counts object 0 too, which offsets leaves out, hence the one added.
  EXPECT_TRUE(pdf.trailer.contains("/Size " + QByteArray::number(static_cast<qsizetype>(pdf.offsets.size()) + 1)));
  EXPECT_TRUE(pdf.file.endsWith("%%EOF\n"));
  const std::vector<int> trees = pdf.With("/Type /Pages");
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_TRUE(pdf.body.at(trees.front()).contains("/Count 3"));
  // The blank at the end keeps the /Pages node from being counted as a page.
  EXPECT_EQ(pdf.With("/Type /Page ").size(), 3u);
  // A4-style rounding of the paper to whole points, as Qt's writer does.
  EXPECT_EQ(pdf.With("/MediaBox [0 0 283 283]").size(), 3u);
  // WritePdf may have gone through Qt's engine, so the writer is also called directly: Written
  // shows that it can handle these pages itself.
  EXPECT_EQ(PdfWriter::Write(s.report.Pages(), dir.filePath("own.pdf"), "own").status, PdfWriter::Status::Written);

  const PdfProbe probe(file);
  const QString info = probe.Info();
  if (info.isNull()) GTEST_SKIP() << "pdfinfo is not installed (poppler-utils)";
  EXPECT_TRUE(probe.Errors().isEmpty()) << probe.Errors().toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Relatório de teste\\n"))))
      << info.toStdString();
}

TEST(PdfWriter, TextReadsBackWhereTheLayoutPutIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Sheet s;
  FontStyle bold;
  bold.bold = true;
  bold.size = 12;
  FontStyle italic;
  italic.italic = true;
  struct Case {
    const char* name;
    QString text;
    TextAlign align;
    FontStyle font;
  };
  // Each text starts with a different word, because the search for word boxes below finds a line
  // by its first word.
  const std::vector<Case> cases = {
      {"lblKerned", "AVATAR To Wave", TextAlign::Left, italic},            // kerning pairs
      {"lblRight", "Tay Vô Ação 1.234,50", TextAlign::Right, bold},        // kerning, accents, right edge
      {"lblCentre", "Fêmea EFy* (Y) \\", TextAlign::Center, FontStyle()},  // glyph ids with bytes escaped in strings
      {"lblFallback", QString::fromUtf8("Conferido \u2713 ok"), TextAlign::Left,
       FontStyle()},  // a glyph from another face
  };
  double top = 0;
  for (const Case& c : cases) {
    s.Label(c.name, c.text, top, c.align, c.font);
    // Labels are 6 mm high, so steps of 10 keep their lines apart.
    top += 10;
  }
  const QString file = s.Write(dir);

  const PdfProbe probe(file);
  const QString text = probe.Text(PdfProbe::TextMode::Raw);
  if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  EXPECT_TRUE(probe.Errors().isEmpty()) << probe.Errors().toStdString();
  for (const Case& c : cases) EXPECT_TRUE(text.contains(c.text.trimmed())) << c.name << ": " << text.toStdString();

  // Word boxes: the first word starts at the text's left, the last ends at
  // its right (pdftotext measures with the fonts' widths, rounded to 1/1000
  // em, hence the tolerance; a missed kerning pair is 0.5 pt or more).
  const QString boxes = probe.Text(PdfProbe::TextMode::WordBoxes);
  // Not a reason to skip: the same tool has just answered, so a null here is a failure.
  ASSERT_FALSE(boxes.isNull());
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
  // Left edge, right edge and text of each word, in points and in the order in which the tool
  // lists them.
  std::vector<std::tuple<double, double, QString>> words;
  for (auto m = word.globalMatch(boxes); m.hasNext();) {
    const auto w = m.next();
    words.emplace_back(w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3));
  }
  for (const Case& c : cases) {
    const auto drawn = Texts(s.report, c.name);
    ASSERT_EQ(drawn.size(), 1u) << c.name;
    const QStringList parts = c.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The boxes come as markup with its special characters escaped, so the word looked for is
    // escaped in the same way.
    auto first = std::find_if(words.begin(), words.end(),
                              [&](const auto& w) { return std::get<2>(w) == parts.front().toHtmlEscaped(); });
    ASSERT_NE(first, words.end()) << c.name;
    // The layout's left edge is converted from millimetres to points: an edge at 5 mm would be
    // expected at 14.17.
    EXPECT_NEAR(std::get<0>(*first), drawn[0].left * kPtPerMm, 0.1) << c.name;
    if (c.align == TextAlign::Right) {
      // The search starts at the line's first word, so an equal word earlier on the page cannot be
      // taken.
      auto last = std::find_if(first, words.end(), [&](const auto& w) { return std::get<2>(w) == parts.back(); });
      ASSERT_NE(last, words.end()) << c.name;
      EXPECT_NEAR(std::get<1>(*last), drawn[0].right * kPtPerMm, 0.1) << c.name;
    }
  }
}

TEST(PdfWriter, EmbedsSubsetsHoldingTheGlyphsDrawn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Sheet s;
  s.Label("lblText", "AVE", 0, TextAlign::Left);
  const QString file = s.Write(dir);
  const PdfObjects pdf(ReadAll(file));

  // /Length1 gives the unpacked size of a TrueType program, so it marks the streams that hold a
  // font.
  const std::vector<int> programs = pdf.With("/Length1 ");
  ASSERT_EQ(programs.size(), 1u) << "one face drawn, one font program";
  const QByteArray subset = pdf.Stream(programs.front());
  ASSERT_FALSE(subset.isEmpty());
  // The size of 20 pixels is arbitrary, as only the presence of outlines is compared.
  const QRawFont embedded(subset, 20);
  ASSERT_TRUE(embedded.isValid()) << "the subset is a font FreeType loads";
  // The label used the default style, so this is the face its text was drawn with.
  const QRawFont original = QRawFont::fromFont(TextMeasure::ReferenceFont(FontStyle()));
  // Indexes of the full font are used on the subset, so the test also requires that the subset
  // keeps the glyph numbers. Glyphs that were not drawn keep their number but have no outline.
  const QList<quint32> drawn = original.glyphIndexesForString("AVE");
  const QList<quint32> absent = original.glyphIndexesForString("Zq");
  for (quint32 g : drawn) EXPECT_FALSE(embedded.pathForGlyph(g).isEmpty()) << "glyph " << g << " has its outline";
  for (quint32 g : absent) EXPECT_TRUE(embedded.pathForGlyph(g).isEmpty()) << "glyph " << g << " was left out";

  const std::vector<int> descriptors = pdf.With("/Type /FontDescriptor");
  ASSERT_EQ(descriptors.size(), 1u);
  // PDF marks a subset by six capital letters and a plus sign before the font name.
  EXPECT_TRUE(QString::fromLatin1(pdf.body.at(descriptors.front()))
                  .contains(QRegularExpression(QStringLiteral("/FontName /[A-Z]{6}\\+\\S+"))));
  // This map from glyphs back to characters is what lets tools extract the text, since the text is
  // stored as glyph numbers.
  ASSERT_EQ(pdf.With("/ToUnicode").size(), 1u);

  const QString fonts = PdfProbe(file).Fonts();
  if (fonts.isNull()) GTEST_SKIP() << "pdffonts is not installed (poppler-utils)";
  // The three yes columns say that the font is embedded, is a subset and has a map to Unicode.
  EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral("CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))))
      << fonts.toStdString();
}

TEST(PdfWriter, ImagesKeepTheirPixelsAndAreStoredOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Sheet s(2);
  QImage picture(37, 23, QImage::Format_ARGB32);
  // The largest values are 36 * 6 = 216 and 22 * 10 = 220, so no colour overflows its byte and
  // each pixel differs from its neighbours. The five leftmost columns are fully transparent, the
  // rest opaque.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(x * 6, y * 10, 200, x < 5 ? 0 : 255));
  auto& image = s.detail->Add<TppImage>("imgLogo");
  image.SetBounds(10, 10, 30, 20);
  image.SetPicture(picture);
  const PdfObjects pdf(ReadAll(s.Write(dir)));
  ASSERT_EQ(s.report.PageCount(), 2);

  const std::vector<int> images = pdf.With("/Subtype /Image");
  ASSERT_EQ(images.size(), 2u) << "the colours and their mask, once for both pages";
  int colour = -1, mask = -1;
  // Only the colour image refers to a mask, so that entry tells the two apart. Were both of the
  // same kind, one id would stay -1 and fail the checks below.
  for (int id : images) (pdf.body.at(id).contains("/SMask") ? colour : mask) = id;
  ASSERT_GE(colour, 0);
  ASSERT_GE(mask, 0);
  for (int id : images) EXPECT_TRUE(pdf.body.at(id).contains("/Width 37 /Height 23")) << "not resampled";
  const QByteArray rgb = pdf.Stream(colour), alpha = pdf.Stream(mask);
  // Three bytes a pixel for the colours and one for the mask, with no padding at the end of a row:
  // 2553 and 851 bytes.
  ASSERT_EQ(rgb.size(), 37 * 23 * 3);
  ASSERT_EQ(alpha.size(), 37 * 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      // Pixel (5, 1) is number 42, so its colours are bytes 126 to 128 and its alpha is byte 42.
      const qsizetype i = qsizetype(y) * 37 + x;
      // QColor made from a pixel value ignores its alpha, so the colours have to survive under the
      // transparent columns too.
      ASSERT_EQ(QColor(uchar(rgb[i * 3]), uchar(rgb[i * 3 + 1]), uchar(rgb[i * 3 + 2])),
                QColor(picture.pixel(x, y)).toRgb())
          << x << "," << y;
      ASSERT_EQ(uchar(alpha[i]), qAlpha(picture.pixel(x, y))) << x << "," << y;
    }
}

TEST(PdfWriter, ShapingFromTheCharacterMapAgreesWithQtsLayout) {
  // The image is never drawn on. It only gives Qt's layout the resolution of the reference device,
  // so both sides measure in the same pixels.
  QImage device(1, 1, QImage::Format_RGB32);
  // Dots per inch become dots per metre, as an inch is 0.0254 m.
  const int dpm = qRound(TextMeasure::kReferenceDpi / 0.0254);
  device.setDotsPerMeterX(dpm);
  device.setDotsPerMeterY(dpm);
  TextMeasure measure;
  TextShaper shaper;
  FontStyle bold;
  bold.bold = true;
  // Among the cases are kerning pairs, accents, a character that may come from another face and a
  // combining accent, where a glyph may sit away from the baseline or share its place with
  // another.
  const std::vector<std::pair<FontStyle, QString>> cases = {
      {FontStyle(), "plain text 0123"},
      {FontStyle(), "AVATAR To Wave, Yo"},
      {bold, "LTA Ty Vá PA"},
      {FontStyle(), "Ação São Félix"},
      {FontStyle(), QString::fromUtf8("\u2713 mixed faces")},
      {FontStyle(), "a\u0301 combining"},
  };
  int key = 0;
  for (const auto& [font, text] : cases) {
    // The measured width is in millimetres and is turned into reference pixels, the unit of the
    // positions compared below.
    const double width = measure.Width(font, text) * TextMeasure::kPxPerMm;
    // Each text gets a key of its own, so no two cases share one.
    const TextShaper::Shaped& shaped = shaper.Shape(key++, font, text, width);
    QTextLayout layout(text, TextMeasure::ReferenceFont(font), &device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Both as (x, y from the baseline, glyph, face) from left to right.
    using Glyph = std::tuple<double, double, quint32, QString>;
    std::vector<Glyph> expected, got;
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      // Qt counts y from the top of the layout, the shaper from the baseline; taking off the
      // ascent brings both to the baseline.
      for (qsizetype g = 0; g < glyphs.size(); ++g)
        expected.emplace_back(positions[g].x(), positions[g].y() - line.ascent(), glyphs[g],
                              run.rawFont().familyName());
    }
    // Qt may hand out its runs by face and not in reading order, so they are sorted by x; being
    // stable, the sort keeps glyphs at the same x in order. The shaper's glyphs are not sorted, so
    // it has to return them from left to right.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Glyph& a, const Glyph& b) { return std::get<0>(a) < std::get<0>(b); });
    for (const TextShaper::Run& run : shaped.runs)
      for (size_t g = 0; g < run.glyphs.size(); ++g)
        got.emplace_back(run.positions[g].x(), run.positions[g].y(), run.glyphs[g], shaper.Face(run.face).familyName());
    // Checked with ASSERT because the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), expected.size()) << text.toStdString();
    for (size_t g = 0; g < got.size(); ++g) {
      EXPECT_EQ(std::get<2>(got[g]), std::get<2>(expected[g])) << text.toStdString() << " glyph " << g;
      EXPECT_EQ(std::get<3>(got[g]), std::get<3>(expected[g])) << text.toStdString() << " glyph " << g;
      // The tolerance is in reference pixels and leaves room for rounding only.
      EXPECT_NEAR(std::get<0>(got[g]), std::get<0>(expected[g]), 0.02) << text.toStdString() << " glyph " << g;
      EXPECT_NEAR(std::get<1>(got[g]), std::get<1>(expected[g]), 0.02) << text.toStdString() << " glyph " << g;
    }
    // Two neighbouring runs with the same face should have been one run.
    for (size_t r = 1; r < shaped.runs.size(); ++r)
      EXPECT_NE(shaped.runs[r].face, shaped.runs[r - 1].face) << "runs split by face";
  }
}

TEST(PdfWriter, AStyleTheFontLacksGoesThroughQtsEngine) {
  const QString family = QStringLiteral("DejaVu Math TeX Gyre");  // one face only: bold would be synthesised
  if (!QFontDatabase::families().contains(family)) GTEST_SKIP() << family.toStdString() << " is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Sheet s;
  FontStyle synthetic;
  synthetic.family = family;
  synthetic.bold = true;
  s.Label("lblBold", "Negrito sintético", 0, TextAlign::Left, synthetic);
  // A label in an ordinary font on the same page shows that the rest of the text also survives the
  // change of engine.
  s.Label("lblPlain", "Texto comum", 10, TextAlign::Left);
  const QString file = s.Write(dir);
  const QByteArray pdf = ReadAll(file);
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  // /FontFile2 is the entry for an embedded TrueType program, so the fallback file carries its
  // fonts too.
  EXPECT_TRUE(pdf.contains("/FontFile2"));
  // The writer returns the face it cannot embed as its outcome; the device takes that as its cue for Qt's engine.
  const PdfWriter::Outcome own = PdfWriter::Write(s.report.Pages(), dir.filePath("own.pdf"), "own");
  EXPECT_EQ(own.status, PdfWriter::Status::FontNotEmbeddable);
  // The reason has to name both the family and the style, as the family alone may well be
  // installed.
  EXPECT_TRUE(own.reason.contains(family) && own.reason.contains("bold")) << own.reason.toStdString();
  const QString text = PdfProbe(file).Text(PdfProbe::TextMode::Raw);
  if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
  EXPECT_TRUE(text.contains("Negrito sintético")) << text.toStdString();
  EXPECT_TRUE(text.contains("Texto comum")) << text.toStdString();
}

}  // namespace
