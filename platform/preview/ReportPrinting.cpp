#include "platform/preview/ReportPrinting.h"

#include "platform/preview/PrintDialog_p.h"
#include "platform/preview/PrinterDevice_p.h"
#include "platform/report/DrawCommand.h"
#include "platform/report/PageCache.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportObserver.h"
#include "platform/ui/MessageBoxes.h"

#include <QDir>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>

namespace r01::preview {

using report::PageCache;
using report::ReportError;

namespace {

// The file printing to a file offers: "Report.pdf" in the user's documents
// folder, or in the home folder when the user has none.
QString offeredFileName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

// Offers file on printer without choosing the file over a printer: naming a
// PDF file turns the printer into a PDF printer, so the native format comes
// back when the system has a printer to print on.
void offerFile(QPrinter& printer, const QString& file) {
  printer.setOutputFileName(file);
  printer.setOutputFormat(QPrinter::NativeFormat);
}

// Pages first..last (from 0) of pages as a cache of their own, for the PDF
// device, which writes whole caches.
PageCache pageRange(const PageCache& pages, int first, int last) {
  PageCache range;
  range.SetPageSize(pages.PageSize());
  for (int i = first; i <= last; ++i) {
    const int page = range.AddPage();
    for (report::DrawCommand c : pages.Commands(i)) {
      c.source = range.InternSource(pages.Source(c));
      if (c.kind == report::DrawKind::Text) {
        c.font = range.InternFont(pages.Font(c.font));
        c.ref = range.AddText(pages.Text(c));
      } else if (c.kind == report::DrawKind::Image) {
        c.ref = range.InternImage(pages.Image(c.ref));
      }
      range.Append(page, c);
    }
  }
  return range;
}

// Whether the user chose to print to a file: the dialog leaves a PDF
// printer with the file's name.
bool printsToFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool printInteractively(const PageCache& pages, const QString& title, QWidget* parent) {
  if (pages.PageCount() == 0) throw ReportError(QStringLiteral("Printing '%1': the report has no page").arg(title));
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  printer.setFromTo(1, pages.PageCount());
  offerFile(printer, offeredFileName());
  if (!PrintDialog::Exec(printer, pages.PageCount(), parent)) return false;

  int first = 1;
  int last = pages.PageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(1, printer.fromPage());
    last = std::min(pages.PageCount(), std::max(first, printer.toPage()));
  }
  QProgressDialog progress(QStringLiteral("Imprimindo %1").arg(title), QStringLiteral("Cancelar"), 0, last - first + 1,
                           parent);
  progress.setWindowTitle(ui::MessageBoxes::Caption(parent));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();  // at once, not after a guess of how long the job takes
  if (printsToFile(printer)) {
    // The file is the one the PDF device writes for those pages, replaced
    // whole when complete; the printer's own PDF engine is not used.
    report::PdfDevice::Write(pageRange(pages, first - 1, last - 1), printer.outputFileName(), title);
    progress.setValue(last - first + 1);
    return true;
  }
  printer.setOutputFileName(QString());  // a printer chosen: the offered file is not wanted
  return PrinterDevice::Print(pages, printer, title, first - 1, last - 1, [&](int done) {
    progress.setValue(done);
    return !progress.wasCanceled();
  });
}

ReportPrinting::Handler& printingHandler() {
  static ReportPrinting::Handler handler;
  return handler;
}

}  // namespace

bool ReportPrinting::PrintWithDialog(const PageCache& pages, const QString& title, QWidget* parent) {
  if (const Handler& h = printingHandler()) return h(pages, title, parent);
  return printInteractively(pages, title, parent);
}

ReportPrinting::Handler ReportPrinting::SetHandler(Handler handler) {
  Handler previous = std::move(printingHandler());
  printingHandler() = std::move(handler);
  return previous;
}

bool ReportPrinting::Print(const PageCache& pages, const QString& title, bool withDialog,
                           report::ReportObserver* observer) {
  if (withDialog) {
    auto* widget = dynamic_cast<QWidget*>(observer);
    return PrintWithDialog(pages, title, widget ? widget->window() : nullptr);
  }
  PrinterDevice::PrintToDefault(pages, title);
  return true;
}

}  // namespace r01::preview
