/*
 * Stages a rectangle as one fill-and-border command, or nothing when neither would show.
 */
#include "platform/report/TppShape_p.h"

#include "platform/report/BandLayout_p.h"
#include "platform/report/ReportTypes.h"

namespace r01::report {

void TppShape::Draw(LayoutContext&, const QRectF& box, BandLayout& out) {
  const bool border = PenWidth > 0 && Pen.alpha() > 0;
  if (!border && Brush.alpha() == 0) return;
  // Without a border, colour and width both go out as 0.
  out.AddRect(box, border ? Pen.rgba() : 0, border ? PenWidth * kMmPerPoint : 0, Brush.rgba());
}

}  // namespace r01::report
