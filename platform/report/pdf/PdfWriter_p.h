#pragma once
// Writes cached pages as a PDF document directly, without a painter: each
// drawing command becomes a few content-stream operators.
//
// Operations. Pages are written one at a time, each as soon as it is done:
// a compressed content stream and a page object. Texts are shaped by
// TextShaper (the glyphs and positions the layout measured) and drawn as
// glyph ids of embedded TrueType subsets (PdfFont), kerning and other
// offsets as TJ adjustments; the fonts' ToUnicode maps keep the text
// extractable. Rectangles and lines are filled and stroked paths with the
// same geometry PagePainter gives them (strokes inside rectangles); images
// are image objects at their own resolution, written once however often
// they are drawn. After the last page come the fonts (subsets of the
// glyphs used), one resource dictionary shared by all pages, the page
// tree, the catalog, the document information and the cross-reference
// table.
//
// Invariants. Coordinates are the page cache's millimetres turned into
// points on a page of the size a QPdfWriter gives the same paper;
// positions of glyphs are those of the layout to within 0.01 pt. Graphics
// state operators are written only when a value changes. A font that
// cannot be embedded as a TrueType subset (no glyph outlines, a licence
// that forbids it, a style the renderer would have to synthesise) is an
// expected outcome, not an error: the writer stops at the first text that
// needs one, leaves the file incomplete and returns FontNotEmbeddable with
// the reason; the caller then writes the document another way.
//
// Costs. Linear in commands and glyphs. Memory holds one page's content,
// the shaping cache (bounded), the glyph sets of the fonts and a few bytes
// per object; it does not grow with the pages' content.

#include "platform/report/pdf/PdfFile_p.h"
#include "platform/report/pdf/TextShaper_p.h"

#include <QByteArray>
#include <QHash>
#include <QRgb>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace r01::report {

class PageCache;
class PdfFont;
struct DrawCommand;

/// The PDF writer of the PDF device.
class PdfWriter {
 public:
  /// How a Write ended.
  enum class Status {
    Written,            ///< the file holds the whole document
    FontNotEmbeddable,  ///< the document needs a font this writer cannot embed; the file is incomplete
  };
  /// What Write did, and for FontNotEmbeddable which font and why.
  struct Outcome {
    Status status = Status::Written;  ///< how it ended
    QString reason;                   ///< for FontNotEmbeddable: the font and why it cannot be embedded
  };

  /// Writes every page of cache to fileName with title as the document's
  /// title. Throws ReportError naming the file when it cannot be written;
  /// a font it cannot embed ends the writing with FontNotEmbeddable.
  [[nodiscard]] static Outcome Write(const PageCache& cache, const QString& fileName, const QString& title);
  /// The same onto device, open for writing (a memory buffer); name is the
  /// document's name for messages. On FontNotEmbeddable the device holds
  /// the incomplete start of the document.
  [[nodiscard]] static Outcome Write(const PageCache& cache, QIODevice& device, const QString& name,
                                     const QString& title);

  /// Closes the file (complete or not).
  ~PdfWriter();
  /// Not copyable.
  PdfWriter(const PdfWriter&) = delete;
  /// Not assignable.
  PdfWriter& operator=(const PdfWriter&) = delete;

 private:
  // What the content stream of the page has set.
  struct GraphicsState {
    QRgb fill = qRgb(0, 0, 0);
    QRgb stroke = qRgb(0, 0, 0);
    int alpha = 0xFFFF;  // fill alpha << 8 | stroke alpha
    double lineWidth = 1;
    int cap = 0;
    int join = 0;
    int font = -1;  // index in fonts_
    double fontSize = -1;
  };

  PdfWriter(const PageCache& cache, const QString& fileName);
  PdfWriter(const PageCache& cache, QIODevice& device, const QString& name);
  void start();
  Outcome writeAll(const QString& title);
  // Writes one page; false when a text needs a font that cannot be embedded (unembeddable_ says which).
  bool writePage(int page);
  void finish(const QString& title);

  // Page coordinates: millimetres from the top-left corner to points.
  double x(double mm) const;
  double y(double mm) const;
  // Content-stream output.
  template <size_t N>
  void put(const char (&text)[N]) {
    content_.append(text, N - 1);
  }
  void put(const QByteArray& bytes) { content_.append(bytes.constData(), static_cast<size_t>(bytes.size())); }
  void num(double v);      // a number and a space
  void integer(qint64 v);  // the same for a whole number
  void glyph(quint32 g);   // a glyph id inside a literal string
  // Graphics state, written when it changes.
  void color(QRgb c, bool stroke);
  void setAlpha(int fill, int stroke);
  void setFill(QRgb c);
  void setStroke(QRgb c);
  void setLine(double width, int cap, int join);
  // The drawing commands.
  void rect(const DrawCommand& c);
  void line(const DrawCommand& c);
  void image(const DrawCommand& c);
  bool text(const DrawCommand& c);  // false as writePage
  void glyphRow(const PdfFont& font, double size, const TextShaper::Run& run, double x0, double y0, bool first);
  void glyphsOneByOne(const TextShaper::Run& run, double x0, double y0);
  void underline(const DrawCommand& c, const FontStyle& style);
  // Resources, made on first use.
  int imageIndex(quint32 ref);
  // The index in fonts_ of the font for a face in a style; -1 when it cannot be embedded (unembeddable_ says why).
  int fontFor(int face, const FontStyle& style);

  const PageCache& cache_;
  PdfFile file_;
  TextShaper shaper_;
  int width_ = 0, height_ = 0;     // page size in points
  int pages_ = 0, resources_ = 0;  // object numbers of the page tree and the resources
  std::vector<int> pageIds_;
  std::string content_;  // the page being written
  GraphicsState state_;
  std::vector<std::unique_ptr<PdfFont>> fonts_;
  std::vector<QByteArray> fontOperands_;  // "/F1 " by index in fonts_
  QHash<QString, int> fontIndex_;         // face to index in fonts_
  std::vector<int> faceFonts_;            // shaper face to index in fonts_ (-1: not yet)
  QHash<quint32, int> images_;            // cache image id to resource number (-1: none)
  std::vector<int> imageIds_;             // object numbers by resource number - 1
  QHash<int, int> states_;                // alphas to resource number
  std::vector<int> stateIds_;             // object numbers by resource number - 1
  QString unembeddable_;                  // the font that stopped the writing, and why
};

}  // namespace r01::report
