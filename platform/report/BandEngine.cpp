/*
 * Lays out a report's bands row by row and writes them to the page cache. Run drives a top-level
 * report; block recurses through the group levels, and body bands go through printBand, which lays
 * each one out and then places it, adds up its height or keeps it, depending on the mode. A
 * sub-report runs in an engine of its own that collects its bands for the parent to place. Row
 * position and sums live in the shared pipeline and report objects, so the order of moving,
 * adding, printing and resetting matters throughout.
 */
#include "platform/report/BandEngine_p.h"

#include "platform/data/DataSet.h"
#include "platform/data/Value.h"
#include "platform/report/PageCache.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure_p.h"
#include "platform/report/TppDBCalc_p.h"
#include "platform/report/TppReport.h"
#include "platform/report/TppSubReport.h"
#include "platform/report/TppText.h"

#include <algorithm>

namespace r01::report {

namespace {

// Slack in millimetres for summed doubles, so a band that exactly fills the page is not pushed to
// the next one by rounding.
constexpr double kEps = 1e-6;

// Restores a pipeline's row when generation ends, whichever way.
class RowKeeper {
 public:
  RowKeeper(TppDBPipeline* p, int position) : p_(p), position_(position) {}
  // Also runs while an exception unwinds, where a second one escaping would end the program; hence
  // the catch of everything. Position 0 means there is no row to restore.
  ~RowKeeper() {
    try {
      if (p_ && position_ > 0 && p_->DataSet().Active()) p_->MoveTo(position_);
    } catch (...) {
      // A data set closed by a handler has no row to return to.
    }
  }
  RowKeeper(const RowKeeper&) = delete;
  RowKeeper& operator=(const RowKeeper&) = delete;

