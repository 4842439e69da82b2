#pragma once
// One drawing command of a cached page. Coordinates are millimetres from
// the page's top-left corner; texts, fonts, images and the names of the
// items that drew each command live in the PageCache's tables.

#include <QRgb>
#include <QtGlobal>

namespace r01::report {

/// What a command draws.
enum class DrawKind : quint8 {
  Text,   ///< one line of text
  Rect,   ///< a rectangle, filled and/or stroked inside its box
  Line,   ///< a straight line, stroked along its centre line
  Image,  ///< a picture scaled into a box
};

/// A drawing command. Meaning of the coordinates by kind:
/// Text: x1 = left of the run, y1 = baseline, x2 = right end of the run,
/// y2 = top of the line box. Rect and Image: x1, y1 = top-left corner,
/// x2, y2 = bottom-right corner. Line: (x1, y1) to (x2, y2).
struct DrawCommand {
  DrawKind kind = DrawKind::Rect;  ///< what is drawn
  quint16 font = 0;                ///< Text: id in the font table
  quint16 source = 0;              ///< id of the name of the item that drew it
  quint32 ref = 0;                 ///< Text: id in the text table; Image: id in the image table
  QRgb pen = 0;                    ///< Text: its colour; Rect, Line: stroke colour (alpha 0: none)
  QRgb brush = 0;                  ///< Rect: fill colour (alpha 0: none)
  float penWidth = 0;              ///< Rect, Line: stroke width in mm
  float x1 = 0;                    ///< see above
  float y1 = 0;                    ///< see above
  float x2 = 0;                    ///< see above
  float y2 = 0;                    ///< see above
};

}  // namespace r01::report
