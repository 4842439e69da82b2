#pragma once
// Paints one cached page with a QPainter. Every device (viewer, printer,
// PDF, PNG) goes through here, so they all draw the same commands.
//
// Coordinates are turned into reference units (1200 dpi) and the painter
// is scaled to the device; fonts are sized so that, resolved at the
// device's resolution, they have their reference size. Glyph advances are
// thus those the layout measured, on every device. Text is drawn as text
// (selectable in a PDF); images are handed to the painter unscaled.

class QPainter;

namespace r01::report {

class PageCache;

/// Paints cached pages.
class PagePainter {
 public:
  /// Paints page (from 0) of cache from the painter's current origin; scale
  /// 1 gives the page's real size on the painter's device. Throws
  /// ReportError for a page that does not exist.
  static void Paint(QPainter& painter, const PageCache& cache, int page, double scale);
};

}  // namespace r01::report