 private:
  TppDBPipeline* p_;
  int position_;
};

}  // namespace

BandEngine::BandEngine(TppReport& report, PageCache& cache, TextMeasure& measure, const QDateTime& printDateTime)
    : report_(report),
      root_(report.Root()),
      cache_(cache),
      ctx_{measure, cache, report.Formats, printDateTime, 0},
      mode_(Mode::Page) {}

// Handlers and cancellation stay with the top-level report. The context is a copy, so its page
// number is the one current when the child was laid out; late texts are settled in drawCommand.
BandEngine::BandEngine(BandEngine& parent, TppReport& child)
    : report_(child), root_(parent.root_), cache_(parent.cache_), ctx_(parent.ctx_), mode_(Mode::Collect) {}

BandEngine::~BandEngine() = default;

// Checks the report's structure and resets its sums.
void BandEngine::prepare() {
  // The pipeline is taken before BeforePrint fires, so one set by that handler does not take part
  // in this run.
  pipeline_ = report_.Pipeline;
  groups_.clear();
  calcs_.clear();
  for (const auto& g : report_.Groups()) {
    if (g->BreakField.isEmpty()) throw ReportError(QStringLiteral("%1: no break field").arg(g->Describe()));
    if (!pipeline_)
      throw ReportError(
          QStringLiteral("%1: the report %2 has no pipeline to break on").arg(g->Describe(), report_.Describe()));
    groups_.push_back(g.get());
  }
  auto collect = [&](TppBand* band) {
    if (!band) return;
    for (const auto& item : band->Items()) {
      auto* calc = dynamic_cast<TppDBCalc*>(item.get());
      if (!calc) continue;
      // A sum without a pipeline of its own passes. Another pipeline is refused because sums are
      // added up once per row of the main one.
      if (calc->DataPipeline && calc->DataPipeline != pipeline_)
        throw ReportError(QStringLiteral("%1: sums read the report's main pipeline, not %2")
                              .arg(calc->Where(), calc->DataPipeline->Name));
      if (calc->ResetGroup && &calc->ResetGroup->Report() != &report_)
        throw ReportError(
            QStringLiteral("%1: reset group %2 belongs to another report").arg(calc->Where(), calc->ResetGroup->Name));
      calc->SetTotal(0);
      calcs_.push_back(calc);
    }
  };
  for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
    collect(report_.Band(k));
  for (TppGroup* g : groups_) {
    collect(&g->Header());
    collect(&g->Footer());
  }
}

bool BandEngine::Run() {
  const PageSetup& setup = report_.PageSettings;
  if (setup.PrintableWidth() <= 0 || setup.PrintableHeight() <= 0)
    throw ReportError(
        QStringLiteral("%1: the margins leave no room on a %2 by %3 mm page")
            .arg(report_.Describe(), QString::number(setup.PageWidth()), QString::number(setup.PageHeight())));
  cache_.SetPageSize({setup.PageWidth(), setup.PageHeight()});
  report_.ReportStatus(report_.Status.generating.arg(report_.DocumentName));
  try {
    prepare();
    fire(report_.BeforePrint, report_);
    int saved = 0;
    if (pipeline_) {
      pipeline_->Open();
      saved = pipeline_->Position();
    }
    // Declared after Open, when there is a row to note, and inside the try, so the row is back
    // before the cancelled or generated message goes out.
    RowKeeper keeper(pipeline_, saved);
    if (pipeline_) {
      pipeline_->First();
      // Without rows no band prints, not even the title.
      if (pipeline_->IsEmpty()) {
        if (report_.NoData == NoDataBehavior::BlankPage) cache_.AddPage();
        report_.ReportStatus(report_.Status.noData.arg(cache_.PageCount()));
        return true;
      }
    }
    startPage();
    printBand(report_.Band(BandKind::Title));
    runRows();
    printBand(report_.Band(BandKind::Summary));
    finishPage();
  } catch (const Cancelled&) {
    report_.ReportStatus(report_.Status.cancelled.arg(cache_.PageCount()));
    return false;
  }
  report_.ReportStatus(report_.Status.generated.arg(cache_.PageCount()));
  return true;
}

// Only title, rows and summary are collected: page headers and footers belong to the top-level
// report. An empty child returns no bands, so its height is 0 and items that move with it shift
// up. Cancelled is not caught here and ends the parent's run too.
std::vector<BandLayout> BandEngine::runChild() {
  prepare();
  fire(report_.BeforePrint, report_);
  int saved = 0;
  if (pipeline_) {
    pipeline_->Open();
    saved = pipeline_->Position();
  }
  RowKeeper keeper(pipeline_, saved);
  if (pipeline_) {
    pipeline_->First();
    if (pipeline_->IsEmpty()) return {};
  }
  printBand(report_.Band(BandKind::Title));
  runRows();
  printBand(report_.Band(BandKind::Summary));
  return std::move(collected_);
}

// ---------------------------------------------------------------------------
// The flow over rows.

void BandEngine::runRows() {
  // Without a pipeline breakLevel gives -1 at once, so the detail prints a single time. The loop
  // stops on the last row rather than past it, which leaves the summary a row to read.
  for (;;) {
    block(0);
    if (breakLevel() < 0) return;
    pipeline_->Next();
  }
}

// Prints the block of group `level` that starts at the current row and
// returns on its last row; the level below the innermost group is one row.
void BandEngine::block(int level) {
  if (level == static_cast<int>(groups_.size())) {
    detail();
    return;
  }
  TppGroup& g = *groups_[static_cast<size_t>(level)];
  // Only in Page mode: a group inside a block being measured, or inside a sub-report, does not
  // start a measurement of its own.
  if (mode_ == Mode::Page && g.KeepTogether) keepTogether(level);
  printBand(&g.Header());
  for (;;) {
    block(level + 1);
    // With two groups, 0 ends both blocks, 1 ends only the inner one, 2 means just another row,
    // and -1 ends everything.
    if (breakLevel() <= level) break;
    pipeline_->Next();
  }
  // The footer prints before the reset, since it shows the sums of the block just ended.
  printBand(&g.Footer());
  for (TppDBCalc* c : calcs_)
    if (c->ResetGroup == &g) c->SetTotal(0);
}

void BandEngine::detail() {
  // Added before the band is laid out, so a running sum in the detail includes the current row.
  for (TppDBCalc* c : calcs_) c->Accumulate();
  printBand(report_.Band(BandKind::Detail));
}

// -1 when the current row is the last; else the index of the outermost
// group whose break field changes at the next row, or the number of groups.
int BandEngine::breakLevel() {
  if (!pipeline_) return -1;
  const int pos = pipeline_->Position();
  // Every open group level asks about the same row on the way out; the remembered answer saves
  // stepping ahead and back each time.
  if (pos == breakPos_) return breakValue_;
  std::vector<data::Value> current;
  current.reserve(groups_.size());
  // The break values must be read before Next leaves the row.
  for (TppGroup* g : groups_) current.push_back(pipeline_->Value(g->BreakField));
  pipeline_->Next();
  int level = static_cast<int>(groups_.size());
  if (pipeline_->Eof()) {
    level = -1;
  } else {
    for (size_t i = 0; i < groups_.size(); ++i) {
      // Groups run outermost first, so the first difference decides. If the outer value changes
      // while the inner one stays equal, the level is 0 and the inner block ends as well.
      if (!(pipeline_->Value(groups_[i]->BreakField) == current[i])) {
        level = static_cast<int>(i);
        break;
      }
    }
  }
  pipeline_->MoveTo(pos);
  breakPos_ = pos;
  breakValue_ = level;
  return level;
}

void BandEngine::keepTogether(int level) {
  const int pos = pipeline_->Position();
  std::vector<double> totals;
  totals.reserve(calcs_.size());
  for (TppDBCalc* c : calcs_) totals.push_back(c->Total());

  mode_ = Mode::Measure;
  measured_ = 0;
  // The mode must return to Page on failure too, or later bands would only be measured.
  try {
    block(level);
  } catch (...) {
    mode_ = Mode::Page;
    throw;
  }
  mode_ = Mode::Page;
  const double height = measured_;

  // Row and sums go back before newPage, because the page footer and header laid out there read
  // them.
  pipeline_->MoveTo(pos);
  for (size_t i = 0; i < calcs_.size(); ++i) calcs_[i]->SetTotal(totals[i]);

  // With 40 mm left on a 250 mm body, a 60 mm block moves to a new page; a 300 mm block starts
  // where it is, as no page could hold it.
  if (height > remaining() + kEps && pageHasContent_ && height <= bodyBottom_ - bodyTop_ + kEps) newPage();
}

void BandEngine::printBand(TppBand* band) {
  if (!band) return;
  if (root_.CancelRequested()) throw Cancelled{};
  // Laying out fires BeforePrint in every mode, so measured heights include what the handlers set.
  BandLayout layout = layoutBand(*band);
  if (!layout.visible) return;
  switch (mode_) {
    case Mode::Measure: measured_ += layout.height; break;
    case Mode::Collect: collected_.push_back(std::move(layout)); break;
    case Mode::Page: place(layout); break;
  }
}

// Handlers are looked up by name in the top-level report, for child reports too. A name without a
// handler is passed over.
void BandEngine::fire(const QString& event, TppComponent& sender) {
  if (event.isEmpty()) return;
  if (const TppReport::Handler* h = root_.FindHandler(event))
    if (*h) (*h)(sender);
}

// Bands of a child report carry row 0. Otherwise lastRow_ would take a child's row number and
// finishPage would move the main pipeline to it.
int BandEngine::rowPosition() const {
  return mode_ != Mode::Collect && pipeline_ && pipeline_->DataSet().Active() ? pipeline_->Position() : 0;
}

BandLayout BandEngine::layoutBand(TppBand& band) {
  // Fired before Visible is read, so the handler can show or hide the band for this row.
  fire(band.BeforePrint, band);
  BandLayout layout;
  layout.band = &band;
  layout.row = rowPosition();
  if (!band.Visible) return layout;
  layout.visible = true;

  struct Geometry {
    double shift = 0;   // how far the item moved down
    double height = 0;  // its actual height
    int anchor = -1;    // the sub-report it moves with
    int sub = -1;       // its content, for a sub-report
  };
  const auto& items = band.Items();
  std::vector<Geometry> geo(items.size());
  double growth = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    TppPrintable& item = *items[i];
    Geometry& g = geo[i];
    if (item.ShiftRelativeTo) {
      size_t j = 0;
      while (j < i && items[j].get() != item.ShiftRelativeTo) ++j;
      if (j == i)
        throw ReportError(
            QStringLiteral("%1: ShiftRelativeTo names %2, which is not an item added before it in the band")
                .arg(item.Where(), item.ShiftRelativeTo->Name));
      // Example: an item that moved down 5 and grew from 10 to 25 pushes the ones below it by 5 +
      // 25 - 10 = 20. A hidden item keeps its design height and just passes its own shift on.
      g.shift = geo[j].shift + geo[j].height - items[j]->Height;
      // The anchor is inherited along the chain, so an item below a text that itself moves with a
      // sub-report still follows that sub-report when pages break.
      g.anchor = geo[j].sub >= 0 ? geo[j].sub : geo[j].anchor;
    }
    g.height = item.Height;
    if (!item.Visible) continue;
    if (TppSubReport* sub = item.AsSubReport()) {
      SubReportContent content = layoutSubReport(*sub);
      g.height = content.height;
      g.sub = static_cast<int>(layout.subReports.size());
      layout.subReports.push_back(std::move(content));
    } else {
      g.height = item.MeasureHeight(ctx_);
    }
    // Growth starts at 0, so shrinking items do not make the band lower than designed.
    growth = std::max(growth, g.shift + g.height - item.Height);
  }
  // The page footer keeps its design height because startPage reserved exactly that much.
  const bool canGrow = band.CanGrow && band.Kind() != BandKind::PageFooter;
  if (!canGrow) growth = 0;
  layout.height = band.Height + growth;

