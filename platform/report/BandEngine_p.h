#pragma once
// The band engine: turns a report and its pipelines into cached pages.
//
// Flow. The report's BeforePrint fires; the main pipeline is opened and
// read from its first row to its end. The first page starts with the page
// header, then the title; for each row the engine adds the row to every sum
// (TppDBCalc) and prints the detail band; around the details it prints the
// group headers and footers, a footer after the last row of its block and
// its sums reset after it; after the last row the summary prints. Each
// page ends with its page footer, laid out for the last row printed on the
// page. With no rows the report gives one blank page (or none).
//
// Bands. A band is first laid out for the current row (its BeforePrint
// fires, its items are measured: memos wrap, sub-reports run their child
// report; items below a growing item move down; the band grows by the most
// any item ends below its design bottom; rules that stretch with their
// parent take the growth) and then placed. Placing never splits a band
// without sub-reports: one that does not fit what is left of the page
// starts a new page; one taller than an empty page is cut at the page's
// end. A band with sub-reports may break between the child's bands; a
// sub-report that keeps together starts on the next page when it fits one.
//
// Keep-together is a transaction: at a kept group's header the engine
// notes the row and every sum, lays the whole block out without placing it
// (measuring its real heights), then returns to the row and restores the
// sums; when the block does not fit what is left but fits an empty page,
// a new page starts. BeforePrint of the block's bands thus fires twice.
//
// Invariants. A new page starts only when the current one holds something,
// so no page is left empty and a block or band taller than a page cannot
// loop. Every row is printed once. The main pipeline is left on the row it
// was on before generation. Cancellation is checked before every band.
//
// Costs. Linear in rows and items; a kept-together block is laid out
// twice (wrapped lines are cached by TextMeasure); group breaks are found
// by looking one row ahead.

#include "platform/report/BandLayout_p.h"
#include "platform/report/LayoutContext_p.h"

#include <QDateTime>

#include <vector>

namespace r01::report {

class PageCache;
class TextMeasure;
class TppBand;
class TppDBCalc;
class TppDBPipeline;
class TppGroup;
class TppReport;
class TppSubReport;
class TppComponent;

/// Generates the pages of a report (see the overview above).
class BandEngine {
 public:
  /// An engine for a top-level report writing into cache.
  BandEngine(TppReport& report, PageCache& cache, TextMeasure& measure, const QDateTime& printDateTime);
  /// Releases what it holds.
  ~BandEngine();
  /// Not copyable.
  BandEngine(const BandEngine&) = delete;
  /// Not assignable.
  BandEngine& operator=(const BandEngine&) = delete;

  /// Generates every page; returns false when cancelled.
  bool Run();

 private:
  // What printing a band does: place it on the page, add up its height
  // (measuring a kept-together block), or keep it (a sub-report's child).
  enum class Mode { Page, Measure, Collect };
  // Thrown between bands when a stop was asked for.
  struct Cancelled {};

  // An engine running a sub-report's child report for its parent.
  BandEngine(BandEngine& parent, TppReport& child);
  // Checks the report's groups and sums and resets the sums.
  void prepare();
  // Runs a child report, returning its bands laid out.
  std::vector<BandLayout> runChild();

  // The flow over rows: every block of rows, a block of one group level,
  // one row's detail, the group level that breaks before the next row (-1
  // at the end), the keep-together transaction, one band, its layout, a
  // sub-report's content, an event, the main pipeline's row (0: none).
  void runRows();
  void block(int level);
  void detail();
  int breakLevel();
  void keepTogether(int level);
  void printBand(TppBand* band);
  BandLayout layoutBand(TppBand& band);
  SubReportContent layoutSubReport(TppSubReport& sub);
  void fire(const QString& event, TppComponent& sender);
  int rowPosition() const;

  // Pages: start (with its header), finish (with its footer), both, the
  // room left, placing a band whole or split between its sub-reports'
  // bands, moving down after a band, and writing commands to the cache.
  void startPage();
  void finishPage();
  void newPage();
  double remaining() const;
  void place(const BandLayout& layout);
  void placeSplit(const BandLayout& layout);
  void advance(const BandLayout& layout, double height);
  void draw(const BandLayout& layout, double top, double clip);
  void drawSub(const SubReportContent& sub, double top, double clip);
  void drawCommand(const StagedCommand& staged, double top, double clip);

  TppReport& report_;  // the report this engine runs
  TppReport& root_;    // its top-level report (handlers, cancellation)
  PageCache& cache_;   // where pages go
  LayoutContext ctx_;  // what items read while laid out
  Mode mode_;          // see Mode

  TppDBPipeline* pipeline_ = nullptr;  // the report's main pipeline
  std::vector<TppGroup*> groups_;      // outermost first
  std::vector<TppDBCalc*> calcs_;      // every sum of the report
  int breakPos_ = -1;                  // row whose break level is remembered
  int breakValue_ = 0;                 // that break level

  // Page state (top-level engine only).
  int page_ = -1;                // index of the page being made
  double y_ = 0;                 // where the next band goes, mm from the page top
  double bodyTop_ = 0;           // below the page header
  double bodyBottom_ = 0;        // above the room kept for the page footer
  bool pageHasContent_ = false;  // a band printed below the header
  int lastRow_ = 0;              // last row printed on the page (0: none)

  double measured_ = 0;                // Measure: heights added up
  std::vector<BandLayout> collected_;  // Collect: bands kept
};

}  // namespace r01::report
