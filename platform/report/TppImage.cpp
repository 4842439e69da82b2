/*
 * Works out where a picture lands relative to its box and stages only the part inside it. Target
 * gives the full rectangle, which may reach beyond the box; Draw clips it and passes on either the
 * whole picture or a cropped copy. The crop is kept between calls and renewed only when the
 * picture or the cut changes.
 */
#include "platform/report/TppImage.h"

#include "platform/report/BandLayout_p.h"
#include "platform/report/LayoutContext_p.h"
#include "platform/report/PageCache.h"

#include <algorithm>

namespace r01::report {

namespace {

QSizeF naturalSizeMm(const QImage& image) {
  // With no resolution stored, 96 pixels count as 25.4 mm.
  const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
  const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
  return {image.width() / dpmX * 1000.0, image.height() / dpmY * 1000.0};
}

}  // namespace

QRectF TppImage::Target(const QRectF& box) const {
  if (picture_.isNull()) return {};
  QSizeF size = naturalSizeMm(picture_);
  if (Stretch) {
    if (MaintainAspectRatio)
      size.scale(box.size(), Qt::KeepAspectRatio);
    else
      size = box.size();
  }
  QPointF topLeft = box.topLeft();
  // The offset is negative when the picture is larger than the box, so it overflows equally on
  // both sides.
  if (Center) topLeft += QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
  return {topLeft, size};
}

void TppImage::Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) {
  if (picture_.isNull() || box.isEmpty()) return;
  const QRectF target = Target(box);
  const QRectF shown = target.intersected(box);
  if (shown.isEmpty()) return;
  if (shown == target) {
    out.AddImage(target, ctx.cache.InternImage(picture_));
    return;
  }
  // The picture overflows its box: keep the pixels that fall inside. The
  // crop is remembered so that the same part is stored once per report.
  const double sx = picture_.width() / target.width(), sy = picture_.height() / target.height();
  // Maps the visible millimetres back to pixels. A 200 pixel wide picture shown 100 mm wide and
  // centred in a 50 mm box starts at -25 mm, so pixels 50 to 149 remain. Rounding goes outwards
  // and can pass the picture's edge, hence the last intersection.
  const QRect pixels = QRectF((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy,
                              shown.width() * sx, shown.height() * sy)
                           .toAlignedRect()
                           .intersected(picture_.rect());
  if (pixels.isEmpty()) return;
  // SetPicture leaves the old crop in place; the changed cache key is what makes it stale here.
  if (croppedFrom_ != picture_.cacheKey() || croppedRect_ != pixels) {
    cropped_ = picture_.copy(pixels);
    croppedFrom_ = picture_.cacheKey();
    croppedRect_ = pixels;
  }
  out.AddImage(shown, ctx.cache.InternImage(cropped_));
}

}  // namespace r01::report
