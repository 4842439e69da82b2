#pragma once
// The demo companies' logos: small images drawn pixel by pixel, so they need
// no fonts, files or display and come out the same everywhere, and the two
// ways the host stores an image (a bare BMP, or a BMP behind the 8-byte
// length header the host writes in front of some stored images). Drawing
// and encoding are linear in the pixels (96 x 48).

#include <QByteArray>
#include <QImage>

namespace r01::hostdb {

/// Draws and encodes the demo companies' logos.
class DemoLogos {
 public:
  /// Company 1's logo: green pasture under a pale sky with a low sun.
  static QImage Pasture();
  /// Company 2's logo: two blue peaks with snow over a golden band.
  static QImage Mountain();
  /// The image as a BMP file. Throws r01::Error when Qt cannot encode it.
  static QByteArray EncodeBmp(const QImage& image);
  /// image behind the host's header: 1 and 0x0100 as little-endian 16-bit
  /// words, then the image's length as a little-endian 32-bit word.
  static QByteArray WithLengthHeader(const QByteArray& image);
};

}  // namespace r01::hostdb
