/*
 * Turns the pages of a cache into a PDF document. For each page the drawing commands become
 * operators in content_, held in memory, while the images, opacity states and font numbers they
 * need are created on first use. The page's stream and dictionary are then written, and finish()
 * adds the fonts, shared resources, page tree, catalog and info. The operators rely on state_, a
 * record of what the page's stream has set so far, to leave out repeated settings. A font that
 * cannot be embedded stops the run before finish().
 */
#include "platform/report/pdf/PdfWriter_p.h"

#include "platform/base/ProjectVersion.h"
#include "platform/report/PageCache.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure_p.h"
#include "platform/report/pdf/PdfFile_p.h"
#include "platform/report/pdf/PdfFont_p.h"
#include "platform/report/pdf/PdfSyntax_p.h"
#include "platform/report/pdf/TextShaper_p.h"
#include "platform/report/pdf/TrueTypeFont_p.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace r01::report {

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;
constexpr double kPtPerPx = 72.0 / TextMeasure::kReferenceDpi;  // reference pixels to points
// Page contents are large and written once: fast compression.
constexpr int kContentCompression = 1;
constexpr int kImageCompression = 6;
// Glyphs drift from the layout's positions by at most this much (points)
// before the content stream puts them back.
constexpr double kGlyphSlack = 0.01;

// The dictionary entries of an image of w by h samples in a colour space.
QByteArray imageDict(int w, int h, const char* space) {
  QByteArray d = "/Type /XObject /Subtype /Image /Width ";
  PdfSyntax::AppendInt(d, w);
  d += " /Height ";
  PdfSyntax::AppendInt(d, h);
  d += " /ColorSpace ";
  d += space;
  d += " /BitsPerComponent 8";
  return d;
}

}  // namespace

PdfWriter::PdfWriter(const PageCache& cache, const QString& fileName) : cache_(cache), file_(fileName) { start(); }

PdfWriter::PdfWriter(const PageCache& cache, QIODevice& device, const QString& name)
    : cache_(cache), file_(device, name) {
  start();
}

void PdfWriter::start() {
  const QSizeF mm = cache_.PageSize();
  const bool landscape = mm.width() > mm.height();
  // The size is looked up in portrait form and turned back afterwards, so both orientations of a
  // format agree: A4 gives 595 by 842 points upright and 842 by 595 on its side.
  QSize points = QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter).sizePoints();
  if (landscape) points.transpose();
  width_ = points.width();
  height_ = points.height();
  // Every page names its parent and the shared resources, so both numbers must exist before the
  // first page is written, though their objects come last.
  pages_ = file_.Reserve();
  resources_ = file_.Reserve();
  content_.reserve(64 * 1024);
}

PdfWriter::~PdfWriter() = default;

PdfWriter::Outcome PdfWriter::Write(const PageCache& cache, const QString& fileName, const QString& title) {
  return PdfWriter(cache, fileName).writeAll(title);
}

PdfWriter::Outcome PdfWriter::Write(const PageCache& cache, QIODevice& device, const QString& name,
                                    const QString& title) {
  return PdfWriter(cache, device, name).writeAll(title);
}

PdfWriter::Outcome PdfWriter::writeAll(const QString& title) {
  // Returning here skips Finish(), so a document written under a file name never replaces the file
  // that had the name.
  for (int i = 0; i < cache_.PageCount(); ++i)
    if (!writePage(i)) return {Status::FontNotEmbeddable, unembeddable_};
  finish(title);
  return {};
}

