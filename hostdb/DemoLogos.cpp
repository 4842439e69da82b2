/*
 * Paints each logo in layers: every pixel starts as sky and later tests overwrite earlier ones, so
 * the order of the tests decides what lies in front. The arithmetic is all in integers, which
 * keeps the pixels identical everywhere.
 */
#include "hostdb/DemoLogos_p.h"

#include "platform/base/Error.h"

#include <QBuffer>
#include <QtEndian>

#include <cstdlib>

namespace r01::hostdb {

QByteArray DemoLogos::EncodeBmp(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) throw r01::Error(QStringLiteral("demo day: cannot encode a company logo as BMP"));
  return bytes;
}

QImage DemoLogos::Pasture() {
  QImage image(96, 48, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = qRgb(232, 240, 248);
      // A disc of radius 8 (64 is 8 squared) around column 70, row 15.
      if ((x - 70) * (x - 70) + (y - 15) * (y - 15) <= 64) c = qRgb(240, 186, 40);
      // A parabola with its crest at column 30, scaled by 60 to avoid fractions: at column 60 the
      // bound is 1560 + 450 = 2010, so green starts at row 34.
      if (y * 60 > 26 * 60 + (x - 30) * (x - 30) / 2) c = qRgb(44, 118, 58);
      if (y >= 42) c = qRgb(28, 84, 40);
      image.setPixel(x, y, c);
    }
  }
  return image;
}

QImage DemoLogos::Mountain() {
  QImage image(96, 48, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = qRgb(22, 40, 92);
      if (y >= 18 + std::abs(x - 62)) c = qRgb(92, 140, 200);
      if (y >= 8 + std::abs(x - 32)) c = y < 15 ? qRgb(250, 250, 250) : qRgb(126, 172, 222);
      if (y >= 40) c = qRgb(204, 160, 58);
      image.setPixel(x, y, c);
    }
  }
  return image;
}

QByteArray DemoLogos::WithLengthHeader(const QByteArray& image) {
  QByteArray out(8, '\0');
  qToLittleEndian<quint16>(1, out.data());
  qToLittleEndian<quint16>(0x0100, out.data() + 2);
  // Counts the image bytes alone, without these 8.
  qToLittleEndian<quint32>(static_cast<quint32>(image.size()), out.data() + 4);
  return out + image;
}

}  // namespace r01::hostdb
