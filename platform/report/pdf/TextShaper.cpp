#include "platform/report/pdf/TextShaper_p.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure_p.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace r01::report {

namespace {

constexpr qsizetype kMaxCachedTexts = 8192;
// Reference pixels by which advances may differ from the measured width
// and still count as equal (float coordinates of the page cache).
constexpr double kWidthTolerance = 0.02;
// Letter pairs a face may join into ligatures.
const QString kLigatureProbe = QStringLiteral("ffi ffl ff fi fl ft st Th");

// The code points of a text.
std::vector<char32_t> codePoints(const QString& text) {
  std::vector<char32_t> out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
      ++i;
    } else {
      out.push_back(c.unicode());
    }
  }
  return out;
}

// The glyph of one code point in a face (0 when it has none).
quint32 glyphOf(const QRawFont& raw, char32_t cp) {
  QChar units[2];
  int n = 1;
  if (cp >= 0x10000) {
    units[0] = QChar::highSurrogate(cp);
    units[1] = QChar::lowSurrogate(cp);
    n = 2;
  } else {
    units[0] = QChar(static_cast<char16_t>(cp));
  }
  quint32 glyphs[2] = {0, 0};
  int count = 2;
  if (!raw.glyphIndexesForChars(units, n, glyphs, &count) || count < 1) return 0;
  return glyphs[0];
}

}  // namespace

struct TextShaper::Style {
  FontStyle style;
  QFont font;
  int face = -1;                           // the font's own face at its reference size
  bool plainOk = false;                    // texts may be placed from the character map
  std::unique_ptr<QFontMetricsF> metrics;  // made when first needed
  QHash<quint32, double> kerns;            // by character pair: what the pair adds to its advances
};

TextShaper::TextShaper() : device_(1, 1, QImage::Format_RGB32) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw ReportError(QStringLiteral("Shaping report text needs a QGuiApplication; none exists"));
  const int dpm = qRound(TextMeasure::kReferenceDpi / 0.0254);
  device_.setDotsPerMeterX(dpm);
  device_.setDotsPerMeterY(dpm);
}

TextShaper::~TextShaper() = default;

int TextShaper::faceIndex(const QRawFont& raw) {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i] == raw) return static_cast<int>(i);
  faces_.push_back(raw);
  return static_cast<int>(faces_.size() - 1);
}

TextShaper::Style& TextShaper::style(int fontKey, const FontStyle& f) {
  if (fontKey < 0) throw ReportError(QStringLiteral("Shaping text: invalid font id %1").arg(fontKey));
  if (static_cast<size_t>(fontKey) >= styles_.size()) styles_.resize(static_cast<size_t>(fontKey) + 1);
  auto& slot = styles_[static_cast<size_t>(fontKey)];
  if (slot && slot->style == f) return *slot;
  slot = std::make_unique<Style>();
  slot->style = f;
  slot->font = TextMeasure::ReferenceFont(f);
  // The face Qt picks for Latin text, and whether it joins letters.
  QTextLayout probe(kLigatureProbe, slot->font, &device_);
  probe.beginLayout();
  probe.createLine();
  probe.endLayout();
  const QList<QGlyphRun> runs = probe.glyphRuns();
  if (runs.size() == 1) {
    const QRawFont raw = runs.front().rawFont();
    slot->face = faceIndex(raw);
    const QList<quint32> shaped = runs.front().glyphIndexes();
    slot->plainOk = shaped == raw.glyphIndexesForString(kLigatureProbe);
  }
  return *slot;
}

const QFontMetricsF& TextShaper::Metrics(int fontKey, const FontStyle& f) {
  Style& s = style(fontKey, f);
  if (!s.metrics) s.metrics = std::make_unique<QFontMetricsF>(s.font, &device_);
  return *s.metrics;
}

const TextShaper::Shaped& TextShaper::Shape(int fontKey, const FontStyle& f, const QString& text, double width) {
  Key key{fontKey, text};
  auto it = cache_.constFind(key);
  if (it != cache_.constEnd()) return it.value();
  if (cache_.size() >= kMaxCachedTexts) cache_.clear();
  Style& s = style(fontKey, f);
  Shaped out;
  if (!simple(s, text, width, out)) {
    out.runs.clear();
    layout(s, text, out);
  }
  return cache_.insert(std::move(key), std::move(out)).value();
}

