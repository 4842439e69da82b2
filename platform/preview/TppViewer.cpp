#include "platform/preview/TppViewer.h"

#include "platform/preview/ReportPrinting.h"
#include "platform/preview/ViewerCanvas_p.h"
#include "platform/report/TppReport.h"
#include "platform/ui/Dispatcher.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace r01::preview {

TppViewer::TppViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scrollBox_ = new QScrollArea(this);
  scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
  scrollBox_->setFrameShape(QFrame::NoFrame);
  scrollBox_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scrollBox_->setWidgetResizable(false);
  scrollBox_->setBackgroundRole(QPalette::Dark);
  scrollBox_->setFocusPolicy(Qt::NoFocus);  // the keys stay with the window's controls
  scrollBox_->viewport()->installEventFilter(this);
  scrollBox_->verticalScrollBar()->installEventFilter(this);
  canvas_ = new ViewerCanvas;
  canvas_->setBackgroundRole(QPalette::Dark);
  scrollBox_->setWidget(canvas_);
  scrollBox_->verticalScrollBar()->setSingleStep(16);
  scrollBox_->horizontalScrollBar()->setSingleStep(16);
  layout->addWidget(scrollBox_);
  applyZoom();
}

TppViewer::~TppViewer() {
  if (report_ && report_->Observer() == this) report_->AttachObserver(nullptr);
}

void TppViewer::SetReport(report::TppReport* report) {
  if (report_ == report) return;
  if (report_ && report_->Observer() == this) report_->AttachObserver(nullptr);
  report_ = report ? &report->Root() : nullptr;
  if (report_) report_->AttachObserver(this);
  PagesChanged();
}

int TppViewer::PageCount() const { return report_ && report_->PagesReady() ? report_->PageCount() : 0; }

void TppViewer::PagesChanged() {
  // New pages start at the first (reported even when page 1 was in view:
  // it is another page now); none leave the viewer on page 0.
  canvas_->Invalidate();
  const int first = PageCount() > 0 ? 1 : 0;
  showPage(first, first > 0);
}

void TppViewer::StatusChanged(const QString& message) {
  status_ = message;
  if (OnStatusChange) OnStatusChange(this);
  // Keeps the status line and the window painted while pages are made;
  // input waits, so nothing can close the window under the generation.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TppViewer::FirstPage() { GotoPage(1); }
void TppViewer::PriorPage() { GotoPage(pageNo_ - 1); }
void TppViewer::NextPage() { GotoPage(pageNo_ + 1); }
void TppViewer::LastPage() { GotoPage(PageCount()); }

void TppViewer::GotoPage(int pageNo) {
  const int count = PageCount();
  if (count == 0) return;
  const int target = std::clamp(pageNo, 1, count);
  showPage(target, target != pageNo);
}

void TppViewer::NextPageFromTop() {
  NextPage();
  scrollBox_->verticalScrollBar()->setValue(0);
}

void TppViewer::PriorPageFromBottom() {
  PriorPage();
  QScrollBar* vertical = scrollBox_->verticalScrollBar();
  vertical->setValue(vertical->maximum());
}

void TppViewer::showPage(int pageNo, bool clamped) {
  // A clamped request is reported too, so whoever asked sees the page shown.
  const bool changed = pageNo != pageNo_ || clamped;
  if (pageNo != pageNo_) wheelPastEdge_ = 0;
  pageNo_ = pageNo;
  applyZoom();
  if (changed && OnPageChange) OnPageChange(this);
}

QSizeF TppViewer::pageSizeMm() const {
  if (report_ && PageCount() > 0 && !report_->Pages().PageSize().isEmpty()) return report_->Pages().PageSize();
  if (report_) return {report_->PageSettings.PageWidth(), report_->PageSettings.PageHeight()};
  return {210, 297};
}

void TppViewer::SetZoomSetting(ZoomSetting setting) {
  zoom_ = setting;
  applyZoom();
}

void TppViewer::SetZoomPercentage(int percent) {
  zoomPercentage_ = std::clamp(percent, 1, 1000);
  zoom_ = ZoomSetting::Percentage;
  applyZoom();
}

void TppViewer::applyZoom() {
  const QSizeF mm = pageSizeMm();
  const double realW = mm.width() / 25.4 * 96.0;  // page at 100 %, in pixels
  const double realH = mm.height() / 25.4 * 96.0;
  const QSize box = scrollBox_->size();
  const int scrollBar = scrollBox_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  switch (zoom_) {
    case ZoomSetting::PageWidth:
      // The vertical scroll bar is there whenever the page is taller than the box.
      scale_ = std::max(1, box.width() - scrollBar - 2 * deadSpace_) / realW;
      break;
    case ZoomSetting::WholePage:
      scale_ = std::min(std::max(1, box.width() - 2 * deadSpace_) / realW,
                        std::max(1, box.height() - 2 * deadSpace_) / realH);
      break;
    case ZoomSetting::Percentage: scale_ = zoomPercentage_ / 100.0; break;
  }
  scale_ = std::max(scale_, 0.01);
  canvas_->Show(report_, pageNo_ - 1, scale_, deadSpace_, mm);
}

void TppViewer::SetDeadSpace(int pixels) {
  deadSpace_ = std::max(0, pixels);
  applyZoom();
}

void TppViewer::SetPageColor(const QColor& color) {
  pageColor_ = color;
  canvas_->SetPageColor(color);
}

QColor TppViewer::BackgroundColor() const { return canvas_->palette().color(QPalette::Dark); }

void TppViewer::SetBackgroundColor(const QColor& color) {
  for (QWidget* w : {static_cast<QWidget*>(canvas_), scrollBox_->viewport()}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Dark, color);
    w->setPalette(p);
  }
  scrollBox_->viewport()->setBackgroundRole(QPalette::Dark);
  scrollBox_->viewport()->setAutoFillBackground(true);
  canvas_->update();
}