  // A second pass, since stretching items need the growth of the whole band, known only now.
  for (size_t i = 0; i < items.size(); ++i) {
    TppPrintable& item = *items[i];
    if (!item.Visible) continue;
    const Geometry& g = geo[i];
    QRectF box(item.Left, item.Top + g.shift, item.Width, g.height);
    if (item.StretchWithParent) box.setHeight(item.Height + growth);
    if (g.sub >= 0) {
      SubReportContent& content = layout.subReports[static_cast<size_t>(g.sub)];
      content.top = box.top();
      // Remembers how many commands came before the sub-report, so draw can keep the order of the
      // items.
      content.commandIndex = layout.commands.size();
      continue;
    }
    // An item that starts below the band's end gets a negative height here and is skipped: top 25
    // in a band of 20 gives -5.
    if (!canGrow) box.setBottom(std::min(box.bottom(), band.Height));
    if (box.height() < 0) continue;
    layout.BeginItem(cache_.InternSource(item.Name), g.anchor);
    item.Draw(ctx_, box, layout);
  }
  return layout;
}

SubReportContent BandEngine::layoutSubReport(TppSubReport& sub) {
  SubReportContent content;
  content.item = &sub;
  content.keepTogether = sub.KeepTogether;
  // A new engine for each layout: prepare resets the child's sums, so a sub-report does not carry
  // on from the one printed for the previous row.
  BandEngine child(*this, sub.Report());
  content.bands = child.runChild();
  for (const BandLayout& b : content.bands) content.height += b.height;
  return content;
}

