/*
 * Exports the report to a file or stream by driving the report window's own controls without
 * showing it. The request and the output target are settled first, so a mistyped option costs no
 * session. Next come the session, the window on its connection, FormShow to fill the line list,
 * and then the line, date and permit listing. Each choice is read back, because a control may not
 * take what it is given. Exporta does the run and returns the names to print, while a status
 * callback reports progress on standard error.
 */
#include "host/RenderCommand.h"

#include "framework/DBLookupComboBox.h"
#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "host/HostSession.h"
#include "host/ReportRequest.h"
#include "platform/data/DataError.h"
#include "platform/data/DateTime.h"
#include "platform/data/Value.h"
#include "platform/report/OutputTarget.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppReport.h"
#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include <memory>

namespace r01::host {

namespace {
// Generation reports every this many pages.
constexpr int kProgressEvery = 10;

// Where --out goes, checked before any work: a stream as it is; a file (or
// a link's target) must be named .pdf, .png or .xlsx and lie in an existing folder.
report::OutputTarget outputTarget(const CommandLine& cl, const QString& out) {
  report::OutputTarget target;
  try {
    target = report::OutputTarget::Resolve(out);
  } catch (const report::ReportError& e) {
    throw cl.error(QStringLiteral("--out: %1").arg(e.message()));
  }
  // A stream skips the checks on ending and folder, so '-' needs no file name ending.
  if (target.IsStream()) return target;
  // Read from the name as typed and in lower case: 'Report.PDF' gives 'pdf', and a link is judged
  // by its own name.
  const QString suffix = QFileInfo(out).suffix().toLower();
  if (suffix != u"pdf" && suffix != u"png" && suffix != u"xlsx")
    throw cl.error(QStringLiteral("--out must end in .pdf, .png or .xlsx, not '%1'").arg(out));
  // The folder is checked where the file will really be written, which for a link is its target's
  // folder.
  const QFileInfo path(target.Path());
  if (!path.absoluteDir().exists()) {
    // A differing path means a link was followed. The message then says so, as the user never
    // typed the folder it names.
    if (target.Path() != out)
      throw cl.error(QStringLiteral("--out is a symbolic link to %1, in a folder that does not exist")
                         .arg(QDir::toNativeSeparators(target.Path())));
    throw cl.error(
        QStringLiteral("--out names a folder that does not exist: %1").arg(QDir::toNativeSeparators(path.path())));
  }
  return target;
}
}  // namespace

QString RenderCommand::name() const { return QStringLiteral("render"); }

QString RenderCommand::summary() const {
  return QStringLiteral("Export the report of a line and a slaughter date to PDF, PNG or a spreadsheet");
}

int RenderCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(
      name(),
      QStringLiteral("--db FILE --line ID --date YYYY-MM-DD [--gta-mode 0|1] --out FILE.pdf|FILE.png|FILE.xlsx"),
      QStringLiteral("Runs the report window's run without a screen: a module session, the window's line,\n"
                     "date and permit listing, then the report to a PDF file or PNG pages (a one-page\n"
                     "report to FILE.png, longer ones to FILE-1.png, FILE-2.png, ...), or the report's rows\n"
                     "and both legends as a spreadsheet workbook (FILE.xlsx: sheets \"Relatório\",\n"
                     "\"Motivos de Desclassificação\", \"Habilitações\"). Prints the files written.\n"
                     "A symbolic link keeps being a link: its target gets the new file. '-', a device or a FIFO\n"
                     "is written as a stream: PDF unless its name ends in .png (one page only) or .xlsx; nothing else\n"
                     "goes to standard output when the report does."));
  HostSession::AddOptions(cl);
  HostSession::AddLimitOptions(cl);
  ReportRequest::AddOptions(cl);
  cl.addOption(QStringLiteral("out"), QStringLiteral("FILE"),
               QStringLiteral("the file to write, ending in .pdf, .png or .xlsx; - for standard output (PDF)"));
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  const ReportRequest request = ReportRequest::FromCommandLine(cl);
  if (!cl.isSet(QStringLiteral("out")) || cl.value(QStringLiteral("out")).isEmpty())
    throw cl.error(QStringLiteral("--out FILE.pdf|FILE.png|FILE.xlsx is required"));
  const QString out = cl.value(QStringLiteral("out"));
  const report::OutputTarget target = outputTarget(cl, out);

  // The session: its first error line is the message (the statement it
  // carries would spread over several lines).
  std::unique_ptr<HostSession> session;
  try {
    // Built through a pointer so that the session outlives the try block. It is declared before
    // the window and so destroyed after it, keeping the connection alive for as long as the window
    // uses it.
    session = std::make_unique<HostSession>(cl);
  } catch (const data::DataError& e) {
    throw CommandFailure(QStringLiteral("cannot open a session: %1").arg(e.message().section(u'\n', 0, 0)));
  }
  reports::TF_RMonitoramentoDiarioRastreabilidadeV6 window(session->Connection());
  // Must come before the key is set: the line list is opened here, and a key set on an empty list
  // would find no row.
  window.FormShow(&window);
  framework::TDBLookupComboBox* lines = window.DBLookupComboBoxLinha();
  lines->SetKeyValue(data::Value::real(request.line));
  if (lines->currentIndex() < 0)
    throw CommandFailure(QStringLiteral("production line %1 is not an active slaughter line this session may report on")
                             .arg(QString::number(request.line, 'g', 15)));
  QDateEdit* dateEdit = window.cxDateEditDataAbate();
  const QDate date = data::DateTimeConv::toQDate(request.date);
  dateEdit->setDate(date);
  // The control keeps its date within its minimum and maximum, so a date outside them reads back
  // changed. Without this test the report would run for another day than the one asked for.
  if (dateEdit->date() != date)
    throw cl.error(
        QStringLiteral("--date must lie between %1 and %2")
            .arg(dateEdit->minimumDate().toString(Qt::ISODate), dateEdit->maximumDate().toString(Qt::ISODate)));
  (request.gtaMode == 1 ? window.RbGTANumeroSerie() : window.rbGTAFaixa())->setChecked(true);

  report::TppReport& report = window.ppRelatorio();
  int reported = 0;
  report.SetStatusCallback([&](const QString&) {
    const int pages = report.PageCount();
    // The callback can come several times for one page count. At 10 pages the first call prints
    // and sets reported to 10, further calls at 10 and those at 11 to 19 return, and 20 prints
    // again. Starting reported at 0 also keeps page 0 silent, though 0 is a multiple of ten.
    if (pages == reported || pages % kProgressEvery != 0) return;
    reported = pages;
    io.err << "render: page " << pages << '\n';
    io.err.flush();
  });
  const QStringList files = window.Exporta(out);
  // The callback refers to locals of this function, so it is detached once the export is done.
  report.SetStatusCallback({});
  // Standard output that carries the document carries nothing else.
  if (target.IsStandardOutput()) return 0;
  for (const QString& file : files) io.out << file << '\n';
  io.out.flush();
  return 0;
}

}  // namespace r01::host
