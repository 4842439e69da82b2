#pragma once
// The road from a report's pages to paper when a person prints: the print
// dialog first (page range offered), then the chosen printer, with a cancel
// dialog while the pages go out; or, without the dialog, the default
// printer. Printing to a file, when the user chooses it in the dialog, does
// not go through the printer: the chosen pages are written by the report's
// own PDF device (report::PdfDevice: embedded font subsets, the file
// replaced whole when complete), so the file is the one a PDF export of
// those pages gives. The file offered is "Report.pdf" in the user's
// documents folder (the home folder when there is none). A road may offer
// further file types beside PDF (AddFileType: a name the dialog lists, a
// file ending, a writer); the file's ending chooses among them, and a file
// of such a type is written by its writer from the report's data, whatever
// page range was chosen.
//
// A cancel box shows while the job runs: "Imprimindo página N de M" on a
// printer, "Gravando <file name>" for a file.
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

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace r01::report {
class PageCache;
class ReportObserver;
class TppReport;
}  // namespace r01::report

namespace r01::preview {

/// Prints a report's pages through the print dialog or on the default printer.
class ReportPrinting : public report::PrinterRoad {
 public:
  /// A type of file, beside PDF, that printing to a file can write.
  struct FileType {
    QString name;    ///< as the print dialog lists it, e.g. "Planilha (XLSX)"
    QString suffix;  ///< the file ending that chooses it, without the dot, e.g. "xlsx"
    /// Writes the file (replacing it whole); throws an r01::Error naming
    /// the file when it cannot.
    std::function<void(const QString& fileName)> write;
  };

  /// What printing through the dialog does: given the pages, the job's title
  /// and the window the dialogs belong to; returns false when the user
  /// cancelled.
  using Handler = std::function<bool(const report::PageCache& pages, const QString& title, QWidget* parent)>;

  /// Prints pages through the installed handler (by default: the print
  /// dialog, then the chosen printer and range, or the chosen file written
  /// by the PDF device); title names the job and the PDF file. Throws
  /// ReportError when the printer fails or the file cannot be written;
  /// returns false when the user cancelled the dialog or the job.
  static bool PrintWithDialog(const report::PageCache& pages, const QString& title, QWidget* parent);
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);

  /// The printer road: with the dialog, PrintWithDialog (its dialogs belong
  /// to the window of observer when that is a widget, the viewer); without,
  /// PrinterDevice::PrintToDefault. Returns false when the user cancelled;
  /// throws ReportError when printing fails or there is no default printer.
  /// As PrintWithDialog for the pages of report, the job named its
  /// DocumentName, a PDF file titled its PdfTitle, and this road's file
  /// types offered beside PDF.
  bool Print(const report::TppReport& report, bool withDialog, report::ReportObserver* observer) override;

  /// Offers type beside PDF wherever this road prints to a file.
  void AddFileType(FileType type);
  /// The file types offered beside PDF, in the order added.
  const std::vector<FileType>& FileTypes() const { return fileTypes_; }

 private:
  std::vector<FileType> fileTypes_;
};

}  // namespace r01::preview