// ---------------------------------------------------------------------------
// Pages (top-level engine only).

double BandEngine::remaining() const { return bodyBottom_ - y_; }

void BandEngine::startPage() {
  const PageSetup& setup = report_.PageSettings;
  page_ = cache_.AddPage();
  // Set before the header is laid out, so its items see the new number.
  ctx_.pageNumber = page_ + 1;
  report_.ReportStatus(report_.Status.generatingPage.arg(ctx_.pageNumber));
  // The header does not count as content. If it did, a band too tall for the page would start new
  // pages without end.
  pageHasContent_ = false;
  y_ = setup.marginTop;
  const TppBand* footer = report_.Band(BandKind::PageFooter);
  // Example: page height 297, bottom margin 10 and footer 12 leave the body ending at 275.
  bodyBottom_ = setup.PageHeight() - setup.marginBottom - (footer ? footer->Height : 0);
  if (TppBand* header = report_.Band(BandKind::PageHeader)) {
    if (root_.CancelRequested()) throw Cancelled{};
    const BandLayout layout = layoutBand(*header);
    if (layout.visible) {
      draw(layout, y_, bodyBottom_);
      y_ = std::min(y_ + layout.height, bodyBottom_);
    }
  }
  bodyTop_ = y_;
}

void BandEngine::finishPage() {
  TppBand* footer = report_.Band(BandKind::PageFooter);
  if (!footer) return;
  const PageSetup& setup = report_.PageSettings;
  // The footer shows the last row printed on the page.
  const int current = rowPosition();
  // When row 8 does not fit, the pipeline already stands on it; the footer is laid out on row 7
  // and the pipeline then returns to 8.
  const bool move = lastRow_ > 0 && current > 0 && current != lastRow_;
  if (move) pipeline_->MoveTo(lastRow_);
  const BandLayout layout = layoutBand(*footer);
  if (move) pipeline_->MoveTo(current);
  const double bottom = setup.PageHeight() - setup.marginBottom;
  if (layout.visible) draw(layout, bottom - footer->Height, bottom);
}

