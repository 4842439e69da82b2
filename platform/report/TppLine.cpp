/*
 * Turns a line item into one stroke along the chosen edge of its box, or into nothing when it has
 * no thickness or is fully transparent.
 */
#include "platform/report/TppLine_p.h"

#include "platform/report/BandLayout_p.h"
#include "platform/report/ReportTypes.h"

namespace r01::report {

void TppLine::Draw(LayoutContext&, const QRectF& box, BandLayout& out) {
  if (Weight <= 0 || Color.alpha() == 0) return;
  const double w = Weight * kMmPerPoint;
  // The coordinates are the stroke's middle, so it moves inwards by half its thickness: 2 mm thick
  // at a top of 10, it runs at 11 and covers 10 to 12.
  const double half = w / 2;
  switch (Position) {
    case LinePosition::Top:
      out.AddLine({box.left(), box.top() + half}, {box.right(), box.top() + half}, Color.rgba(), w);
      break;
    case LinePosition::Bottom:
      out.AddLine({box.left(), box.bottom() - half}, {box.right(), box.bottom() - half}, Color.rgba(), w);
      break;
    case LinePosition::Left:
      out.AddLine({box.left() + half, box.top()}, {box.left() + half, box.bottom()}, Color.rgba(), w);
      break;
    case LinePosition::Right:
      out.AddLine({box.right() - half, box.top()}, {box.right() - half, box.bottom()}, Color.rgba(), w);
      break;
  }
}

}  // namespace r01::report
