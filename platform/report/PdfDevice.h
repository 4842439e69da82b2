#pragma once
// Writes cached pages to a PDF file: the page size of the report, text as
// real (selectable) text in embedded font subsets, images at their own
// resolution.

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
