/*
 * Replays the commands of one cached page on a painter. Positions in mm are multiplied into
 * reference units, the painter's scale brings those to device pixels, and the cache's tables
 * supply fonts, texts and images by id.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/PageCache.h"
#include "platform/report/TextMeasure_p.h"

#include <QPaintDevice>
#include <QPainter>

#include <vector>

namespace r01::report {

void PagePainter::Paint(QPainter& painter, const PageCache& cache, int page, double scale) {
  // Fetched before the painter is touched, so a bad page number throws with the painter's state
  // unchanged.
  const std::vector<DrawCommand>& commands = cache.Commands(page);
  QPaintDevice* device = painter.device();
  const double dpiX = device ? device->logicalDpiX() : 96.0;
  const double dpiY = device ? device->logicalDpiY() : 96.0;
  constexpr double k = TextMeasure::kPxPerMm;

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // On a 96 dpi device at scale 1 the factor is 96 / 1200 = 0.08, so the 1200 units of an inch
  // cover 96 pixels.
  painter.scale(dpiX * scale / TextMeasure::kReferenceDpi, dpiY * scale / TextMeasure::kReferenceDpi);

  // Fonts resolve at the device's dpi; sized so that they come out at their
  // reference size in these (reference) units.
  std::vector<QFont> fonts;
  fonts.reserve(static_cast<size_t>(cache.FontCount()));
  for (int i = 0; i < cache.FontCount(); ++i) {
    const FontStyle& style = cache.Font(static_cast<quint16>(i));
    QFont f = TextMeasure::ReferenceFont(style);
    // Cancels the painter's scale: 10 pt at 96 dpi becomes 125 pt, which resolves to about 166.7
    // units, the same as 10 pt at 1200 dpi.
    f.setPointSizeF(style.size * TextMeasure::kReferenceDpi / dpiY);
    fonts.push_back(f);
  }

  // No font id is negative, so the first text sets its font.
  int currentFont = -1;
  for (const DrawCommand& c : commands) {
    switch (c.kind) {
      case DrawKind::Text: {
        if (c.font != currentFont) {
          painter.setFont(fonts[c.font]);
          currentFont = c.font;
        }
        painter.setPen(QColor::fromRgba(c.pen));
        painter.drawText(QPointF(c.x1 * k, c.y1 * k), cache.Text(c));
        break;
      }
      case DrawKind::Rect: {
        const QRectF box(QPointF(c.x1 * k, c.y1 * k), QPointF(c.x2 * k, c.y2 * k));
        if (qAlpha(c.brush) > 0) painter.fillRect(box, QColor::fromRgba(c.brush));
        // Width 0 is skipped because Qt would draw it as a one-pixel cosmetic line.
        if (qAlpha(c.pen) > 0 && c.penWidth > 0) {
          const double w = c.penWidth * k;
          QPen pen(QColor::fromRgba(c.pen), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
          painter.setPen(pen);
          painter.setBrush(Qt::NoBrush);
          // The stroke lies inside the box.
          const double inset = std::min({w / 2, box.width() / 2, box.height() / 2});
          // The inset is half the pen, capped at half the box so that a pen wider than the box
          // cannot turn the rectangle inside out.
          painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
        }
        break;
      }
      case DrawKind::Line: {
        painter.setPen(QPen(QColor::fromRgba(c.pen), c.penWidth * k, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(c.x1 * k, c.y1 * k), QPointF(c.x2 * k, c.y2 * k));
        break;
      }
      case DrawKind::Image: {
        const QRectF box(QPointF(c.x1 * k, c.y1 * k), QPointF(c.x2 * k, c.y2 * k));
        painter.drawImage(box, cache.Image(c.ref));
        break;
      }
    }
  }
  painter.restore();
}

}  // namespace r01::report
