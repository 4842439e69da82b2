#pragma once
// Prints cached pages on a QPrinter: the whole sheet is the page (no
// printer margins are added; the report has its own), in the report's size.
// It lives above the engine with the print dialog: QPrinter brings Qt
// PrintSupport, and with it Qt Widgets, which the engine does without.

#include <QString>

#include <functional>

class QPrinter;

namespace r01::report {
class PageCache;
}

namespace r01::preview {

/// The printer device.
class PrinterDevice {
 public:
  /// Prints every page of cache on printer as a job named title. Throws
  /// ReportError when the printer cannot start the job.
  static void Print(const report::PageCache& cache, QPrinter& printer, const QString& title);
  /// Called after each page with the number of pages sent; returning false
  /// stops the job (the printer aborts it).
  using Progress = std::function<bool(int pagesDone)>;
  /// Prints pages first..last (from 0, clamped to the cache) on printer;
  /// progress may stop the job. Returns false when it was stopped. Throws
  /// ReportError as Print does.
  static bool Print(const report::PageCache& cache, QPrinter& printer, const QString& title, int first, int last,
                    const Progress& progress);
  /// Prints on the system's default printer; throws ReportError when there is none.
  static void PrintToDefault(const report::PageCache& cache, const QString& title);
};

}  // namespace r01::preview
