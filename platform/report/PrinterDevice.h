#pragma once
// Prints cached pages on a QPrinter: the whole sheet is the page (no
// printer margins are added; the report has its own), in the report's size.

#include <QString>

class QPrinter;

namespace r01::report {

class PageCache;

/// The printer device.
class PrinterDevice {
 public:
  /// Prints every page of cache on printer as a job named title. Throws
  /// ReportError when the printer cannot start the job.
  static void Print(const PageCache& cache, QPrinter& printer, const QString& title);
  /// Prints on the system's default printer; throws ReportError when there is none.
  static void PrintToDefault(const PageCache& cache, const QString& title);
};

}  // namespace r01::report
