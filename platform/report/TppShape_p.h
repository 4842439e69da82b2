#pragma once
// A rectangle: filled with Brush and framed by a border of PenWidth points
// drawn inside its box. A transparent Brush leaves the inside unpainted; a
// transparent Pen or a zero PenWidth leaves out the border.

#include "platform/report/TppPrintable.h"

#include <QColor>

namespace r01::report {

/// A rectangle shape.
class TppShape : public TppPrintable {
 public:
  /// An item named name of band (the band owns it).
  using TppPrintable::TppPrintable;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppShape"); }

  QColor Brush = Qt::white;  ///< fill; Qt::transparent for none
  QColor Pen = Qt::black;    ///< border colour; Qt::transparent for none
  double PenWidth = 0.75;    ///< border width in points

  /// Stages the rectangle.
  void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) override;
};

}  // namespace r01::report