bool PdfWriter::writePage(int page) {
  content_.clear();
  // Each page's content starts from the viewer's default graphics state. Keeping the last page's
  // record would suppress settings that this page still needs.
  state_ = GraphicsState();
  for (const DrawCommand& c : cache_.Commands(page)) {
    switch (c.kind) {
      case DrawKind::Text:
        if (!text(c)) return false;
        break;
      case DrawKind::Rect: rect(c); break;
      case DrawKind::Line: line(c); break;
      case DrawKind::Image: image(c); break;
    }
  }
  // Reserved and written only after the commands have run: images and opacity states write their
  // own objects meanwhile, and objects cannot nest in the file.
  const int contents = file_.Reserve();
  file_.WriteStream(contents, QByteArray(), QByteArrayView(content_.data(), static_cast<qsizetype>(content_.size())),
                    kContentCompression);
  const int id = file_.Reserve();
  QByteArray dict = "<< /Type /Page /Parent ";
  PdfSyntax::AppendInt(dict, pages_);
  dict += " 0 R /MediaBox [0 0 ";
  PdfSyntax::AppendInt(dict, width_);
  dict += ' ';
  PdfSyntax::AppendInt(dict, height_);
  dict += "] /Resources ";
  PdfSyntax::AppendInt(dict, resources_);
  dict += " 0 R /Contents ";
  PdfSyntax::AppendInt(dict, contents);
  dict += " 0 R >>";
  file_.BeginObject(id);
  file_.Write(dict);
  file_.EndObject();
  pageIds_.push_back(id);
  return true;
}

void PdfWriter::finish(const QString& title) {
  // The fonts wait until all pages are done, because their subsets and widths depend on every
  // glyph drawn.
  for (const auto& f : fonts_) f->Write(file_);

  QByteArray res = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
  // Numbers the entries from 1 in list order, which must match the names used in page contents:
  // the third image is /Im3. An empty list adds no key at all.
  auto table = [&res](const char* key, const QByteArray& prefix, const std::vector<int>& ids) {
    if (ids.empty()) return;
    res += ' ';
    res += key;
    res += " <<";
    for (size_t i = 0; i < ids.size(); ++i) {
      res += " /" + prefix;
      PdfSyntax::AppendInt(res, static_cast<qint64>(i + 1));
      res += ' ';
      PdfSyntax::AppendInt(res, ids[i]);
      res += " 0 R";
    }
    res += " >>";
  };
  std::vector<int> fontIds;
  for (const auto& f : fonts_) fontIds.push_back(f->Id());
  table("/Font", "F", fontIds);
  table("/XObject", "Im", imageIds_);
  table("/ExtGState", "GS", stateIds_);
  res += " >>";
  file_.BeginObject(resources_);
  file_.Write(res);
  file_.EndObject();

  QByteArray kids = "<< /Type /Pages /Kids [";
  // The pages were recorded in the order written, which becomes the reading order.
  for (int id : pageIds_) {
    PdfSyntax::AppendInt(kids, id);
    kids += " 0 R ";
  }
  kids += "] /Count ";
  PdfSyntax::AppendInt(kids, static_cast<qint64>(pageIds_.size()));
  kids += " >>";
  file_.BeginObject(pages_);
  file_.Write(kids);
  file_.EndObject();

  const int catalog = file_.Reserve();
  QByteArray cat = "<< /Type /Catalog /Pages ";
  PdfSyntax::AppendInt(cat, pages_);
  cat += " 0 R >>";
  file_.BeginObject(catalog);
  file_.Write(cat);
  file_.EndObject();

  // One time value serves both the creation date and the document identifier.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int info = file_.Reserve();
  file_.BeginObject(info);
  file_.Write("<< /Title " + PdfSyntax::TextString(title) + " /Creator " +
              PdfSyntax::TextString(QStringLiteral("r01")) + " /Producer " +
              PdfSyntax::TextString(QStringLiteral("r01 report engine ") + QLatin1String(r01::kVersion)) +
              " /CreationDate (" + PdfSyntax::Date(now) + ") >>");
  file_.EndObject();

  // The digest only identifies the document: 32 hexadecimal digits from its name, its title and
  // the time to the millisecond.
  const QByteArray id =
      QCryptographicHash::hash((file_.FileName() + u'|' + title + u'|' + now.toString(Qt::ISODateWithMs)).toUtf8(),
                               QCryptographicHash::Md5)
          .toHex()
          .toUpper();
  file_.Finish(catalog, info, id);
}