void TppViewer::Print() {
  if (!report_) return;
  if (!report_->PagesReady() && !report_->Generate()) return;
  if (report::PrinterRoad* road = report_->InstalledPrinterRoad())
    road->Print(*report_, true, this);  // the road the report's owner set up, with its file types
  else
    ReportPrinting::PrintWithDialog(report_->Pages(), report_->DocumentName, window());
}

bool TppViewer::eventFilter(QObject* watched, QEvent* event) {
  // A press or a wheel on the page reaches the viewport too: the page passes
  // it on.
  if (watched == scrollBox_->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    ui::Dispatcher::Fire(OnClick, this);
  if ((watched == scrollBox_->viewport() || watched == scrollBox_->verticalScrollBar()) &&
      event->type() == QEvent::Wheel)
    return wheelAtEdge(static_cast<QWheelEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool TppViewer::wheelAtEdge(QWheelEvent* event) {
  // The scroll box gives a wheel that leans sideways to its horizontal bar.
  const QPoint delta = event->angleDelta();
  if (std::abs(delta.y()) <= std::abs(delta.x())) return false;
  // A positive delta scrolls towards the top, as the scroll bar takes it.
  const bool down = delta.y() < 0;
  QScrollBar* vertical = scrollBox_->verticalScrollBar();
  const bool atEdge = down ? vertical->value() >= vertical->maximum() : vertical->value() <= vertical->minimum();
  if (!atEdge || (wheelPastEdge_ < 0) != down) wheelPastEdge_ = 0;
  if (!atEdge) return false;  // the scroll box scrolls within the page
  wheelPastEdge_ += delta.y();
  if (std::abs(wheelPastEdge_) >= QWheelEvent::DefaultDeltasPerStep) {
    wheelPastEdge_ = 0;
    const bool another = down ? pageNo_ < PageCount() : pageNo_ > 1;
    if (another) ui::Dispatcher::Run([this, down] { down ? NextPageFromTop() : PriorPageFromBottom(); });
  }
  event->accept();
  return true;
}

void TppViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (zoom_ != ZoomSetting::Percentage) applyZoom();
}

}  // namespace r01::preview
