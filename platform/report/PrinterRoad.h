#pragma once
// The road from a report's cached pages to paper. The engine paints pages
// and writes files; it neither opens dialogs nor talks to printers. A report
// whose device is DeviceType::Printer hands its pages to the printer road
// installed on it (TppReport::SetPrinterRoad); the print library above the
// engine implements it (the print dialog, the chosen or default printer, a
// cancel box). A report without a road refuses to print to the printer with
// a ReportError; nothing is generated for it.

namespace r01::report {

class ReportObserver;
class TppReport;

/// Sends a report's pages to a printer (implemented by the print library).
class PrinterRoad {
 public:
  /// Nothing to release.
  virtual ~PrinterRoad() = default;

  /// Prints the cached pages of report (TppReport::Pages) as a job named
  /// its DocumentName; a file printed to is titled TppReport::PdfTitle.
  /// withDialog: the print dialog asks first (printer or file, page range;
  /// the user may cancel); otherwise the pages go to the default printer.
  /// observer is the report's observer (the viewer, whose window the
  /// dialogs belong to) or nullptr. Returns false when the user cancelled;
  /// throws ReportError when printing fails.
  virtual bool Print(const TppReport& report, bool withDialog, ReportObserver* observer) = 0;
};

}  // namespace r01::report
