#pragma once
// Base of the items that print text: label, data text, sum, system
// variable and memos. A text item prints one line starting at the top of its
// box, aligned inside it. A line wider than the box is cut to the box's
// width (whole characters) when the item cuts to its box (data texts, sums,
// system variables, memos); a label prints its caption whole. Layouts were
// fitted to their texts at screen resolution, so a line is cut only when it
// overflows by more than one screen pixel (kCutTolerance). AutoSize: the box
// takes the text's width, keeping its left edge, centre or right edge by
// alignment. WordWrap: lines break at words inside the box; lines that
// would end below the box are not printed, the first always is.
//
// A number (a data text over a numeric field, a sum) is never cut: cutting
// it leaves a plausible wrong value. When it overflows its box by more than
// kCutTolerance it prints in a smaller font that fits the box (in steps of
// 0.1 pt, on the design font's baseline), down to kMinNumberSize; past that
// it prints whole at that size and runs out of the box on the side away from
// its alignment (a right-aligned number runs out to the left, a centred one
// on both sides).

#include "platform/report/ReportTypes.h"
#include "platform/report/TppPrintable.h"

#include <QColor>
#include <QString>

#include <vector>

namespace r01::report {

class TextMeasure;

/// A printable item that shows text.
class TppText : public TppPrintable {
 public:
  /// An item named name of band (the band owns it).
  using TppPrintable::TppPrintable;

  FontStyle Font;                         ///< the font
  TextAlign Alignment = TextAlign::Left;  ///< horizontal alignment in the box
  QColor TextColor = Qt::black;           ///< colour of the text
  bool Transparent = true;                ///< false paints the box with Color first
  QColor Color = Qt::white;               ///< background when not transparent
  bool WordWrap = false;                  ///< wraps at words inside the box
  bool AutoSize = false;                  ///< the box fits the text's width

  /// The text for the current row and page.
  virtual QString Text(const LayoutContext& ctx) const = 0;
  /// True when the text depends on the page it lands on (known only when placed).
  virtual bool Late() const { return false; }
  /// True when a line wider than the box is cut to it.
  virtual bool CutsToBox() const { return true; }
  /// True when the text is a number, which shrinks rather than being cut.
  virtual bool IsNumber() const { return false; }

  /// How far a line may overflow its box before it is cut: one pixel at 96 dpi, in mm.
  static constexpr double kCutTolerance = 25.4 / 96;
  /// The smallest size, in points, a number shrinks to (a font designed
  /// smaller never shrinks): the size printed reports stay legible at.
  static constexpr double kMinNumberSize = 6;

  /// Stages background and text.
  void Draw(LayoutContext& ctx, const QRectF& box, BandLayout& out) override;

  /// Stages one line of text whose line box starts at top, aligned in box and
  /// cut to its width when CutsToBox, shrunk when IsNumber (or sized to the
  /// text when AutoSize).
  void StageLine(LayoutContext& ctx, const QRectF& box, double top, const QString& line, BandLayout& out) const;
  /// Stages lines one under another from the top of box; lines ending below
  /// the box are dropped, except the first.
  void StageLines(LayoutContext& ctx, const QRectF& box, const std::vector<QString>& lines, BandLayout& out) const;

 private:
  // Lowers font's size until line, width wide in it, fits room (or the size
  // reaches kMinNumberSize); returns the line's width at the size chosen.
  static double shrinkToFit(TextMeasure& m, const QString& line, double room, FontStyle& font, double width);
};

}  // namespace r01::report
