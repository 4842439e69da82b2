#include "platform/report/PngDevice_p.h"

#include "platform/report/OutputTarget.h"
#include "platform/report/PageCache.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace r01::report {

namespace {

// image as PNG bytes; name is the file's name for messages.
QByteArray encode(const QImage& image, const QString& name) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  if (!writer.write(image))
    throw ReportError(QStringLiteral("PNG '%1' cannot be encoded: %2").arg(name, writer.errorString()));
  return png;
}

// Page files written under temporary names beside their targets and put in
// place together once every page is complete: a failure leaves the files the
// targets held before, and no temporary file stays behind.
class StagedPages {
 public:
  StagedPages() = default;
  StagedPages(const StagedPages&) = delete;
  StagedPages& operator=(const StagedPages&) = delete;
  ~StagedPages() {
    for (size_t i = placed_; i < pages_.size(); ++i) QFile::remove(pages_[i].first);
  }

  // Writes image as a PNG file that will become target.
  void Add(const QString& target, const QImage& image) {
    QFile file;
    for (;;) {
      file.setFileName(target +
                       QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
      if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
      if (!QFileInfo::exists(file.fileName()))  // not a clash of names
        throw ReportError(QStringLiteral("PNG '%1' cannot be written: %2").arg(target, file.errorString()));
    }
    pages_.emplace_back(file.fileName(), target);
    // Encoded first, then written to the file with every short write
    // retried, so that a write error leaves its cause on the file.
    const QByteArray png = encode(image, target);
    for (qint64 done = 0; done < png.size();) {
      const qint64 n = file.write(png.constData() + done, png.size() - done);
      if (n <= 0) throw ReportError(QStringLiteral("PNG '%1' cannot be written: %2").arg(target, file.errorString()));
      done += n;
    }
    file.close();
  }

  // Renames every page onto its target (replacing the file there).
  void Place() {
    for (; placed_ < pages_.size(); ++placed_) {
      const auto& [staged, target] = pages_[placed_];
      if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(target).constData()) != 0)
        throw ReportError(
            QStringLiteral("PNG '%1' cannot be written: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    }
  }

 private:
  std::vector<std::pair<QString, QString>> pages_;  // staged file, target
  size_t placed_ = 0;                               // pages renamed so far
};

}  // namespace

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
  const OutputTarget target = OutputTarget::Resolve(fileName);
  if (target.IsStream()) {
    if (cache.PageCount() != 1)
      throw ReportError(QStringLiteral("PNG '%1': a stream takes one PNG image and the report has %2 pages; name a "
                                       "file ending in .png for one file per page")
                            .arg(target.DisplayName())
                            .arg(cache.PageCount()));
    target.WriteStream(encode(Render(cache, 0, dpi), target.DisplayName()), QStringLiteral("PNG"));
    return {fileName};
  }
  QStringList files;
  const QFileInfo info(fileName);
  const QString stem = info.path() + u'/' +
                       (info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 ? info.completeBaseName()
                                                                                              : info.fileName());
  StagedPages pages;
  for (int i = 0; i < cache.PageCount(); ++i) {
    const QString file =
        cache.PageCount() == 1 ? fileName : QStringLiteral("%1-%2.png").arg(stem, QString::number(i + 1));
    // Each page's own name may be a link too; a page never goes to a stream.
    const OutputTarget page = file == fileName ? target : OutputTarget::Resolve(file);
    if (page.IsStream())
      throw ReportError(QStringLiteral("PNG '%1' cannot be written: it is not a regular file").arg(file));
    pages.Add(page.Path(), Render(cache, i, dpi));
    files << file;
  }
  pages.Place();
  return files;
}

}  // namespace r01::report
