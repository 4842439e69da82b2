#include "PngDevice.h"

#include "PageCache.h"
#include "PagePainter.h"
#include "ReportError.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace r01::report {

QImage PngDevice::Render(const PageCache& cache, int page, double dpi) {
  if (!(dpi >= 10 && dpi <= 2400))
    throw ReportError(QStringLiteral("PNG resolution %1 dpi is outside 10 to 2400").arg(dpi));
  const QSizeF mm = cache.PageSize();
  const QSize px(static_cast<int>(std::ceil(mm.width() / 25.4 * dpi)),
                 static_cast<int>(std::ceil(mm.height() / 25.4 * dpi)));
  QImage image(px, QImage::Format_RGB32);
  const int dpm = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  image.fill(Qt::white);
  QPainter painter(&image);
  PagePainter::Paint(painter, cache, page, 1.0);
  painter.end();
  return image;
}

QStringList PngDevice::Write(const PageCache& cache, const QString& fileName, double dpi) {
  if (fileName.isEmpty()) throw ReportError(QStringLiteral("PNG output needs a file name"));
  if (cache.PageCount() == 0)
    throw ReportError(QStringLiteral("PNG '%1': the report has no page to write").arg(fileName));
  QStringList files;
  const QFileInfo info(fileName);
  const QString stem = info.path() + u'/' +
                       (info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ? info.completeBaseName()
                                                                                              : info.fileName());
  for (int i = 0; i < cache.PageCount(); ++i) {
    const QString file = cache.PageCount() == 1 ? fileName : QStringLiteral("%1-%2.png").arg(stem).arg(i + 1);
    if (!Render(cache, i, dpi).save(file, "PNG"))
      throw ReportError(QStringLiteral("PNG '%1' cannot be written").arg(file));
    files << file;
  }
  return files;
}

}  // namespace r01::report
