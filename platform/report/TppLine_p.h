#pragma once
// A straight line along one edge of its box, Weight points thick, its
// stroke inside the box: Top and Bottom lines run across the box's width,
// Left and Right lines down its height.

#include "platform/report/TppPrintable.h"

#include <QColor>

namespace r01::report {

/// The edge of its box a line is drawn along.
enum class LinePosition { Top, Bottom, Left, Right };

/// A horizontal or vertical line.
class TppLine : public TppPrintable {
 public:
  /// An item named name of band (the band owns it).
  using TppPrintable::TppPrintable;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppLine"); }

  LinePosition Position = LinePosition::Top;  ///< the edge it follows
  double Weight = 0.75;                       ///< thickness in points
  QColor Color = Qt::black;                   ///< colour

  /// Stages the line.
  void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) override;
};

}  // namespace r01::report
