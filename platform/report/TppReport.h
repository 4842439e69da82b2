#pragma once
// A banded report: its page settings, pipelines, bands, groups and the
// handlers its events are bound to, and, once generated, its pages.
//
// Generate() lays every page out once, in device-independent millimetres
// (see BandEngine and TextMeasure), into the page cache; devices and the
// viewer then only paint cached pages. What shows the pages hears of them
// through the report's observer (ReportObserver); printing to the printer
// goes through the printer road installed on the report (PrinterRoad).
// Both are interfaces of the engine, implemented above it. The report's BeforePrint event fires
// when generation starts, each band's when the band is about to print.
// Events are bound by name: the layout names "ppHeaderBand1BeforePrint",
// the owning window binds a handler to that name. Every component is
// reachable by name, so handlers can show or hide items.
//
// A sub-report's child report is a TppReport too; it shares its root's
// pipelines, handlers and component names, and cannot generate on its own.

#include "platform/report/PageCache.h"
#include "platform/report/PrinterRoad.h"
#include "platform/report/ReportObserver.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/TppBand.h"
#include "platform/report/TppComponent.h"
#include "platform/report/TppDBPipeline.h"
#include "platform/report/TppGroup.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace r01::report {

class TppSubReport;

/// A report.
class TppReport : public TppComponent {
 public:
  /// An event handler; sender is the report or band whose event fired.
  using Handler = std::function<void(TppComponent& sender)>;
  /// Receives progress messages while pages are generated.
  using StatusCallback = std::function<void(const QString& message)>;

  /// A top-level report.
  explicit TppReport(QString name = QString());
  /// The child report of a sub-report.
  explicit TppReport(TppSubReport& owner);
  /// Destroys it with everything it owns.
  ~TppReport() override;
  /// The class name, for messages.
  QString TypeName() const override { return owner_ ? QStringLiteral("TppChildReport") : QStringLiteral("TppReport"); }

  PageSetup PageSettings;                             ///< paper, orientation, margins
  QString DocumentName = QStringLiteral("Report");    ///< name of print jobs; title of PDF files without Title
  QString Title;                                      ///< the report's title, written into PDF files
  DeviceType Device = DeviceType::Screen;             ///< where Print() sends the pages
  QString OutputFileName;                             ///< file for the PDF and PNG devices
  double PngDpi = 150;                                ///< resolution of PNG pages
  NoDataBehavior NoData = NoDataBehavior::BlankPage;  ///< output when the main pipeline is empty
  ReportFormats Formats;                              ///< number and date conventions
  QString BeforePrint;                                ///< event fired when generation starts
  TppDBPipeline* Pipeline = nullptr;  ///< main data: one detail band per row; nullptr prints the detail once
  bool ShowPrintDialog = true;        ///< the printer device asks with the print dialog first
  StatusTexts Status;                 ///< the progress messages generation reports

  /// The title PDF files carry: Title, else DocumentName.
  const QString& PdfTitle() const { return Title.isEmpty() ? DocumentName : Title; }
  /// The sub-report owning a child report, else nullptr.
  TppSubReport* Owner() const { return owner_; }
  /// The top-level report.
  TppReport& Root();
  /// The top-level report.
  const TppReport& Root() const;

  /// Creates a pipeline owned by the top-level report.
  TppDBPipeline& AddPipeline(const QString& name);
  /// The top-level report's pipeline named name (case-insensitive), or nullptr.
  TppDBPipeline* FindPipeline(const QString& name) const;

  /// Creates the band of a kind (title, page header, detail, summary, page
  /// footer); throws ReportError for a group band kind or a kind present.
  TppBand& AddBand(BandKind kind, const QString& name);
  /// The band of a kind, or nullptr.
  TppBand* Band(BandKind kind) const { return bands_[static_cast<size_t>(kind)].get(); }
  /// Creates a group inside the groups added before.
  TppGroup& AddGroup(const QString& name);
  /// The groups, outermost first.
  const std::vector<std::unique_ptr<TppGroup>>& Groups() const { return groups_; }

  /// The component named name (case-insensitive) anywhere in the top-level
  /// report (itself, pipelines, bands, groups, items, child reports), or nullptr.
  TppComponent* FindComponent(const QString& name);
  /// FindComponent cast to T, or nullptr.
  template <class T>
  T* Find(const QString& name) {
    return dynamic_cast<T*>(FindComponent(name));
  }
  /// Calls fn for this report and every component under it.
  void ForEachComponent(const std::function<void(TppComponent&)>& fn);

