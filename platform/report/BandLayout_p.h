#pragma once
// A band laid out for one row: its actual height and the drawing commands
// of its items relative to the band's top-left corner, plus the content of
// its sub-reports. The engine places it on a page (or only adds up its
// height while measuring a kept-together block).

#include "platform/report/DrawCommand.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace r01::report {

class TppBand;
class TppSubReport;
class TppText;
struct SubReportContent;

/// One staged drawing command of a band.
struct StagedCommand {
  DrawCommand cmd;                ///< coordinates relative to the band; ref unused for Text
  QString text;                   ///< Text: the line
  const TppText* late = nullptr;  ///< an item whose text is known only on its page (system variables)
  QRectF box;                     ///< late: the item's box relative to the band
  int anchor = -1;                ///< index of the sub-report this command moves with, -1 for none
};

/// A band laid out for the current row.
class BandLayout {
 public:
  const TppBand* band = nullptr;             ///< the band laid out
  bool visible = false;                      ///< false when the band was hidden (nothing prints)
  double height = 0;                         ///< actual height in mm
  int row = 0;                               ///< the main pipeline's position when laid out (0: none)
  std::vector<StagedCommand> commands;       ///< in stacking order
  std::vector<SubReportContent> subReports;  ///< in declaration order

  /// Commands staged from now on come from the item with name id source and
  /// move with the sub-report anchor (-1: none).
  void BeginItem(quint16 source, int anchor);
  /// A line of text: left x, baseline, right end, top of its line box.
  void AddText(quint16 font, QRgb color, double x, double baseline, double right, double top, const QString& text);
  /// A text to be written when the band is placed on its page.
  void AddLate(const TppText* item, const QRectF& box);
  /// A rectangle: stroke (alpha 0: none) of width mm inside the box, fill (alpha 0: none).
  void AddRect(const QRectF& box, QRgb pen, double penWidth, QRgb brush);
  /// A line of width mm between two points.
  void AddLine(QPointF from, QPointF to, QRgb pen, double width);
  /// An image of the cache's table drawn into a box.
  void AddImage(const QRectF& box, quint32 image);
  /// True when anything would be drawn.
  bool HasDrawing() const { return !commands.empty() || !subReports.empty(); }

 private:
  StagedCommand& stage(DrawKind kind);
  quint16 source_ = 0;
  int anchor_ = -1;
};

/// The bands a sub-report printed for one parent band, stacked from its top.
struct SubReportContent {
  const TppSubReport* item = nullptr;  ///< the sub-report
  double top = 0;                      ///< actual top relative to the parent band
  double height = 0;                   ///< sum of the child bands' heights
  bool keepTogether = true;            ///< start on a new page rather than split, when it fits one
  size_t commandIndex = 0;             ///< how many of the parent's commands stack below it
  std::vector<BandLayout> bands;       ///< the child bands, in printing order
};

}  // namespace r01::report
