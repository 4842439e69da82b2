#pragma once
// Writes cached pages to a PDF file: the page size of the report, text as
// real (selectable) text in embedded font subsets, images at their own
// resolution.
//
// The document is written by PdfWriter straight from the drawing commands.
// Should a text need a font that cannot be embedded as a TrueType subset
// (a face without TrueType outlines, a licence that forbids embedding, a
// style the face lacks), the pages are painted through Qt's PDF engine
// instead, with the same PagePainter the other devices use.

#include <QString>

namespace r01::report {

class PageCache;

/// The PDF device.
class PdfDevice {
 public:
  /// Writes every page of cache to fileName with title as the document's
  /// title. Throws ReportError naming the file when it cannot be written or
  /// when there is no page.
  static void Write(const PageCache& cache, const QString& fileName, const QString& title);
};

}  // namespace r01::report