double PdfWriter::x(double mm) const { return mm * kPtPerMm; }

// Cache positions grow downwards from the top of the page, PDF ones upwards from the bottom. On a
// page 842 points high, 25.4 mm from the top is 842 - 72 = 770.
double PdfWriter::y(double mm) const { return height_ - mm * kPtPerMm; }

// The trailing space separates the number from whatever follows, so callers put the next operand
// or operator directly after it. It needs the one character beyond FormatNumber's 32.
void PdfWriter::num(double v) {
  char buf[33];
  int n = PdfSyntax::FormatNumber(buf, v);
  buf[n++] = ' ';
  content_.append(buf, static_cast<size_t>(n));
}

void PdfWriter::integer(qint64 v) { num(static_cast<double>(v)); }

// A glyph id as the two bytes of a literal string, escaped where needed.
void PdfWriter::glyph(quint32 g) {
  // The font's Identity-H encoding reads two bytes per glyph, high byte first. Either byte may
  // happen to be a delimiter: glyph 0x0128 ends in 0x28, an opening parenthesis, and is escaped.
  for (const char b : {static_cast<char>((g >> 8) & 0xFF), static_cast<char>(g & 0xFF)}) {
    if (b == '(' || b == ')' || b == '\\') {
      content_ += '\\';
      content_ += b;
    } else if (b == '\r') {
      content_.append("\\r", 2);  // a bare CR in a string would read as a line end
    } else {
      content_ += b;
    }
  }
}

// ---------------------------------------------------------------------------
// Graphics state.

void PdfWriter::color(QRgb c, bool stroke) {
  // PDF colour components run from 0 to 1. Opacity is not among them; setAlpha handles it.
  num(qRed(c) / 255.0);
  num(qGreen(c) / 255.0);
  num(qBlue(c) / 255.0);
  if (stroke)
    put("RG\n");
  else
    put("rg\n");
}

// Opacities go through a graphics state dictionary per pair of values.
void PdfWriter::setAlpha(int fill, int stroke) {
  // Fill opacity sits above the low eight bits and stroke opacity in them: both fully opaque make
  // 255 * 256 + 255 = 65535. setFill and setStroke take the pair apart the same way.
  const int key = fill << 8 | stroke;
  if (key == state_.alpha) return;
  state_.alpha = key;
  // states_ lasts for the whole document, unlike state_, so a pair used on several pages shares
  // one dictionary.
  auto it = states_.constFind(key);
  int index;
  if (it != states_.constEnd()) {
    index = it.value();
  } else {
    const int id = file_.Reserve();
    QByteArray dict = "<< /Type /ExtGState /ca ";
    PdfSyntax::AppendNumber(dict, fill / 255.0);
    dict += " /CA ";
    PdfSyntax::AppendNumber(dict, stroke / 255.0);
    dict += " >>";
    file_.BeginObject(id);
    file_.Write(dict);
    file_.EndObject();
    stateIds_.push_back(id);
    // Taken after the push, so the index counts from 1 as the resource table does.
    index = static_cast<int>(stateIds_.size());
    states_.insert(key, index);
  }
  put("/GS");
  integer(index);
  put("gs\n");
}

void PdfWriter::setFill(QRgb c) {
  // The low byte carries over the current stroke opacity, since one graphics state sets both
  // values.
  setAlpha(qAlpha(c), state_.alpha & 0xFF);
  // Only red, green and blue are compared; a change of opacity alone has been dealt with above.
  if ((c & 0xFFFFFF) == (state_.fill & 0xFFFFFF)) return;
  state_.fill = c;
  color(c, false);
}

void PdfWriter::setStroke(QRgb c) {
  setAlpha(state_.alpha >> 8, qAlpha(c));
  if ((c & 0xFFFFFF) == (state_.stroke & 0xFFFFFF)) return;
  state_.stroke = c;
  color(c, true);
}

