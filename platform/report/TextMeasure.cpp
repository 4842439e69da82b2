#include "TextMeasure.h"

#include "ReportError.h"

#include <QGuiApplication>
#include <QTextLayout>

namespace r01::report {

namespace {
constexpr qsizetype kMaxCachedWraps = 4096;
}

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
  for (size_t i = 0; i < metrics_.size(); ++i)
    if (metrics_[i]->style == f) return static_cast<int>(i);
  metrics_.push_back(std::make_unique<Metrics>(f, &device_));
  return static_cast<int>(metrics_.size() - 1);
}

TextMeasure::Metrics& TextMeasure::metrics(const FontStyle& f) { return *metrics_[static_cast<size_t>(fontIndex(f))]; }

double TextMeasure::Width(const FontStyle& f, const QString& text) {
  return text.isEmpty() ? 0.0 : metrics(f).fm.horizontalAdvance(text) / kPxPerMm;
}

double TextMeasure::Ascent(const FontStyle& f) { return metrics(f).ascent; }

double TextMeasure::LineHeight(const FontStyle& f) { return metrics(f).lineHeight; }

QString TextMeasure::Cut(const FontStyle& f, const QString& text, double width) {
  Metrics& m = metrics(f);
  const double limit = width * kPxPerMm + 1e-6;
  if (m.fm.horizontalAdvance(text) <= limit) return text;
  // Binary search on the length; never split a surrogate pair.
  qsizetype lo = 0, hi = text.size();
  while (lo < hi) {
    qsizetype mid = (lo + hi + 1) / 2;
    if (mid < text.size() && text[mid].isLowSurrogate()) --mid;
    if (mid <= lo) {
      hi = lo;
      break;
    }
    if (m.fm.horizontalAdvance(text.left(mid)) <= limit) lo = mid;
    else hi = mid - 1;
  }
  if (lo > 0 && lo < text.size() && text[lo].isLowSurrogate()) --lo;
  return text.left(lo);
}

const std::vector<QString>& TextMeasure::Wrap(const FontStyle& f, const QString& text, double width, WrapMode mode) {
  const int fi = fontIndex(f);
  const QString key = QStringLiteral("%1|%2|%3|").arg(fi).arg(qRound64(width * 1e4)).arg(mode == WrapMode::Words ? 'w' : 'a') + text;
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
  return wraps_.insert(key, std::move(lines)).value();
}

}  // namespace r01::report
