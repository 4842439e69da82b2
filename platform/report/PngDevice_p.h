#pragma once
// Writes cached pages as PNG images, one file per page, white background.
// A one-page report goes to the file name as given; pages of a longer one
// go to "<name>-<n>.png" (n from 1) beside it. The pages take their names
// only when all of them have been written; a failure leaves the files that
// were there before. A name that is a symbolic link gets its target (the
// end of the chain) replaced, and stays a link.
//
// A stream (standard output, a device, a FIFO: see OutputTarget) takes one
// PNG image, so only a one-page report goes to one; the page is encoded in
// memory and sent whole.

#include <QString>
#include <QStringList>

class QImage;

namespace r01::report {

class PageCache;

/// The PNG device.
class PngDevice {
 public:
  /// Page (from 0) rendered at dpi on a white background.
  static QImage Render(const PageCache& cache, int page, double dpi);
  /// Writes every page of cache at dpi; returns the files written (as
  /// named: the name given, or the page names derived from it). Throws
  /// ReportError naming the file that cannot be written and the cause, for
  /// no page, and for a stream when the report has more than one page.
  static QStringList Write(const PageCache& cache, const QString& fileName, double dpi);
};

}  // namespace r01::report
