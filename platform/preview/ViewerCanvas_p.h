#pragma once
// The surface inside the viewer's scroll box: the background with the page
// in view drawn at the viewer's scale, DeadSpace pixels from each edge. The
// page is painted into a pixmap once per page and scale; paint events only
// copy it, so scrolling costs a blit.

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace r01::report {
class TppReport;
}

namespace r01::preview {

/// The widget a viewer's scroll box scrolls.
class ViewerCanvas : public QWidget {
 public:
  /// An empty canvas.
  explicit ViewerCanvas(QWidget* parent = nullptr);

  /// Shows page index (from 0; -1 for none) of report at scale, with margin
  /// pixels around it; resizes the canvas to page plus margins.
  void Show(const report::TppReport* report, int index, double scale, int margin, QSizeF pageMm);
  /// Sets the page colour (repaints).
  void SetPageColor(const QColor& color);
  /// Drops the painted page, so the next paint draws it anew.
  void Invalidate();
  /// The size of the page at the current scale, in pixels.
  QSize PageSizePx() const { return pagePx_; }

 protected:
  /// Background, page and the page's drawing.
  void paintEvent(QPaintEvent* event) override;

 private:
  void renderPage();

  const report::TppReport* report_ = nullptr;
  int index_ = -1;
  double scale_ = 1.0;
  int margin_ = 0;
  QSize pagePx_;
  QColor pageColor_ = Qt::white;
  QPixmap page_;  // the page painted at scale_; null when stale
};

}  // namespace r01::preview
