#pragma once
// The page viewer: shows one page of a report's page cache at a time inside
// a scroll box, on a background with a margin (DeadSpace) around the page.
//
// Operations. Attaching a report (SetReport) makes the viewer the report's
// observer (report::ReportObserver), its screen device: when the report
// prints to the screen (PrintToDevices) the viewer takes the new pages,
// shows the first one and fires OnPageChange.
// Paging (FirstPage ... GotoPage) clamps to the pages there are — a page
// out of range shows the nearest one, and with no pages nothing moves — and
// fires OnPageChange when the page in view changes (and when a request was
// clamped, so the asker learns which page is shown). Scrolling on past an
// edge of the page turns it: NextPageFromTop and PriorPageFromBottom are the
// one road for that, taken by the window's Page Down/Up at an edge and by
// the mouse wheel. The wheel scrolls within the page as any scroll box
// does; once the page is at its bottom (top), a further notch down (up)
// turns to the next page from its top (the previous from its bottom). The
// wheel stops quietly on the first and the last page. Partial notches (fine
// wheels, touch pads) add up at an edge until they make a whole notch, so a
// light touch does not turn the page. Zoom is either a fit
// (page width, whole page; recomputed on every resize) or a percentage of
// the page's real size on a 96-dpi screen. Status holds the last progress
// message of the report; each new one fires OnStatusChange.
//
// Costs. The page in view is painted once per page and scale into a pixmap
// and blitted on scrolling; a page change or a new zoom repaints it once.
// OnPageChange and OnStatusChange are plain notify events called directly
// when code asks for a page, so an exception in a handler goes to that
// code; a page turned by the wheel, and OnClick, come from the user's mouse
// and run through ui::Dispatcher. The viewer takes no keyboard focus itself: a
// click on the page, its margin or a scroll bar leaves the focus where it
// was, and the window's own controls carry the keys that move the page.

#include "platform/report/ReportObserver.h"
#include "platform/report/ReportTypes.h"
#include "platform/ui/Events.h"

#include <QColor>
#include <QWidget>

class QScrollArea;
class QWheelEvent;

namespace r01::report {
class TppReport;
}

namespace r01::preview {

class ViewerCanvas;

/// How the viewer sizes the page.
enum class ZoomSetting {
  PageWidth,   ///< the page's width fills the scroll box (less the dead space)
  WholePage,   ///< the whole page fits in the scroll box
  Percentage,  ///< ZoomPercentage of the page's real size
};

/// The report page viewer widget; the observer of the report it shows.
class TppViewer : public QWidget, public report::ReportObserver {
 public:
  /// An empty viewer: page width, 100 %, dead space 30, white page on the
  /// palette's dark (button shadow) colour.
  explicit TppViewer(QWidget* parent = nullptr);
  /// Detaches from its report.
  ~TppViewer() override;

  /// The attached report, or nullptr.
  report::TppReport* Report() const { return report_; }
  /// Attaches report (nullptr detaches): the viewer becomes its observer,
  /// its screen device; pages the report already holds are shown from the
  /// first.
  void SetReport(report::TppReport* report);

  /// Shows the first page.
  void FirstPage();
  /// Shows the page before the current one (stays on the first).
  void PriorPage();
  /// Shows the page after the current one (stays on the last).
  void NextPage();
  /// Shows the last page.
  void LastPage();
  /// Shows page pageNo (from 1), clamped to the pages there are.
  void GotoPage(int pageNo);
  /// Scrolling on past the bottom of the page: shows the next page
  /// (NextPage) from its top. On the last page that page is scrolled to its
  /// top.
  void NextPageFromTop();
  /// Scrolling on past the top of the page: shows the previous page
  /// (PriorPage) from its bottom, the position read after the page change.
  /// On the first page that page is scrolled to its bottom.
  void PriorPageFromBottom();
  /// The page in view (from 1); 0 when there are no pages.
  int AbsolutePageNo() const { return pageNo_; }
  /// Number of pages the viewer can show.
  int PageCount() const;

  /// The last status message of the report ("" before any).
  QString Status() const { return status_; }

  /// The current zoom mode.
  ZoomSetting Zoom() const { return zoom_; }
  /// Sets the zoom mode (PageWidth or WholePage; Percentage uses ZoomPercentage).
  void SetZoomSetting(ZoomSetting setting);
  /// The zoom percentage used by ZoomSetting::Percentage.
  int ZoomPercentage() const { return zoomPercentage_; }
  /// Switches to ZoomSetting::Percentage at percent (clamped to 1..1000).
  void SetZoomPercentage(int percent);
  /// The scale the page is painted at (1 = real size on a 96-dpi screen).
  double Scale() const { return scale_; }

  /// The margin around the page, in pixels.
  int DeadSpace() const { return deadSpace_; }
  /// Sets the margin around the page.
  void SetDeadSpace(int pixels);
  /// The colour of the page.
  QColor PageColor() const { return pageColor_; }
  /// Sets the colour of the page.
  void SetPageColor(const QColor& color);
  /// The colour around the page.
  QColor BackgroundColor() const;
  /// Sets the colour around the page.
  void SetBackgroundColor(const QColor& color);

  /// The scroll box holding the page; its scroll bars give position, range
  /// (maximum() is the range less the client height) and line increment
  /// (singleStep()), its viewport the client height.
  QScrollArea* ScrollBox() const { return scrollBox_; }

  /// Prints the report's pages: generates them when not there yet, shows
  /// the print dialog, then prints on the chosen printer or file, whatever
  /// the report's device: through the report's printer road with the
  /// dialog when one is installed (its file types offered), else through
  /// ReportPrinting. Does nothing without a report.
  void Print();

  /// Fired after the page in view changed (Sender: this viewer).
  ui::NotifyEvent OnPageChange;
  /// Fired after Status changed (Sender: this viewer).
  ui::NotifyEvent OnStatusChange;
  /// Fired through ui::Dispatcher when the left button is pressed on the
  /// page or the margin around it (Sender: this viewer).
  ui::NotifyEvent OnClick;

  /// Called by the report when its screen pages are ready (or were
  /// dropped): shows the first page (none without pages).
  void PagesChanged() override;
  /// Called by the report with each progress message: Status takes it,
  /// OnStatusChange fires, the window repaints (user input waits).
  void StatusChanged(const QString& message) override;

 protected:
  /// Recomputes a fitting zoom for the new size.
  void resizeEvent(QResizeEvent* event) override;
  /// Fires OnClick for a left press on the scroll box's viewport (the page
  /// lies on it); the press goes on as before. Turns the page for the wheel
  /// on the viewport or the vertical scroll bar once the page is scrolled
  /// to the edge the wheel moves towards.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool wheelAtEdge(QWheelEvent* event);
  void showPage(int pageNo, bool clamped = false);
  void applyZoom();
  QSizeF pageSizeMm() const;

  report::TppReport* report_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  ViewerCanvas* canvas_ = nullptr;
  int pageNo_ = 0;
  QString status_;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int zoomPercentage_ = 100;
  double scale_ = 1.0;
  int deadSpace_ = 30;
  QColor pageColor_ = Qt::white;
  int wheelPastEdge_ = 0;  // wheel delta gathered at an edge, short of a notch
};

}  // namespace r01::preview
