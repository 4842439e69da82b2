#pragma once
// A text of several lines that wraps inside its width and, when it
// stretches, grows downwards to show every line; its band grows with it.
// Lines are one LineHeight of the font apart, the first starting at the top
// of the box. A memo never prints shorter than its design height.

#include "platform/report/TppText.h"

namespace r01::report {

/// A memo: a wrapped, stretching text.
class TppMemo : public TppText {
 public:
  /// An item named name of band (the band owns it).
  using TppText::TppText;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppMemo"); }

  QString Lines;                    ///< the text (line ends break lines)
  WrapMode Wrap = WrapMode::Words;  ///< where lines may break
  bool Stretch = true;              ///< grows to show every line

  /// The memo's text for the current row.
  QString Text(const LayoutContext& ctx) const override;
  /// Design height, or the height of all its lines when taller and stretching.
  double MeasureHeight(LayoutContext& ctx) override;
  /// Stages the wrapped lines that fit the box.
  void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) override;
};

}  // namespace r01::report
