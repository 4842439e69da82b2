/*
 * Paints the button glyphs as vector shapes and keeps the finished icons by kind. Icon looks in a
 * static hash first; on a miss it has render draw the glyph twice, in dark blue for the normal
 * state and in grey for the disabled one, and stores the pair. Pixmaps need a running
 * QGuiApplication and the hash has no lock, so calls belong on the GUI thread.
 */
#include "platform/ui/Glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace r01::ui {

namespace {

// Draws kind in a 32 x 32 box with colour ink.
void draw(QPainter& p, Glyphs::Kind kind, const QColor& ink) {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor paper(255, 255, 255);
  QPen pen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  // A filled arrowhead with its tip at mid-height. The direction follows from the order of the
  // arguments: (9, 23) points left, (23, 9) points right.
  auto triangle = [&](double tipX, double baseX) {
    QPainterPath path;
    path.moveTo(tipX, 16);
    path.lineTo(baseX, 7);
    path.lineTo(baseX, 25);
    path.closeSubpath();
    p.fillPath(path, ink);
  };
  switch (kind) {
    case Glyphs::Kind::Close: {
      p.setBrush(paper);
      p.drawRect(QRectF(6, 4, 14, 24));              // the door
      p.drawLine(QPointF(16, 16), QPointF(28, 16));  // the arrow out
      p.drawLine(QPointF(24, 12), QPointF(28, 16));
      p.drawLine(QPointF(24, 20), QPointF(28, 16));
      break;
    }
    case Glyphs::Kind::Print: {
      // The painting order makes the overlaps: the body covers the lower edge of the paper going
      // in, and the sheet coming out covers the body.
      p.setBrush(paper);
      p.drawRect(QRectF(9, 3, 14, 9));  // paper going in
      p.setBrush(ink.lighter(170));
      p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);  // the body
      p.setBrush(paper);
      p.drawRect(QRectF(9, 19, 14, 10));  // the sheet out
      p.drawLine(QPointF(12, 23), QPointF(20, 23));
      p.drawLine(QPointF(12, 26), QPointF(18, 26));
      break;
    }
    case Glyphs::Kind::Preview: {
      p.setBrush(paper);
      p.drawRect(QRectF(4, 3, 17, 23));  // the page
      p.drawLine(QPointF(7, 9), QPointF(17, 9));
      p.drawLine(QPointF(7, 13), QPointF(14, 13));
      // A white brush left set would fill the lens and hide the corner of the page under it.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 2.5));
      p.drawEllipse(QPointF(19, 18), 6, 6);  // the lens
      p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(23.5, 22.5), QPointF(29, 28));
      break;
    }
    case Glyphs::Kind::FirstPage:
      p.fillRect(QRectF(6, 7, 3, 18), ink);
      triangle(10, 24);
      break;
    case Glyphs::Kind::PriorPage: triangle(9, 23); break;
    case Glyphs::Kind::NextPage: triangle(23, 9); break;
    case Glyphs::Kind::LastPage:
      triangle(22, 8);
      p.fillRect(QRectF(23, 7, 3, 18), ink);
      break;
  }
}

QPixmap render(Glyphs::Kind kind, const QColor& ink) {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Maps the 32-unit box onto the 64-pixel pixmap: unit 16 lands on pixel 32.
  p.scale(2, 2);
  draw(p, kind, ink);
  return pixmap;
}

}  // namespace

QIcon Glyphs::Icon(Kind kind) {
  static QHash<int, QIcon> icons;
  const int key = static_cast<int>(kind);
  auto it = icons.constFind(key);
  if (it != icons.constEnd()) return *it;
  QIcon icon;
  icon.addPixmap(render(kind, QColor(0, 0, 128)), QIcon::Normal);
  icon.addPixmap(render(kind, QColor(160, 160, 160)), QIcon::Disabled);
  icons.insert(key, icon);
  return icon;
}

}  // namespace r01::ui