bool TextShaper::simple(Style& s, const QString& text, double width, Shaped& out) {
  if (!s.plainOk || text.isEmpty() || text.size() > 4096) return false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // Controls, the soft hyphen and anything from combining marks on may
    // be shaped in ways the character map does not tell.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= 0x300) return false;
  }
  const QRawFont& raw = faces_[static_cast<size_t>(s.face)];
  const int n = static_cast<int>(text.size());
  Run run;
  run.face = s.face;
  run.glyphs.resize(static_cast<size_t>(n));
  int count = n;
  if (!raw.glyphIndexesForChars(text.constData(), n, run.glyphs.data(), &count) || count != n) return false;
  for (quint32 g : run.glyphs)
    if (g == 0) return false;
  std::vector<QPointF> advances(static_cast<size_t>(n));
  if (!raw.advancesForGlyphIndexes(run.glyphs.data(), advances.data(), n, QRawFont::SeparateAdvances)) return false;
  run.positions.resize(static_cast<size_t>(n));
  run.chars.resize(static_cast<size_t>(n));
  double x = 0;
  for (int i = 0; i < n; ++i) {
    run.positions[static_cast<size_t>(i)] = QPointF(x, 0);
    run.chars[static_cast<size_t>(i)] = text[i].unicode();
    x += advances[static_cast<size_t>(i)].x();
  }
  if (std::fabs(x - width) > kWidthTolerance) {
    // Kerning: what each pair of characters adds to its two advances, as
    // Qt measures the pair; the text must then come out at its measured
    // width, or it goes through the full layout.
    if (!s.metrics) s.metrics = std::make_unique<QFontMetricsF>(s.font, &device_);
    double shift = 0;
    for (int i = 1; i < n; ++i) {
      const quint32 pair = (quint32(text[i - 1].unicode()) << 16) | text[i].unicode();
      auto k = s.kerns.constFind(pair);
      if (k == s.kerns.constEnd()) {
        const double kern = s.metrics->horizontalAdvance(text.mid(i - 1, 2)) -
                            advances[static_cast<size_t>(i - 1)].x() - advances[static_cast<size_t>(i)].x();
        k = s.kerns.insert(pair, kern);
      }
      shift += k.value();
      run.positions[static_cast<size_t>(i)].rx() += shift;
    }
    if (std::fabs(x + shift - width) > kWidthTolerance) return false;
  }
  out.runs.push_back(std::move(run));
  return true;
}

void TextShaper::layout(const Style& s, const QString& text, Shaped& out) {
  QTextLayout layout(text, s.font, &device_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  const double baseline = line.y() + line.ascent();
  const std::vector<char32_t> cps = codePoints(text);
  // Qt gathers the glyphs of one face into one run wherever they stand;
  // they are regrouped in visual order (a fallback glyph between two
  // pieces of text splits them), as a painter draws them and as text
  // extraction reads them.
  struct Placed {
    int face;
    quint32 glyph;
    QPointF position;
    char32_t ch;
  };
  std::vector<Placed> placed;
  for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
    const QRawFont raw = glyphRun.rawFont();
    const int face = faceIndex(raw);
    // Characters found through the face's character map; the lowest wins.
    QHash<quint32, char32_t> byGlyph;
    for (char32_t cp : cps) {
      const quint32 g = glyphOf(raw, cp);
      if (g == 0) continue;
      auto found = byGlyph.find(g);
      if (found == byGlyph.end())
        byGlyph.insert(g, cp);
      else if (cp < found.value())
        found.value() = cp;
    }
    const QList<quint32> glyphs = glyphRun.glyphIndexes();
    const QList<QPointF> positions = glyphRun.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
      placed.push_back(
          {face, glyphs[i], QPointF(positions[i].x(), positions[i].y() - baseline), byGlyph.value(glyphs[i], 0)});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.position.x() < b.position.x(); });
  for (const Placed& p : placed) {
    if (out.runs.empty() || out.runs.back().face != p.face) {
      out.runs.emplace_back();
      out.runs.back().face = p.face;
    }
    Run& run = out.runs.back();
    run.glyphs.push_back(p.glyph);
    run.positions.push_back(p.position);
    run.chars.push_back(p.ch);
    if (std::fabs(p.position.y()) > 1e-6) run.onBaseline = false;
  }
}

}  // namespace r01::report
