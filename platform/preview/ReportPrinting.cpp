#include "platform/preview/ReportPrinting.h"

#include "platform/preview/PrintDialog_p.h"
#include "platform/preview/PrinterDevice_p.h"
#include "platform/report/DrawCommand.h"
#include "platform/report/PageCache.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportObserver.h"
#include "platform/report/TppReport.h"
#include "platform/ui/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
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

// The dialog road: jobName names the printer's job, fileTitle the PDF file.
bool printInteractively(const PageCache& pages, const QString& jobName, const QString& fileTitle,
                        const std::vector<ReportPrinting::FileType>& types, QWidget* parent) {
  if (pages.PageCount() == 0) throw ReportError(QStringLiteral("Printing '%1': the report has no page").arg(jobName));
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(jobName);
  printer.setFromTo(1, pages.PageCount());
  offerFile(printer, offeredFileName());
  if (!PrintDialog::Exec(printer, pages.PageCount(), types, parent)) return false;

  int first = 1;
  int last = pages.PageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(1, printer.fromPage());
    last = std::min(pages.PageCount(), std::max(first, printer.toPage()));
  }
  const int count = last - first + 1;
  const bool toFile = printsToFile(printer);
  const QString printing = QStringLiteral("Imprimindo página %1 de %2");
  QProgressDialog progress(toFile ? QStringLiteral("Gravando %1").arg(QFileInfo(printer.outputFileName()).fileName())
                                  : printing.arg(1).arg(count),
                           QStringLiteral("Cancelar"), 0, count, parent);
  progress.setWindowTitle(ui::MessageBoxes::Caption(parent));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();  // at once, not after a guess of how long the job takes
  if (toFile) {
    const QString file = printer.outputFileName();
    if (const int row = PrintDialog::FileTypeOf(file, types); row > 0) {
      types[static_cast<size_t>(row - 1)].write(file);  // the report's data, not its pages
    } else {
      // The file is the one the PDF device writes for those pages, replaced
      // whole when complete; the printer's own PDF engine is not used.
      report::PdfDevice::Write(pageRange(pages, first - 1, last - 1), file, fileTitle);
    }
    progress.setValue(count);
    return true;
  }
  printer.setOutputFileName(QString());  // a printer chosen: the offered file is not wanted
  return PrinterDevice::Print(pages, printer, jobName, first - 1, last - 1, [&](int done) {
    progress.setValue(done);
    if (done < count) progress.setLabelText(printing.arg(done + 1).arg(count));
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
  return printInteractively(pages, title, title, {}, parent);
}

ReportPrinting::Handler ReportPrinting::SetHandler(Handler handler) {
  Handler previous = std::move(printingHandler());
  printingHandler() = std::move(handler);
  return previous;
}

bool ReportPrinting::Print(const report::TppReport& report, bool withDialog, report::ReportObserver* observer) {
  if (!withDialog) {
    PrinterDevice::PrintToDefault(report.Pages(), report.DocumentName);
    return true;
  }
  auto* widget = dynamic_cast<QWidget*>(observer);
  QWidget* parent = widget ? widget->window() : nullptr;
  if (const Handler& h = printingHandler()) return h(report.Pages(), report.DocumentName, parent);
  return printInteractively(report.Pages(), report.DocumentName, report.PdfTitle(), fileTypes_, parent);
}

void ReportPrinting::AddFileType(FileType type) { fileTypes_.push_back(std::move(type)); }

}  // namespace r01::preview
