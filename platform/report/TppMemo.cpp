/*
 * Measures and draws wrapped text. Both steps wrap the same text with the same font and mode, so
 * the measured height suits the drawn lines as long as the box is Width wide.
 */
#include "platform/report/TppMemo_p.h"

#include "platform/report/BandLayout_p.h"
#include "platform/report/LayoutContext_p.h"
#include "platform/report/TextMeasure_p.h"

#include <algorithm>

namespace r01::report {

QString TppMemo::Text(const LayoutContext&) const { return Lines; }

double TppMemo::MeasureHeight(LayoutContext& ctx) {
  if (!Stretch) return Height;
  const auto& lines = ctx.measure.Wrap(Font, Text(ctx), Width, Wrap);
  // Three lines of 5 mm turn a 12 mm design height into 15; one line leaves it at 12.
  return std::max(Height, static_cast<double>(lines.size()) * ctx.measure.LineHeight(Font));
}

void TppMemo::Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) {
  if (!Transparent && Color.alpha() > 0) out.AddRect(box, 0, 0, Color.rgba());
  StageLines(ctx, box, ctx.measure.Wrap(Font, Text(ctx), box.width(), Wrap), out);
}

}  // namespace r01::report
