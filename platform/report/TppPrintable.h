#pragma once
// Base of the items a band prints. An item has a box in millimetres
// relative to its band's top-left corner; items stack in the order they were
// added to the band (later ones paint over earlier ones).

#include "platform/report/TppComponent.h"

#include <QRectF>

namespace r01::report {

class BandLayout;
class TppBand;
class TppSubReport;
struct LayoutContext;

/// A printable item of a band.
class TppPrintable : public TppComponent {
 public:
  /// An item of band (the band owns it).
  TppPrintable(TppBand& band, QString name);

  /// The band the item belongs to.
  TppBand& Band() const { return band_; }

  double Left = 0;    ///< mm from the band's left edge
  double Top = 0;     ///< mm from the band's top edge
  double Width = 0;   ///< mm
  double Height = 0;  ///< mm, as designed (stretching items may print taller)

  /// An item added earlier to the same band whose growth moves this one
  /// down (by as much as that item ends below its designed bottom).
  TppPrintable* ShiftRelativeTo = nullptr;
  /// Grows with the band: the item prints as much taller as the band grew
  /// (rules and frames of a column grid).
  bool StretchWithParent = false;

  /// Sets Left, Top, Width and Height at once.
  void SetBounds(double left, double top, double width, double height);

  /// The height the item needs for the current row (its design height
  /// unless it stretches).
  virtual double MeasureHeight(LayoutContext& ctx);
  /// Stages the item's drawing into out, inside box (relative to the band,
  /// already moved and stretched).
  virtual void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) = 0;
  /// The item as a sub-report, or nullptr (the engine asks this of every
  /// item of every band it lays out).
  virtual TppSubReport* AsSubReport() { return nullptr; }

  /// "ppLabel3 (TppLabel) in ppHeaderBand1", for messages.
  QString Where() const;

 private:
  TppBand& band_;
};

}  // namespace r01::report
