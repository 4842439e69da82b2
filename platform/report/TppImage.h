#pragma once
// A picture in a box. Stretched, it is scaled to the box (keeping its
// aspect ratio when MaintainAspectRatio, so it touches two opposite sides);
// otherwise it keeps its own size (from its resolution, 96 dpi when it has
// none) and whatever falls outside the box is cut off. Centered places it
// in the middle of the box, else at its top-left corner. The picture is
// handed to the devices as is: they scale it, never re-rasterise it.

#include "platform/report/TppPrintable.h"

#include <QImage>

namespace r01::report {

/// An image item.
class TppImage : public TppPrintable {
 public:
  /// An item named name of band (the band owns it).
  using TppPrintable::TppPrintable;
  /// The class name, for messages.
  QString TypeName() const override { return QStringLiteral("TppImage"); }

  bool Center = true;               ///< centred in the box
  bool Stretch = true;              ///< scaled to the box
  bool MaintainAspectRatio = true;  ///< scaling keeps the width-to-height ratio

  /// Sets the picture (a null image clears it).
  void SetPicture(const QImage& image) { picture_ = image; }
  /// The picture (null when none).
  const QImage& Picture() const { return picture_; }

  /// Where the picture goes inside box, in the same units as box.
  QRectF Target(const QRectF& box) const;
  /// Stages the picture (nothing when there is none).
  void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) override;

 private:
  QImage picture_;
  QImage cropped_;
  qint64 croppedFrom_ = 0;
  QRect croppedRect_;
};

}  // namespace r01::report
