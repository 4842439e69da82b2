/*
 * Collects the drawing commands of one laid-out band in call order, which is also their stacking
 * order. BeginItem stores a source id and an anchor in the layout, and stage() copies both into
 * each command appended afterwards, so it has to run before an item's Add calls. The Add methods
 * narrow millimetre doubles to floats and set the fields they have values for, leaving the rest at
 * the struct defaults.
 */
#include "platform/report/BandLayout_p.h"

namespace r01::report {

void BandLayout::BeginItem(quint16 source, int anchor) {
  source_ = source;
  anchor_ = anchor;
}

StagedCommand& BandLayout::stage(DrawKind kind) {
  // Appending may reallocate the vector, so the returned reference holds only until the next
  // command is staged.
  StagedCommand& s = commands.emplace_back();
  s.cmd.kind = kind;
  s.cmd.source = source_;
  s.anchor = anchor_;
  return s;
}

void BandLayout::AddText(quint16 font, QRgb color, double x, double baseline, double right, double top,
                         const QString& text) {
  StagedCommand& s = stage(DrawKind::Text);
  s.cmd.font = font;
  s.cmd.pen = color;
  s.cmd.x1 = static_cast<float>(x);
  s.cmd.y1 = static_cast<float>(baseline);
  s.cmd.x2 = static_cast<float>(right);
  s.cmd.y2 = static_cast<float>(top);
  s.text = text;
}

void BandLayout::AddLate(const TppText* item, const QRectF& box) {
  StagedCommand& s = stage(DrawKind::Text);
  s.late = item;
  s.box = box;
  // With no text yet there is no baseline, so y1 holds the box top as the command's vertical
  // position.
  s.cmd.y1 = static_cast<float>(box.top());
}

void BandLayout::AddRect(const QRectF& box, QRgb pen, double penWidth, QRgb brush) {
  StagedCommand& s = stage(DrawKind::Rect);
  s.cmd.pen = pen;
  s.cmd.brush = brush;
  s.cmd.penWidth = static_cast<float>(penWidth);
  s.cmd.x1 = static_cast<float>(box.left());
  s.cmd.y1 = static_cast<float>(box.top());
  s.cmd.x2 = static_cast<float>(box.right());
  s.cmd.y2 = static_cast<float>(box.bottom());
}

void BandLayout::AddLine(QPointF from, QPointF to, QRgb pen, double width) {
  StagedCommand& s = stage(DrawKind::Line);
  s.cmd.pen = pen;
  s.cmd.penWidth = static_cast<float>(width);
  s.cmd.x1 = static_cast<float>(from.x());
  s.cmd.y1 = static_cast<float>(from.y());
  s.cmd.x2 = static_cast<float>(to.x());
  s.cmd.y2 = static_cast<float>(to.y());
}

void BandLayout::AddImage(const QRectF& box, quint32 image) {
  StagedCommand& s = stage(DrawKind::Image);
  s.cmd.ref = image;
  s.cmd.x1 = static_cast<float>(box.left());
  s.cmd.y1 = static_cast<float>(box.top());
  s.cmd.x2 = static_cast<float>(box.right());
  s.cmd.y2 = static_cast<float>(box.bottom());
}

}  // namespace r01::report
