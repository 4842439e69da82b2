/*
 * Sends a range of cached pages to a QPrinter as one job. The overloads without a range end in the
 * ranged Print, which sets the job name and page layout, opens a painter, and then alternates page
 * breaks, painting and progress calls. The layout is set before the painter begins, so that it
 * already holds for the first page.
 */
#include "platform/preview/PrinterDevice_p.h"

#include "platform/report/PageCache.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace r01::preview {

using report::PageCache;
using report::PagePainter;
using report::ReportError;

void PrinterDevice::Print(const PageCache& cache, QPrinter& printer, const QString& title) {
  Print(cache, printer, title, 0, cache.PageCount() - 1, {});
}

bool PrinterDevice::Print(const PageCache& cache, QPrinter& printer, const QString& title, int first, int last,
                          const Progress& progress) {
  // Must precede the clamps below, whose upper bound would be -1 for an empty cache.
  if (cache.PageCount() == 0) throw ReportError(QStringLiteral("Printing '%1': the report has no page").arg(title));
  printer.setDocName(title);
  printer.setFullPage(true);
  const QSizeF size = cache.PageSize();
  const bool landscape = size.width() > size.height();
  // The size is given upright and the orientation turns it: a 297 x 210 page goes in as 210 x 297,
  // Landscape.
  const QSizeF upright = landscape ? size.transposed() : size;
  printer.setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                    QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&printer))
    throw ReportError(
        QStringLiteral("Printing '%1': printer '%2' cannot start the job").arg(title, printer.printerName()));
  first = std::clamp(first, 0, cache.PageCount() - 1);
  // Bounded below by first, so at least one page prints: with 5 pages, a range of 3..1 prints only
  // page index 3.
  last = std::clamp(last, first, cache.PageCount() - 1);
  for (int i = first; i <= last; ++i) {
    // begin already opened the first sheet; a break before it would put out a blank one.
    if (i > first && !printer.newPage())
      throw ReportError(
          QStringLiteral("Printing '%1': the printer refused page %2").arg(title, QString::number(i + 1)));
    PagePainter::Paint(painter, cache, i, 1.0);
    if (progress && !progress(i - first + 1)) {
      // Abort comes before end, which would otherwise complete the job.
      printer.abort();
      painter.end();
      return false;
    }
  }
  painter.end();
  return true;
}

void PrinterDevice::PrintToDefault(const PageCache& cache, const QString& title) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) throw ReportError(QStringLiteral("Printing '%1': no default printer is set up").arg(title));
  QPrinter printer(info, QPrinter::HighResolution);
  Print(cache, printer, title);
}

}  // namespace r01::preview
