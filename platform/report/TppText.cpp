#include "TppText.h"

#include "BandLayout.h"
#include "LayoutContext.h"
#include "PageCache.h"
#include "TextMeasure.h"

namespace r01::report {

namespace {
constexpr double kEps = 1e-6;
}

void TppText::Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) {
  if (!Transparent && Color.alpha() > 0) out.AddRect(box, 0, 0, Color.rgba());
  if (Late()) {
    out.AddLate(this, box);
    return;
  }
  const QString text = Text(ctx);
  if (WordWrap)
    StageLines(ctx, box, ctx.measure.Wrap(Font, text, box.width(), WrapMode::Words), out);
  else
    StageLine(ctx, box, box.top(), text, out);
}

void TppText::StageLine(LayoutContext& ctx, const QRectF& box, double top, const QString& line, BandLayout& out) const {
  if (line.isEmpty()) return;
  TextMeasure& m = ctx.measure;
  QString shown = line;
  double width = m.Width(Font, shown);
  if (!AutoSize && CutsToBox() && width > box.width() + kCutTolerance) {
    shown = m.Cut(Font, line, box.width());
    if (shown.isEmpty()) return;
    width = m.Width(Font, shown);
  }
  double x = box.left();
  if (Alignment == TextAlign::Right)
    x = box.right() - width;
  else if (Alignment == TextAlign::Center)
    x = box.left() + (box.width() - width) / 2;
  out.AddText(ctx.cache.InternFont(Font), TextColor.rgba(), x, top + m.Ascent(Font), x + width, top, shown);
}

void TppText::StageLines(LayoutContext& ctx, const QRectF& box, const std::vector<QString>& lines,
                         BandLayout& out) const {
  const double lineHeight = ctx.measure.LineHeight(Font);
  double top = box.top();
  for (size_t i = 0; i < lines.size(); ++i, top += lineHeight) {
    if (i > 0 && top + lineHeight > box.bottom() + kEps) break;
    StageLine(ctx, box, top, lines[i], out);
  }
}

}  // namespace r01::report
