#include "platform/report/PdfDevice.h"

#include "platform/report/OutputTarget.h"
#include "platform/report/PageCache.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure_p.h"
#include "platform/report/pdf/PdfWriter_p.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace r01::report {

namespace {

// The same pages painted through Qt's PDF engine onto device (open for
// writing): for documents with a font the writer cannot embed as a TrueType
// subset.
void paintWithQt(const PageCache& cache, QIODevice& device, const QString& name, const QString& title) {
  QPdfWriter writer(&device);
  writer.setTitle(title);
  writer.setCreator(QStringLiteral("r01"));
  writer.setResolution(static_cast<int>(TextMeasure::kReferenceDpi));
  const QSizeF size = cache.PageSize();
  const bool landscape = size.width() > size.height();
  writer.setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                                   landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) throw ReportError(QStringLiteral("PDF '%1' cannot be written").arg(name));
  for (int i = 0; i < cache.PageCount(); ++i) {
    if (i > 0) writer.newPage();
    PagePainter::Paint(painter, cache, i, 1.0);
  }
  if (!painter.end())
    throw ReportError(QStringLiteral("PDF '%1' could not be completed: %2").arg(name, device.errorString()));
}

// A file: the writer's own file, or Qt's into a temporary file that, as the
// writer's, takes the name only when complete.
void writeFile(const PageCache& cache, const QString& path, const QString& title) {
  if (PdfWriter::Write(cache, path, title).status == PdfWriter::Status::Written) return;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw ReportError(QStringLiteral("PDF '%1' cannot be written: %2").arg(path, file.errorString()));
  paintWithQt(cache, file, path, title);
  if (!file.commit())
    throw ReportError(QStringLiteral("PDF '%1' could not be completed: %2").arg(path, file.errorString()));
}

// A stream: the whole document in memory, then sent.
void writeStream(const PageCache& cache, const OutputTarget& target, const QString& title) {
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (PdfWriter::Write(cache, buffer, target.DisplayName(), title).status != PdfWriter::Status::Written) {
      buffer.close();
      pdf.clear();
      buffer.open(QIODevice::WriteOnly);
      paintWithQt(cache, buffer, target.DisplayName(), title);
    }
  }
  target.WriteStream(pdf, QStringLiteral("PDF"));
}

}  // namespace

void PdfDevice::Write(const PageCache& cache, const QString& fileName, const QString& title) {
  if (fileName.isEmpty()) throw ReportError(QStringLiteral("PDF output needs a file name"));
  if (cache.PageCount() == 0)
    throw ReportError(QStringLiteral("PDF '%1': the report has no page to write").arg(fileName));
  const OutputTarget target = OutputTarget::Resolve(fileName);
  if (target.IsStream())
    writeStream(cache, target, title);
  else
    writeFile(cache, target.Path(), title);
}

}  // namespace r01::report
