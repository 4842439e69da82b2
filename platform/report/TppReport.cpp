/*
 * Holds a report's structure and runs its output. Pipelines, handlers, status callback, observer
 * and printer road live in the top-level report, and child reports reach them through Root().
 * Generate() fills the page cache through the band engine, and Print() calls it only when no
 * complete set of pages is cached, then sends the pages to the chosen device. ready_ ties the two
 * together: it is true only after a run that finished without being cancelled or failing.
 */
#include "platform/report/TppReport.h"

#include "platform/report/BandEngine_p.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PngDevice_p.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure_p.h"
#include "platform/report/TppSubReport.h"

namespace r01::report {

TppReport::TppReport(QString name) : TppComponent(std::move(name)) {}

// Starts nameless; the owning sub-report sets the name afterwards.
TppReport::TppReport(TppSubReport& owner) : TppComponent(QString()), owner_(&owner) {}

TppReport::~TppReport() = default;

TppReport& TppReport::Root() {
  // Climbs from child to the report holding its sub-report's band until one has no owner, so
  // nesting may be of any depth.
  TppReport* r = this;
  while (r->owner_) r = &r->owner_->Band().Report();
  return *r;
}

const TppReport& TppReport::Root() const { return const_cast<TppReport*>(this)->Root(); }

TppDBPipeline& TppReport::AddPipeline(const QString& name) {
  TppReport& root = Root();
  // Names that differ only in case count as duplicates, since lookup ignores case.
  if (root.FindPipeline(name))
    throw ReportError(QStringLiteral("%1: a pipeline named '%2' exists already").arg(root.Describe(), name));
  root.pipelines_.push_back(std::make_unique<TppDBPipeline>(name));
  return *root.pipelines_.back();
}

TppDBPipeline* TppReport::FindPipeline(const QString& name) const {
  for (const auto& p : Root().pipelines_)
    if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

TppBand& TppReport::AddBand(BandKind kind, const QString& name) {
  if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
    throw ReportError(QStringLiteral("%1: group bands belong to their group (band '%2')").arg(Describe(), name));
  // The kind is the index, so each kind has one slot and a filled one is refused rather than
  // replaced.
  auto& slot = bands_[static_cast<size_t>(kind)];
  if (slot)
    throw ReportError(
        QStringLiteral("%1: band '%2' cannot be added, '%3' is of the same kind").arg(Describe(), name, slot->Name));
  slot = std::make_unique<TppBand>(*this, kind, name);
  return *slot;
}

TppGroup& TppReport::AddGroup(const QString& name) {
  groups_.push_back(std::make_unique<TppGroup>(*this, name));
  return *groups_.back();
}

// Visits the report first, then pipelines, bands by kind and groups in order, going into a child
// report right after the sub-report that holds it. Pipelines are passed on only by the top-level
// report.
void TppReport::ForEachComponent(const std::function<void(TppComponent&)>& fn) {
  fn(*this);
  if (!owner_)
    for (auto& p : pipelines_) fn(*p);
  auto visitBand = [&](TppBand& band) {
    fn(band);
    for (const auto& item : band.Items()) {
      fn(*item);
      if (auto* sub = dynamic_cast<TppSubReport*>(item.get())) sub->Report().ForEachComponent(fn);
    }
  };
  for (auto& b : bands_)
    if (b) visitBand(*b);
  for (auto& g : groups_) {
    fn(*g);
    visitBand(g->Header());
    visitBand(g->Footer());
  }
}

// With duplicate names the first one visited wins; the walk still runs to its end.
TppComponent* TppReport::FindComponent(const QString& name) {
  TppComponent* found = nullptr;
  Root().ForEachComponent([&](TppComponent& c) {
    if (!found && c.Name.compare(name, Qt::CaseInsensitive) == 0) found = &c;
  });
  return found;
}

void TppReport::BindHandler(const QString& event, Handler handler) {
  Root().handlers_.insert(event.toLower(), std::move(handler));
}

// The pointer leads into the handler table, so it must not be kept across a BindHandler call,
// which may move the entries.
const TppReport::Handler* TppReport::FindHandler(const QString& event) const {
  const auto& handlers = Root().handlers_;
  auto it = handlers.constFind(event.toLower());
  return it == handlers.constEnd() ? nullptr : &it.value();
}

QStringList TppReport::UnboundEvents() {
  QStringList out;
  auto check = [&](const QString& event) {
    if (!event.isEmpty() && !FindHandler(event) && !out.contains(event)) out << event;
  };
  Root().ForEachComponent([&](TppComponent& c) {
    if (auto* r = dynamic_cast<TppReport*>(&c))
      check(r->BeforePrint);
    else if (auto* b = dynamic_cast<TppBand*>(&c))
      check(b->BeforePrint);
  });
  return out;
}

// May be called on a child report; the message still goes to the root's callback first and its
// observer second.
void TppReport::ReportStatus(const QString& message) const {
  const TppReport& root = Root();
  if (root.status_) root.status_(message);
  if (root.observer_) root.observer_->StatusChanged(message);
}

// Both checks come before any change, so a refused call leaves the cached pages and a running
// generation untouched.
bool TppReport::Generate() {
  if (owner_) throw ReportError(QStringLiteral("%1: a child report prints only inside its parent").arg(Describe()));
  if (generating_) throw ReportError(QStringLiteral("%1: pages are being generated already").arg(Describe()));
  generating_ = true;
  // Clears the flag on every way out, exceptions included; otherwise one failed run would block
  // all later ones.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{generating_};
  // A cancel request made before this point is dropped.
  cancel_ = false;
  ready_ = false;
  pages_.Clear();
  // Observers hear of the emptied cache before the first new page is laid out.
  if (observer_) observer_->PagesChanged();
  try {
    TextMeasure measure;
    // The clock is read once here, so the engine gets a single date and time for the whole run.
    BandEngine engine(*this, pages_, measure, printDateTime_.isValid() ? printDateTime_ : QDateTime::currentDateTime());
    // A cancelled run gives false: its pages stay viewable, but the next Print() generates again.
    ready_ = engine.Run();
  } catch (...) {
    // Pages of a failed run are dropped and the observer told before the exception goes on to the
    // caller.
    pages_.Clear();
    if (observer_) observer_->PagesChanged();
    ReportStatus(Status.failed);
    throw;
  }
  return ready_;
}

void TppReport::Reset() {
  pages_.Clear();
  ready_ = false;
  if (observer_) observer_->PagesChanged();
}

void TppReport::PaintPage(QPainter& painter, int index, double scale) const {
  PagePainter::Paint(painter, pages_, index, scale);
}

QStringList TppReport::Print() {
  if (owner_) return Root().Print();
  // Checked first so that a missing road is reported without a generation run for nothing.
  if (Device == DeviceType::Printer && !printerRoad_)
    throw ReportError(
        QStringLiteral("Printing '%1': %2 has no printer road installed, so it cannot print to the printer")
            .arg(DocumentName, Describe()));
  // A cancelled generation sends nothing to the device and returns an empty list.
  if (!ready_ && !Generate()) return {};
  switch (Device) {
    case DeviceType::Screen:
      if (observer_) observer_->PagesChanged();
      return {};
    case DeviceType::Printer: printerRoad_->Print(*this, ShowPrintDialog, observer_); return {};
    case DeviceType::Pdf: PdfDevice::Write(pages_, OutputFileName, PdfTitle()); return {OutputFileName};
    case DeviceType::Png: return PngDevice::Write(pages_, OutputFileName, PngDpi);
  }
  return {};
}

QStringList TppReport::PrintToDevices() {
  // Redirects before Reset(), which would otherwise clear the child's own cache instead of the
  // root's.
  if (owner_) return Root().PrintToDevices();
  Reset();
  return Print();
}

}  // namespace r01::report
