#pragma once
// The one measurement model of the report layer. Every text is measured
// with font metrics at a fixed reference resolution of 1200 dpi (a font
// without hinting, on a fixed paint device), and every length leaves here
// in millimetres. Line breaks therefore come out the same whatever device
// later paints the page: screen, printer, PDF or PNG.
//
// Lines are broken by Qt's text layout (Unicode line-break rules for
// Words, any character for Anywhere). Explicit line ends (\n, \r\n, \r)
// always break; one line end at the very end of a text is ignored.
//
// Costs. Shaping a text is the expensive step, and reports repeat their
// texts (captions, codes, names, numbers): widths, cuts and wraps are
// cached per font and text. Each cache is bounded and simply emptied when
// full, so memory does not grow with the number of pages. Needs a
// QGuiApplication.

#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace r01::report {

/// Text measurement at the reference resolution, in millimetres.
class TextMeasure {
 public:
  /// The reference resolution, dots per inch.
  static constexpr double kReferenceDpi = 1200.0;
  /// Reference pixels in one millimetre.
  static constexpr double kPxPerMm = kReferenceDpi / 25.4;

  /// Throws ReportError when no QGuiApplication exists.
  TextMeasure();
  /// Releases what it holds.
  ~TextMeasure();
  /// Not copyable.
  TextMeasure(const TextMeasure&) = delete;
  /// Not assignable.
  TextMeasure& operator=(const TextMeasure&) = delete;

  /// The QFont of a FontStyle, sized in points, with hinting off.
  static QFont ReferenceFont(const FontStyle& f);

  /// Advance width of a single-line text.
  double Width(const FontStyle& f, const QString& text);
  /// Distance from the top of a line to its baseline.
  double Ascent(const FontStyle& f);
  /// Distance from one line's top to the next one's.
  double LineHeight(const FontStyle& f);
  /// The longest start of text whose width is at most width (whole characters).
  QString Cut(const FontStyle& f, const QString& text, double width);
  /// The lines of text broken to width, trailing blanks of each line
  /// removed; an empty text gives no line. The reference stays valid until
  /// the next call.
  const std::vector<QString>& Wrap(const FontStyle& f, const QString& text, double width, WrapMode mode);

 private:
  struct Metrics;  // a font, its metrics on device_ and its widths
  // A text measured against a width: the key of cached wraps and cuts.
  struct Fit {
    int font = 0;      // index in metrics_
    qint64 width = 0;  // 1/10000 mm
    WrapMode mode = WrapMode::Words;
    QString text;
    friend bool operator==(const Fit&, const Fit&) = default;
    friend size_t qHash(const Fit& k, size_t seed = 0) noexcept {
      return qHashMulti(seed, k.font, k.width, static_cast<int>(k.mode), k.text);
    }
  };
  Metrics& metrics(const FontStyle& f);             // created on first use
  int fontIndex(const FontStyle& f);                // index in metrics_
  double advance(Metrics& m, const QString& text);  // cached width in reference pixels

  QImage device_;  // 1 pixel at the reference resolution
  std::vector<std::unique_ptr<Metrics>> metrics_;
  int lastFont_ = -1;                       // index of the font asked for last
  QHash<Fit, std::vector<QString>> wraps_;  // recent Wrap results
  QHash<Fit, QString> cuts_;                // recent Cut results
};

}  // namespace r01::report
