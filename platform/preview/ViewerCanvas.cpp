/*
 * Draws one report page into a pixmap and copies that pixmap in paint events. Show and
 * SetPageColor only record what to draw and drop a stale pixmap; the next paint event renders it
 * anew. A null pixmap marks the page as stale.
 */
#include "platform/preview/ViewerCanvas_p.h"

#include "platform/report/TppReport.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <exception>

namespace r01::preview {

ViewerCanvas::ViewerCanvas(QWidget* parent) : QWidget(parent) {}

void ViewerCanvas::Show(const report::TppReport* report, int index, double scale, int margin, QSizeF pageMm) {
  // Millimetres to pixels at 96 dpi: 210 mm at scale 1 is 793.7, rounded to 794. The floor of 1
  // keeps the pixmap from having no pixels.
  const QSize px(std::max(1, static_cast<int>(std::lround(pageMm.width() / 25.4 * 96.0 * scale))),
                 std::max(1, static_cast<int>(std::lround(pageMm.height() / 25.4 * 96.0 * scale))));
  // The margin is not compared, as it only moves the pixmap. New contents under the same index
  // need Invalidate.
  if (report != report_ || index != index_ || scale != scale_ || px != pagePx_) Invalidate();
  report_ = report;
  index_ = index;
  scale_ = scale;
  margin_ = margin;
  pagePx_ = px;
  resize(px.width() + 2 * margin, px.height() + 2 * margin);
  update();
}

void ViewerCanvas::SetPageColor(const QColor& color) {
  pageColor_ = color;
  Invalidate();
  update();
}

void ViewerCanvas::Invalidate() { page_ = QPixmap(); }

void ViewerCanvas::renderPage() {
  const qreal dpr = devicePixelRatioF();
  QPixmap pixmap(
      QSize(static_cast<int>(std::ceil(pagePx_.width() * dpr)), static_cast<int>(std::ceil(pagePx_.height() * dpr))));
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(pageColor_);
  if (report_ && index_ >= 0 && index_ < report_->PageCount()) {
    QPainter painter(&pixmap);
    try {
      // The pixmap's logical dpi may differ from the 96 the scale assumes.
      report_->PaintPage(painter, index_, scale_ * 96.0 / pixmap.logicalDpiX());
    } catch (const std::exception& e) {
      // The page shows blank; the viewer keeps working.
      qWarning("Page %d could not be painted: %s", index_ + 1, e.what());
    }
  }
  // Kept even after a failed paint, so later paint events do not retry the page.
  page_ = pixmap;
}

void ViewerCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().color(backgroundRole()));
  if (pagePx_.isEmpty()) return;
  if (page_.isNull()) renderPage();
  painter.drawPixmap(margin_, margin_, page_);
  painter.setPen(QColor(0, 0, 0));
  // The frame lies just outside the page: at margin 30 its left line is at x = 29.
  painter.drawRect(QRect(QPoint(margin_ - 1, margin_ - 1), pagePx_ + QSize(1, 1)));
}

}  // namespace r01::preview
