#include "PdfDevice.h"

#include "PageCache.h"
#include "PagePainter.h"
#include "PdfWriter.h"
#include "ReportError.h"
#include "TextMeasure.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace r01::report {

namespace {

// The same pages painted through Qt's PDF engine: for documents with a font
// the writer cannot embed as a TrueType subset.
void paintWithQt(const PageCache& cache, const QString& fileName, const QString& title) {
  // As PdfFile: into a temporary file that takes the name only when complete.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw ReportError(QStringLiteral("PDF '%1' cannot be written: %2").arg(fileName, file.errorString()));
  QPdfWriter writer(&file);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("r01"));
  writer.setResolution(static_cast<int>(TextMeasure::kReferenceDpi));
  const QSizeF size = cache.PageSize();
  const bool landscape = size.width() > size.height();
  writer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) throw ReportError(QStringLiteral("PDF '%1' cannot be written").arg(fileName));
  for (int i = 0; i < cache.PageCount(); ++i) {
    if (i > 0) writer.newPage();
    PagePainter::Paint(painter, cache, i, 1.0);
  }
  if (!painter.end() || !file.commit())
    throw ReportError(QStringLiteral("PDF '%1' could not be completed: %2").arg(fileName, file.errorString()));
}

}  // namespace

void PdfDevice::Write(const PageCache& cache, const QString& fileName, const QString& title) {
  if (fileName.isEmpty()) throw ReportError(QStringLiteral("PDF output needs a file name"));
  if (cache.PageCount() == 0)
    throw ReportError(QStringLiteral("PDF '%1': the report has no page to write").arg(fileName));
  const PdfWriter::Outcome outcome = PdfWriter::Write(cache, fileName, title);
  if (outcome.status == PdfWriter::Status::FontNotEmbeddable) paintWithQt(cache, fileName, title);
}

}  // namespace r01::report