void BandEngine::newPage() {
  finishPage();
  startPage();
}

// A band with neither height nor drawing leaves the page counting as empty. Child bands, with row
// 0, do not touch lastRow_.
void BandEngine::advance(const BandLayout& layout, double height) {
  y_ = std::min(y_ + height, bodyBottom_);
  if (height > kEps || layout.HasDrawing()) pageHasContent_ = true;
  if (layout.row > 0) lastRow_ = layout.row;
}

void BandEngine::place(const BandLayout& layout) {
  if (!layout.visible) return;
  if (layout.height <= remaining() + kEps) {
    draw(layout, y_, bodyBottom_);
    advance(layout, layout.height);
    return;
  }
  if (!layout.subReports.empty()) {
    placeSplit(layout);
    return;
  }
  // On a page that is still empty a new one would give no more room, so the band is drawn here and
  // drawCommand cuts it at the body's end.
  if (pageHasContent_) newPage();
  draw(layout, y_, bodyBottom_);
  advance(layout, layout.height);
}

// A band with sub-reports that does not fit what is left of the page: its
// own items print where the band starts; each sub-report follows, breaking
// pages between its bands; items that move with a sub-report print below
// where it ended.
void BandEngine::placeSplit(const BandLayout& layout) {
  std::vector<const SubReportContent*> subs;
  for (const auto& s : layout.subReports) subs.push_back(&s);
  // Pointers are sorted, not the contents, because anchors are indices into the unsorted vector;
  // the index is recovered below by pointer difference.
  std::stable_sort(subs.begin(), subs.end(), [](auto* a, auto* b) { return a->top < b->top; });
  const double head = std::max(0.0, subs.front()->top);
  if (head > remaining() + kEps && pageHasContent_) newPage();

  const double bandTop = y_;
  bool drew = false;
  for (const StagedCommand& s : layout.commands) {
    if (s.anchor >= 0) continue;
    drawCommand(s, bandTop, bodyBottom_);
    drew = true;
  }
  if (drew || head > kEps) pageHasContent_ = true;
  if (layout.row > 0) lastRow_ = layout.row;
  y_ = std::min(bandTop + head, bodyBottom_);

  double previousBottom = head;
  for (const SubReportContent* sub : subs) {
    // Keeps the designed gap: a sub-report laid out to end at 80 and the next starting at 85 leave
    // 5 mm. Overlapping ones count as gap 0.
    y_ += std::max(0.0, sub->top - previousBottom);
    if (y_ > bodyBottom_ - kEps) newPage();
    if (sub->keepTogether && sub->height > remaining() + kEps && pageHasContent_ &&
        sub->height <= bodyBottom_ - bodyTop_ + kEps)
      newPage();
    for (const BandLayout& band : sub->bands) place(band);
    const double subBottom = sub->top + sub->height;
    const int index = static_cast<int>(sub - layout.subReports.data());
    // Shifts the layout so that the sub-report's planned bottom falls on y_: with bottom 80 and y_
    // 45, an item planned at 83 prints at 48.
    for (const StagedCommand& s : layout.commands)
      if (s.anchor == index) drawCommand(s, y_ - subBottom, bodyBottom_);
    previousBottom = std::max(previousBottom, subBottom);
  }
  y_ = std::min(y_ + std::max(0.0, layout.height - previousBottom), bodyBottom_);
}