void PdfWriter::setLine(double width, int cap, int join) {
  // Width, cap and join are tracked separately, so only the ones that differ are written.
  if (width != state_.lineWidth) {
    state_.lineWidth = width;
    num(width);
    put("w\n");
  }
  if (cap != state_.cap) {
    state_.cap = cap;
    integer(cap);
    put("J\n");
  }
  if (join != state_.join) {
    state_.join = join;
    integer(join);
    put("j\n");
  }
}

// ---------------------------------------------------------------------------
// Drawing commands.

void PdfWriter::rect(const DrawCommand& c) {
  const double left = x(c.x1), top = y(c.y1), right = x(c.x2), bottom = y(c.y2);
  // After the flip the top has the larger y, so the height is top minus bottom.
  const double w = right - left, h = top - bottom;
  if (qAlpha(c.brush) > 0) {
    // The fill comes first so that the outline is painted over it.
    setFill(c.brush);
    num(left);
    num(bottom);
    num(w);
    num(h);
    put("re f\n");
  }
  if (qAlpha(c.pen) > 0 && c.penWidth > 0) {
    // The stroke lies inside the box (square caps, mitred corners).
    const double pen = c.penWidth * kPtPerMm;
    // A box 10 points wide with a 2 point pen strokes a rectangle 8 wide, inset by 1. For a pen
    // thicker than the box the inset stops at half the side, so the stroked size reaches 0 and
    // does not turn negative.
    const double inset = std::min({pen / 2, std::fabs(w) / 2, std::fabs(h) / 2});
    setStroke(c.pen);
    setLine(pen, 2, 0);
    num(left + inset);
    num(bottom + inset);
    num(w - 2 * inset);
    num(h - 2 * inset);
    put("re S\n");
  }
}

void PdfWriter::line(const DrawCommand& c) {
  if (qAlpha(c.pen) == 0) return;
  setStroke(c.pen);
  // A single segment has no corners, so the current join is passed back and no operator is spent
  // on it.
  setLine(c.penWidth * kPtPerMm, 0, state_.join);
  num(x(c.x1));
  num(y(c.y1));
  put("m ");
  num(x(c.x2));
  num(y(c.y2));
  put("l S\n");
}

void PdfWriter::image(const DrawCommand& c) {
  const int index = imageIndex(c.ref);
  if (index < 0) return;
  const double left = x(c.x1), top = y(c.y1), right = x(c.x2), bottom = y(c.y2);
  // An image fills the unit square, which the matrix stretches to the box with its lower left
  // corner at left, bottom. The q and Q pair confines that matrix to this image; nothing recorded
  // in state_ changes between them, so the record stays valid.
  put("q ");
  num(right - left);
  put("0 0 ");
  num(top - bottom);
  num(left);
  num(bottom);
  put("cm /Im");
  integer(index);
  put("Do Q\n");
}

// The resource number of an image of the cache, writing it on first use;
// -1 for an empty image.
int PdfWriter::imageIndex(quint32 ref) {
  auto it = images_.constFind(ref);
  // An empty image is remembered too, as -1, so it is not examined again.
  if (it != images_.constEnd()) return it.value();
  const QImage& source = cache_.Image(ref);
  int index = -1;
  if (!source.isNull()) {
    const int w = source.width(), h = source.height();
    int smask = 0;
    if (source.hasAlphaChannel()) {
      const QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
      QByteArray plane;
      plane.reserve(qsizetype(w) * h);
      // Rows are copied one by one because QImage pads scan lines to four bytes: a row 5 samples
      // wide takes 8 bytes in memory, and only 5 belong in the stream.
      for (int row = 0; row < h; ++row) plane.append(reinterpret_cast<const char*>(alpha.constScanLine(row)), w);
      smask = file_.Reserve();
      file_.WriteStream(smask, imageDict(w, h, "/DeviceGray"), plane, kImageCompression);
    }
    // The colours go in without alpha, which the soft mask carries as an image of its own.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(w) * h * 3);
    for (int row = 0; row < h; ++row)
      pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(row)), qsizetype(w) * 3);
    QByteArray dict = imageDict(w, h, "/DeviceRGB") + " /Interpolate true";
    if (smask) {
      dict += " /SMask ";
      PdfSyntax::AppendInt(dict, smask);
      dict += " 0 R";
    }
    const int id = file_.Reserve();
    file_.WriteStream(id, dict, pixels, kImageCompression);
    imageIds_.push_back(id);
    // The index counts from 1, to match the /Im names in the resource table.
    index = static_cast<int>(imageIds_.size());
  }
  images_.insert(ref, index);
  return index;
}

