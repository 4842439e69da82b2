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
//
// Where it goes is OutputTarget's decision. A file (the end of a chain of
// symbolic links) is written beside itself and takes its name only when
// complete. A stream (standard output, a device, a FIFO) gets the document
// whole once it is complete: the writer may stop at a font it cannot embed
// and start again through Qt, and a stream cannot take back what it was
// sent. The document is therefore built in memory first; it is small next
// to the page cache (about 1 MB for a 200-page report of the monitoring
// layout).

#include <QString>

namespace r01::report {

class PageCache;

/// The PDF device.
class PdfDevice {
 public:
  /// Writes every page of cache to fileName (a file, a link to one, or a
  /// stream as OutputTarget resolves it) with title as the document's
  /// title. Throws ReportError naming the file when it cannot be written or
  /// when there is no page.
  static void Write(const PageCache& cache, const QString& fileName, const QString& title);
};

}  // namespace r01::report
