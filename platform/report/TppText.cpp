/*
 * Turns a text item into staged drawing commands: a background rectangle, then either a late
 * entry, whose text is settled at placement, or finished lines. Draw sends wrapped text through
 * StageLines, which stacks the lines, and unwrapped text straight to StageLine, which cuts or
 * shrinks a line, aligns it and records it with its font interned in the page cache.
 */
#include "platform/report/TppText.h"

#include "platform/report/BandLayout_p.h"
#include "platform/report/LayoutContext_p.h"
#include "platform/report/PageCache.h"
#include "platform/report/TextMeasure_p.h"

#include <algorithm>
#include <cmath>

namespace r01::report {

namespace {
constexpr double kEps = 1e-6;
}

void TppText::Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) {
  // Staged ahead of the late branch, so a late item gets its background too.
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
  const FontStyle* font = &Font;
  FontStyle shrunk;
  double width = m.Width(Font, shown);
  double baseline = top + m.Ascent(Font);
  if (!AutoSize && CutsToBox() && width > box.width() + kCutTolerance) {
    if (IsNumber()) {
      shrunk = Font;
      width = shrinkToFit(m, line, box.width(), shrunk, width);
      font = &shrunk;
      // Only the top follows the smaller ascent; the baseline stays where the design font put it.
      top = baseline - m.Ascent(shrunk);
    } else {
      shown = m.Cut(Font, line, box.width());
      // Not even one character fits, so nothing is staged.
      if (shown.isEmpty()) return;
      width = m.Width(Font, shown);
    }
  }
  double x = box.left();
  if (Alignment == TextAlign::Right)
    x = box.right() - width;
  else if (Alignment == TextAlign::Center)
    x = box.left() + (box.width() - width) / 2;
  out.AddText(ctx.cache.InternFont(*font), TextColor.rgba(), x, baseline, x + width, top, shown);
}

double TppText::shrinkToFit(TextMeasure& m, const QString& line, double room, FontStyle& font, double width) {
  // Sizes in tenths of a point, so that numbers of about one width share a
  // font. Widths scale with the size (no hinting at the reference
  // resolution): the first guess nearly always fits; smaller steps follow
  // when rounding has left it a hair too wide.
  const int smallest = static_cast<int>(std::ceil(kMinNumberSize * 10 - kEps));
  const int designed = static_cast<int>(std::floor(font.size * 10 + kEps));
  if (designed <= smallest) return width;
  // A 10 pt number 25 mm wide in 20 mm of room starts at floor(100 * 20 / 25) = 80 tenths, so 8
  // pt. The early return above keeps designed - 1 from falling below smallest, as clamp requires.
  int tenths = std::clamp(static_cast<int>(std::floor(font.size * 10 * room / width)), smallest, designed - 1);
  for (;; --tenths) {
    font.size = tenths / 10.0;
    width = m.Width(font, line);
    if (width <= room + kEps || tenths <= smallest) return width;
  }
}

void TppText::StageLines(LayoutContext& ctx, const QRectF& box, const std::vector<QString>& lines,
                         BandLayout& out) const {
  const double lineHeight = ctx.measure.LineHeight(Font);
  double top = box.top();
  for (size_t i = 0; i < lines.size(); ++i, top += lineHeight) {
    // The tolerance keeps a line whose bottom meets the box's bottom but for rounding.
    if (i > 0 && top + lineHeight > box.bottom() + kEps) break;
    StageLine(ctx, box, top, lines[i], out);
  }
}

}  // namespace r01::report