// The writer's font for a face the shaper met, created on first use.
int PdfWriter::fontFor(int face, const FontStyle& style) {
  // New slots hold -1, meaning that the face has no font assigned yet.
  if (static_cast<size_t>(face) >= faceFonts_.size()) faceFonts_.resize(static_cast<size_t>(face) + 1, -1);
  int& slot = faceFonts_[static_cast<size_t>(face)];
  if (slot < 0) {
    const QRawFont& raw = shaper_.Face(face);
    // Faces that the shaper numbers separately but that agree in family, style name, weight and
    // slant share one embedded font.
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|' +
                        QString::number(raw.style());
    auto it = fontIndex_.constFind(key);
    if (it != fontIndex_.constEnd()) {
      slot = it.value();
    } else {
      auto program = std::make_shared<TrueTypeFont>(raw);
      if (!program->Embeddable()) {
        // The slot stays at -1, and the reason reaches the caller through unembeddable_ once the
        // failure has passed up to writeAll.
        unembeddable_ = program->Problem();
        return -1;
      }
      slot = static_cast<int>(fonts_.size());
      // The object number is reserved now, while the font itself is written in finish(). slot is
      // set before the push, so the first font has slot 0 and the name F1.
      fonts_.push_back(
          std::make_unique<PdfFont>(std::move(program), file_.Reserve(), "F" + QByteArray::number(slot + 1)));
      fontOperands_.push_back('/' + fonts_.back()->ResourceName() + ' ');
      fontIndex_.insert(key, slot);
    }
  }
  // A style the face lacks would be synthesised by the renderer.
  const TrueTypeFont& tt = fonts_[static_cast<size_t>(slot)]->Face();
  // Checked on every call and not just on creation, because a face already accepted for plain text
  // may now be asked for in bold.
  const bool noBold = style.bold && !tt.BoldFace();
  if (noBold || (style.italic && !tt.ItalicFace())) {
    const QString lacking = noBold ? QStringLiteral("bold") : QStringLiteral("italic");
    unembeddable_ = QStringLiteral("font '%1' (%2) has no %3 face").arg(style.family, tt.PostScriptName(), lacking);
    return -1;
  }
  return slot;
}

bool PdfWriter::text(const DrawCommand& c) {
  const QString& s = cache_.Text(c);
  if (s.isEmpty()) return true;
  const FontStyle& style = cache_.Font(c.font);
  const double measured = (c.x2 - c.x1) * TextMeasure::kPxPerMm;
  const TextShaper::Shaped& shaped = shaper_.Shape(c.font, style, s, measured);
  // Nothing to draw counts as success; false is kept for a font that cannot be used.
  if (shaped.runs.empty()) return true;
  // Glyph shapes are filled, so the command's pen colour is set as the fill colour.
  setFill(c.pen);
  const double x0 = x(c.x1), y0 = y(c.y1);
  put("BT\n");
  bool moved = false;  // a Td has moved the text position
  for (const TextShaper::Run& run : shaped.runs) {
    if (run.glyphs.empty()) continue;
    const int fi = fontFor(run.face, style);
    if (fi < 0) return false;
    PdfFont& font = *fonts_[static_cast<size_t>(fi)];
    // The size comes from the run's own face, in reference pixels, converted to points.
    const double size = shaper_.Face(run.face).pixelSize() * kPtPerPx;
    // The font setting outlives a text object, so consecutive texts in one font and size select it
    // once per page.
    if (fi != state_.font || size != state_.fontSize) {
      state_.font = fi;
      state_.fontSize = size;
      put(fontOperands_[static_cast<size_t>(fi)]);
      num(size);
      put("Tf\n");
    }
    // Recorded before the font is written in finish(), so that the subset, widths and character
    // map include these glyphs.
    for (size_t i = 0; i < run.glyphs.size(); ++i) font.Use(run.glyphs[i], run.chars[i]);
    if (run.onBaseline) {
      glyphRow(font, size, run, x0, y0, !moved);
      moved = true;
    } else {
      glyphsOneByOne(run, x0, y0);
    }
  }
  put("ET\n");
  // Drawn after ET because path operators are not allowed inside a text object.
  if (style.underline) underline(c, style);
  return true;
}