void BandEngine::draw(const BandLayout& layout, double top, double clip) {
  size_t next = 0;
  const auto& subs = layout.subReports;
  for (size_t i = 0; i < layout.commands.size(); ++i) {
    // A sub-report with index 3 is drawn before command 3, so later items of the band paint over
    // it.
    for (; next < subs.size() && subs[next].commandIndex <= i; ++next) drawSub(subs[next], top + subs[next].top, clip);
    drawCommand(layout.commands[i], top, clip);
  }
  for (; next < subs.size(); ++next) drawSub(subs[next], top + subs[next].top, clip);
}

void BandEngine::drawSub(const SubReportContent& sub, double top, double clip) {
  for (const BandLayout& band : sub.bands) {
    draw(band, top, clip);
    top += band.height;
  }
}

void BandEngine::drawCommand(const StagedCommand& staged, double top, double clip) {
  DrawCommand c = staged.cmd;
  QString text = staged.text;
  // Late texts are worked out only now, with the context of the page they land on: a band laid out
  // on page 3 but moved to page 4 reads 4.
  if (staged.late) {
    BandLayout resolved;
    resolved.BeginItem(c.source, -1);
    staged.late->StageLine(ctx_, staged.box, staged.box.top(), staged.late->Text(ctx_), resolved);
    if (resolved.commands.empty()) return;
    c = resolved.commands.front().cmd;
    text = resolved.commands.front().text;
  }
  // The margin is that of the top-level report, for sub-report bands too. The top margin is
  // already part of y_.
  const auto left = static_cast<float>(report_.PageSettings.marginLeft);
  const auto dy = static_cast<float>(top);
  // Floats near 275 are about 0.00003 apart, too coarse for kEps, so the slack is wider here.
  const auto bottom = static_cast<float>(clip) + 1e-4f;
  c.x1 += left;
  c.x2 += left;
  c.y1 += dy;
  c.y2 += dy;
  switch (c.kind) {
    case DrawKind::Text:
      // Text is kept whole or dropped, and it enters the cache only after this test.
      if (c.y1 > bottom) return;
      c.ref = cache_.AddText(text);
      break;
    case DrawKind::Rect:
    case DrawKind::Image:
      // A rectangle is cut at the body's end; an image that starts above it keeps its full height,
      // so it is not squashed.
      if (c.y1 >= bottom) return;
      if (c.kind == DrawKind::Rect) c.y2 = std::min(c.y2, bottom);
      break;
    case DrawKind::Line:
      if (std::min(c.y1, c.y2) > bottom) return;
      c.y1 = std::min(c.y1, bottom);
      c.y2 = std::min(c.y2, bottom);
      break;
  }
  cache_.Append(page_, c);
}

}  // namespace r01::report
