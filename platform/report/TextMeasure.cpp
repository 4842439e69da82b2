#include "platform/report/TextMeasure_p.h"

#include "platform/report/ReportError.h"

#include <QGuiApplication>
#include <QTextLayout>

namespace r01::report {

namespace {
// Bounds of the caches; a full cache is emptied and fills again.
constexpr qsizetype kMaxCachedWraps = 4096;
constexpr qsizetype kMaxCachedCuts = 4096;
constexpr qsizetype kMaxCachedWidths = 16384;  // per font
// Reference pixels a one-line paragraph must leave free to skip the layout.
constexpr double kFitSlack = 1.0 / 16;

// True when no character of s breaks a line by itself or may vanish or
// change its width where a line breaks (controls, separators, soft hyphen).
bool plainLine(const QString& s) {
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x85 || u == 0xAD || u == 0x2028 || u == 0x2029 || (u >= 0x7F && u < 0xA0)) return false;
  }
  return true;
}
}  // namespace

struct TextMeasure::Metrics {
  Metrics(const FontStyle& s, QPaintDevice* device) : style(s), font(ReferenceFont(s)), fm(font, device) {
    ascent = fm.ascent() / kPxPerMm;
    lineHeight = fm.lineSpacing() / kPxPerMm;
  }
  FontStyle style;
  QFont font;
  QFontMetricsF fm;
  double ascent = 0;
  double lineHeight = 0;
  QHash<QString, double> widths;  // advance in reference pixels by text
};

TextMeasure::TextMeasure() : device_(1, 1, QImage::Format_RGB32) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw ReportError(QStringLiteral("Measuring report text needs a QGuiApplication; none exists"));
  const int dpm = qRound(kReferenceDpi / 0.0254);
  device_.setDotsPerMeterX(dpm);
  device_.setDotsPerMeterY(dpm);
}

TextMeasure::~TextMeasure() = default;

QFont TextMeasure::ReferenceFont(const FontStyle& f) {
  QFont font(f.family);
  font.setPointSizeF(f.size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

int TextMeasure::fontIndex(const FontStyle& f) {
  // Items ask for the same font many times in a row.
  if (lastFont_ >= 0 && metrics_[static_cast<size_t>(lastFont_)]->style.SameAs(f)) return lastFont_;
  for (size_t i = 0; i < metrics_.size(); ++i)
    if (metrics_[i]->style.SameAs(f)) return lastFont_ = static_cast<int>(i);
  metrics_.push_back(std::make_unique<Metrics>(f, &device_));
  return lastFont_ = static_cast<int>(metrics_.size() - 1);
}

double TextMeasure::advance(Metrics& m, const QString& text) {
  auto it = m.widths.constFind(text);
  if (it != m.widths.constEnd()) return it.value();
  if (m.widths.size() >= kMaxCachedWidths) m.widths.clear();
  const double w = m.fm.horizontalAdvance(text);
  m.widths.insert(text, w);
  return w;
}

TextMeasure::Metrics& TextMeasure::metrics(const FontStyle& f) { return *metrics_[static_cast<size_t>(fontIndex(f))]; }

double TextMeasure::Width(const FontStyle& f, const QString& text) {
  return text.isEmpty() ? 0.0 : advance(metrics(f), text) / kPxPerMm;
}

double TextMeasure::Ascent(const FontStyle& f) { return metrics(f).ascent; }

double TextMeasure::LineHeight(const FontStyle& f) { return metrics(f).lineHeight; }

QString TextMeasure::Cut(const FontStyle& f, const QString& text, double width) {
  const int fi = fontIndex(f);
  Metrics& m = *metrics_[static_cast<size_t>(fi)];
  const double limit = width * kPxPerMm + 1e-6;
  if (advance(m, text) <= limit) return text;
  Fit key{fi, qRound64(width * 1e4), WrapMode::Anywhere, text};
  auto cached = cuts_.constFind(key);
  if (cached != cuts_.constEnd()) return cached.value();
  if (cuts_.size() >= kMaxCachedCuts) cuts_.clear();
  // Binary search on the length; never split a surrogate pair.
  qsizetype lo = 0, hi = text.size();
  while (lo < hi) {
    qsizetype mid = (lo + hi + 1) / 2;
    if (mid < text.size() && text[mid].isLowSurrogate()) --mid;
    if (mid <= lo) {
      hi = lo;
      break;
    }
    if (m.fm.horizontalAdvance(text.left(mid)) <= limit)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo > 0 && lo < text.size() && text[lo].isLowSurrogate()) --lo;
  return cuts_.insert(std::move(key), text.left(lo)).value();
}

const std::vector<QString>& TextMeasure::Wrap(const FontStyle& f, const QString& text, double width, WrapMode mode) {
  const int fi = fontIndex(f);
  Fit key{fi, qRound64(width * 1e4), mode, text};
  auto it = wraps_.find(key);
  if (it != wraps_.end()) return it.value();
  if (wraps_.size() >= kMaxCachedWraps) wraps_.clear();

  std::vector<QString> lines;
  QString body = text;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (body.endsWith(u'\n')) body.chop(1);
  if (!text.isEmpty()) {
    const Metrics& m = *metrics_[static_cast<size_t>(fi)];
    QTextOption option;
    option.setWrapMode(mode == WrapMode::Words ? QTextOption::WordWrap : QTextOption::WrapAnywhere);
    const double lineWidth = std::max(0.0, width) * kPxPerMm;
    for (const QString& paragraph : body.split(u'\n')) {
      if (paragraph.isEmpty()) {
        lines.emplace_back();
        continue;
      }
      // A paragraph that fits the line whole (with room to spare for the
      // layout's 1/64-pixel arithmetic) and has no character that could
      // force a break is one line: no layout needed.
      if (plainLine(paragraph) && advance(*metrics_[static_cast<size_t>(fi)], paragraph) + kFitSlack <= lineWidth) {
        QString piece = paragraph;
        while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
        lines.push_back(piece);
        continue;
      }
      QTextLayout layout(paragraph, m.font, &device_);
      layout.setTextOption(option);
      layout.beginLayout();
      for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
        lines.push_back(piece);
      }
      layout.endLayout();
    }
  }
  return wraps_.insert(std::move(key), std::move(lines)).value();
}

}  // namespace r01::report
