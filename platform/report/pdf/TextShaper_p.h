#pragma once
// Glyphs and positions of the texts of cached pages, as Qt lays them out at
// the 1200 dpi reference resolution: what the PDF device writes instead of
// handing strings to a painter.
//
// Operations. Shape() returns a text's glyph runs: per face (the font's own
// or a fallback Qt chose for characters it lacks), glyph ids, pen positions
// relative to the start of the text on its baseline, in reference pixels,
// and the character each glyph stands for where it is known.
//
// Two ways lead there, with the same result. Plain Latin text (one glyph
// per character from the font's own face, a face that forms no ligatures)
// is placed from the character map and the advances, plus the kerning of
// each pair of characters as Qt measures the pair alone; it is taken only
// when the advances and kerning add up to the width the layout measured.
// Every other text goes through QTextLayout, Qt's own shaping (fallback
// faces, combining marks, right-to-left runs, contextual forms);
// characters are then matched to glyphs through each face's character map.
//
// Invariants. The font of a text is the reference font of its FontStyle
// (TextMeasure::ReferenceFont) on a 1200 dpi device, so glyphs and
// positions are those TextMeasure measured and PagePainter paints.
//
// Costs. Results are cached per font and text (reports repeat texts), the
// kerning per font and character pair; the text cache is bounded and
// emptied when full, so memory does not grow with the number of pages.
// Needs a QGuiApplication.

#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

namespace r01::report {

/// Texts turned into positioned glyphs at the reference resolution.
class TextShaper {
 public:
  /// Glyphs of one face, side by side.
  struct Run {
    int face = 0;                    ///< index for Face()
    std::vector<quint32> glyphs;     ///< glyph ids
    std::vector<QPointF> positions;  ///< pen positions from the text's start on the baseline (y down), reference pixels
    std::vector<char32_t> chars;     ///< the character of each glyph, 0 when none is known
    bool onBaseline = true;          ///< every position has y 0
  };
  /// A shaped text.
  struct Shaped {
    std::vector<Run> runs;  ///< from left to right
  };

  /// Throws ReportError when no QGuiApplication exists.
  TextShaper();
  /// Releases what it holds.
  ~TextShaper();
  /// Not copyable.
  TextShaper(const TextShaper&) = delete;
  /// Not assignable.
  TextShaper& operator=(const TextShaper&) = delete;

  /// The glyphs of text in style; fontKey identifies the style (a font id
  /// of the page cache) for the cache; width is the text's width as
  /// measured, in reference pixels. The reference stays valid until the
  /// next call.
  const Shaped& Shape(int fontKey, const FontStyle& style, const QString& text, double width);

  /// The metrics of style at the reference resolution (fontKey as for Shape).
  const QFontMetricsF& Metrics(int fontKey, const FontStyle& style);

  /// A face met so far (by Run::face), at the size it was used.
  const QRawFont& Face(int face) const { return faces_[static_cast<size_t>(face)]; }
  /// Number of faces met so far.
  int FaceCount() const { return static_cast<int>(faces_.size()); }

 private:
  struct Style;  // a FontStyle's font, face and ligature check
  struct Key {
    int font = 0;
    QString text;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& k, size_t seed = 0) noexcept { return qHashMulti(seed, k.font, k.text); }
  };
  Style& style(int fontKey, const FontStyle& f);
  int faceIndex(const QRawFont& raw);  // same face and size, same index
  bool simple(Style& s, const QString& text, double width, Shaped& out);
  void layout(const Style& s, const QString& text, Shaped& out);

  QImage device_;                               // 1 pixel at the reference resolution
  std::vector<std::unique_ptr<Style>> styles_;  // by font key
  std::vector<QRawFont> faces_;
  QHash<Key, Shaped> cache_;
};

}  // namespace r01::report
