/*
 * Prints one of two report legends as CSV from a module session. The options are parsed and
 * checked first, then a HostSession opens and the report data works on its connection. CheckLine
 * refuses a line the session may not pick and supplies the company. From there the kinds part:
 * motivos reopens its dataset directly, habilitacoes does so after a run of the report rows.
 */
#include "host/LegendCommand.h"

#include "host/CommandLine.h"
#include "host/CsvWriter.h"
#include "host/HostSession.h"
#include "host/ReportRequest.h"
#include "reports/ReportData.h"

namespace r01::host {

QString LegendCommand::name() const { return QStringLiteral("legend"); }

QString LegendCommand::summary() const {
  return QStringLiteral("Print one of the report's legends (motivos or habilitacoes) as CSV");
}

int LegendCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(),
                 QStringLiteral("--db FILE --line ID --date YYYY-MM-DD --kind motivos|habilitacoes [--gta-mode 0|1]"),
                 QStringLiteral("Prints the disqualification legend (motivos) or the destination legend\n"
                                "(habilitacoes) as CSV. The destination legend first runs the report rows and\n"
                                "refills the scratch rows it sums, as the report run does."));
  HostSession::AddOptions(cl);
  HostSession::AddLimitOptions(cl);
  ReportRequest::AddOptions(cl);
  cl.addOption(QStringLiteral("kind"), QStringLiteral("motivos|habilitacoes"), QStringLiteral("which legend"));
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  const QString kind = cl.value(QStringLiteral("kind"));
  // Compared case-sensitively, so 'Motivos' is refused; this happens before a session is opened.
  if (kind != u"motivos" && kind != u"habilitacoes")
    throw cl.error(QStringLiteral("--kind takes motivos or habilitacoes"));
  const ReportRequest request = ReportRequest::FromCommandLine(cl);
  HostSession session(cl);
  r01::reports::TReportData data(session.Connection());
  // Needed for both kinds: motivos leaves the company unused but still relies on the line check.
  const double company = request.CheckLine(data);
  if (kind == u"motivos") {
    data.ReabreLegenda(request.line, request.date);
    CsvWriter(io.out).write(data.cdsLegenda);
  } else {
    // Without this run the reopening below would sum whatever scratch rows were there before.
    data.ExecutaRelatorio(request.line, request.date, request.gtaMode, company);
    data.ReabreLegendaHabilitacoes();
    CsvWriter(io.out).write(data.cdsLegendaHabilitacoes);
  }
  io.out.flush();
  return 0;
}

}  // namespace r01::host