  /// Binds a handler to an event name (replacing any bound before).
  void BindHandler(const QString& event, Handler handler);
  /// The handler bound to an event name, or nullptr.
  const Handler* FindHandler(const QString& event) const;
  /// Event names the layout uses that have no handler.
  QStringList UnboundEvents();

  /// Sets the progress callback.
  void SetStatusCallback(StatusCallback callback) { Root().status_ = std::move(callback); }
  /// Passes a progress message to the callback and to the observer.
  void ReportStatus(const QString& message) const;
  /// Asks a running generation to stop at the next band.
  void RequestCancel() { Root().cancel_ = true; }
  /// True once a stop was asked for since generation began.
  bool CancelRequested() const { return Root().cancel_; }
  /// Fixes the date-time system variables print (an invalid value: the
  /// clock when generation starts).
  void SetPrintDateTime(const QDateTime& when) { printDateTime_ = when; }

  /// Lays out every page into the cache. Returns false when cancelled (the
  /// pages made so far stay). Throws ReportError, or whatever a handler or
  /// the data layer throws, leaving no pages and Status.failed reported.
  bool Generate();
  /// True when the cache holds a complete generation.
  bool PagesReady() const { return ready_; }
  /// Drops the cached pages.
  void Reset();
  /// Number of pages generated.
  int PageCount() const { return pages_.PageCount(); }
  /// The drawing commands of page index (from 0).
  const std::vector<DrawCommand>& Page(int index) const { return pages_.Commands(index); }
  /// The page cache (texts, fonts, images, item names of the commands).
  const PageCache& Pages() const { return pages_; }

  /// Paints page index (from 0) with painter from its current origin; scale
  /// 1 paints the page at its real size on the painter's device.
  void PaintPage(QPainter& painter, int index, double scale = 1.0) const;
  /// Generates the pages when not cached, then sends them to Device: the
  /// screen tells the observer (the viewer) they are there, the printer
  /// hands them to the printer road (with the print dialog first when
  /// ShowPrintDialog is set, else to the default printer), PDF and PNG
  /// write OutputFileName. Returns the files written. Throws ReportError
  /// for the printer when no printer road is installed, before generating.
  QStringList Print();
  /// Generates the pages anew (whatever is cached) and sends them to Device
  /// as Print() does.
  QStringList PrintToDevices();

  /// The observer told of pages and progress (the screen device), or nullptr.
  ReportObserver* Observer() const { return Root().observer_; }
  /// Makes observer the one told of pages and progress (nullptr: none),
  /// replacing any before. Not owned: the observer detaches itself before
  /// it goes. The viewer calls this itself when it is given the report.
  void AttachObserver(ReportObserver* observer) { Root().observer_ = observer; }

  /// Installs the road printing to DeviceType::Printer takes (nullptr: none,
  /// printing to the printer then fails with a ReportError). Shared: the
  /// report keeps it as long as it is installed.
  void SetPrinterRoad(std::shared_ptr<PrinterRoad> road) { Root().printerRoad_ = std::move(road); }
  /// The installed printer road, or nullptr.
  PrinterRoad* InstalledPrinterRoad() const { return Root().printerRoad_.get(); }

 private:
  TppSubReport* owner_ = nullptr;                          // set for a child report
  std::array<std::unique_ptr<TppBand>, 7> bands_;          // by BandKind (group kinds unused)
  std::vector<std::unique_ptr<TppGroup>> groups_;          // outermost first
  std::vector<std::unique_ptr<TppDBPipeline>> pipelines_;  // top-level report only
  QHash<QString, Handler> handlers_;                       // by lower-case event name
  StatusCallback status_;
  std::atomic<bool> cancel_ = false;
  bool generating_ = false;                   // refuses a generation inside one
  QDateTime printDateTime_;                   // invalid: the clock
  ReportObserver* observer_ = nullptr;        // the screen device; not owned
  std::shared_ptr<PrinterRoad> printerRoad_;  // the printer device's road
  PageCache pages_;
  bool ready_ = false;  // pages_ holds a complete generation
};

}  // namespace r01::report
