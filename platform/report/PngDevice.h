#pragma once
// Writes cached pages as PNG images, one file per page, white background.
// A one-page report goes to the file name as given; pages of a longer one
// go to "<name>-<n>.png" (n from 1) beside it. The pages take their names
// only when all of them have been written; a failure leaves the files that
// were there before.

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
  /// Writes every page of cache at dpi; returns the files written. Throws
  /// ReportError naming the file that cannot be written and the cause, or
  /// for no page.
  static QStringList Write(const PageCache& cache, const QString& fileName, double dpi);
};

}  // namespace r01::report