// Glyphs on the baseline: one TJ, with adjustments where the layout's
// positions leave the font's advances. Each text has its own BT, so the
// first run's Td moves from the page origin.
void PdfWriter::glyphRow(const PdfFont& font, double size, const TextShaper::Run& run, double x0, double y0,
                         bool first) {
  const double start = run.positions.front().x() * kPtPerPx;
  if (!first) put("1 0 0 1 ");  // a later run: placed absolutely
  num(x0 + start);
  num(y0);
  if (first)
    put("Td [(");
  else
    put("Tm [(");
  double pen = 0;  // where the viewer's pen stands, from the run's start
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const double target = run.positions[i].x() * kPtPerPx - start;
    // At size 10 a glyph of width 500 moves the pen 5 points. If the layout puts the next glyph at
    // 4.8, the adjustment is (5 - 4.8) * 1000 / 10 = 20; a positive number moves the viewer's pen
    // back.
    if (i > 0 && std::fabs(target - pen) > kGlyphSlack) {
      put(") ");
      num((pen - target) * 1000.0 / size);
      put("(");
      // Restarting from the layout's position keeps small differences from adding up along the
      // line.
      pen = target;
    }
    glyph(run.glyphs[i]);
    // Uses the rounded width, as stated in the font's width array, because that is how far a
    // viewer advances.
    pen += font.Width(run.glyphs[i]) * size / 1000.0;
  }
  put(")] TJ\n");
}

// Glyphs off the baseline (marks, raised or lowered glyphs): each placed.
void PdfWriter::glyphsOneByOne(const TextShaper::Run& run, double x0, double y0) {
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    // The matrix is absolute, so each glyph's place is independent of the widths of those before
    // it.
    put("1 0 0 1 ");
    num(x0 + run.positions[i].x() * kPtPerPx);
    // Layout offsets grow downwards: a mark at -4 pixels ends up above the baseline.
    num(y0 - run.positions[i].y() * kPtPerPx);
    put("Tm (");
    glyph(run.glyphs[i]);
    put(") Tj\n");
  }
}

// An underline where a painter puts it: below the baseline by the font's
// underline position, as thick as its line width.
void PdfWriter::underline(const DrawCommand& c, const FontStyle& style) {
  const QFontMetricsF& fm = shaper_.Metrics(c.font, style);
  // Worked out in reference pixels: the offset is rounded up to whole pixels and half a pixel more
  // reaches the middle of the line. An underline position of 1.2 puts the centre 2.5 pixels below
  // the baseline.
  const double at = c.y1 * TextMeasure::kPxPerMm + std::ceil(fm.underlinePos()) + 0.5;
  setStroke(c.pen);
  // The stroke is centred on its path, so the position above is that of the line's middle.
  setLine(fm.lineWidth() * kPtPerPx, 0, state_.join);
  num(x(c.x1));
  num(height_ - at * kPtPerPx);
  put("m ");
  num(x(c.x2));
  num(height_ - at * kPtPerPx);
  put("l S\n");
}

}  // namespace r01::report
