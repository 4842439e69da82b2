#pragma once
// The road from a report's pages to paper when a person prints: the print
// dialog first (page range offered), then the chosen printer, with a cancel
// dialog while the pages go out; or, without the dialog, the default
// printer. Printing to a file, when the user chooses it in the dialog, does
// not go through the printer: the chosen pages are written by the report's
// own PDF device (report::PdfDevice: embedded font subsets, the file
// replaced whole when complete), so the file is the one a PDF export of
// those pages gives. The file offered is "Report.pdf" in the user's
// documents folder (the home folder when there is none).
//
// The dialog road sits behind one replaceable handler, so tests
// (and hosts without printers) can record what would be printed instead of
// opening dialogs.
//
// An instance is the engine's printer road (report::PrinterRoad): whoever
// sets up a report that may print to the printer installs one on it
// (TppReport::SetPrinterRoad); the viewer's own Print button takes the
// dialog road directly.

#include "platform/report/PrinterRoad.h"

#include <functional>

#include <QString>

class QWidget;

namespace r01::report {
class PageCache;
class ReportObserver;
}  // namespace r01::report

namespace r01::preview {

/// Prints a report's pages through the print dialog or on the default printer.
class ReportPrinting : public report::PrinterRoad {
 public:
  /// What printing through the dialog does: given the pages, the job's title
  /// and the window the dialogs belong to; returns false when the user
  /// cancelled.
  using Handler = std::function<bool(const report::PageCache& pages, const QString& title, QWidget* parent)>;

  /// Prints pages through the installed handler (by default: the print
  /// dialog, then the chosen printer and range, or the chosen file written
  /// by the PDF device). Throws ReportError when the printer fails or the
  /// file cannot be written; returns false when the user cancelled the
  /// dialog or the job.
  static bool PrintWithDialog(const report::PageCache& pages, const QString& title, QWidget* parent);
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);

  /// The printer road: with the dialog, PrintWithDialog (its dialogs belong
  /// to the window of observer when that is a widget, the viewer); without,
  /// PrinterDevice::PrintToDefault. Returns false when the user cancelled;
  /// throws ReportError when printing fails or there is no default printer.
  bool Print(const report::PageCache& pages, const QString& title, bool withDialog,
             report::ReportObserver* observer) override;
};

}  // namespace r01::preview
