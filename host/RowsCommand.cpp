/*
 * Runs the report's rows for one line and date and writes the resulting dataset as CSV. Options
 * are checked before the session opens, and the line before the rows are run.
 */
#include "host/RowsCommand.h"

#include "host/CommandLine.h"
#include "host/CsvWriter.h"
#include "host/HostSession.h"
#include "host/ReportRequest.h"
#include "reports/ReportData.h"

namespace r01::host {

QString RowsCommand::name() const { return QStringLiteral("rows"); }

QString RowsCommand::summary() const {
  return QStringLiteral("Print the report's rows for a line and a slaughter date as CSV");
}

int RowsCommand::run(const QStringList& args, CommandIo& io) {
  CommandLine cl(name(), QStringLiteral("--db FILE --line ID --date YYYY-MM-DD [--gta-mode 0|1]"),
                 QStringLiteral("Runs the report's rows in a module session and prints them in report order\n"
                                "(company, lot sequence, row of the lot) as CSV, in the format of 'r01 sql'."));
  HostSession::AddOptions(cl);
  HostSession::AddLimitOptions(cl);
  ReportRequest::AddOptions(cl);
  cl.parse(args);
  if (cl.helpRequested()) {
    io.out << cl.helpText();
    return 0;
  }
  const ReportRequest request = ReportRequest::FromCommandLine(cl);
  // Declared before data, so the connection outlives the datasets that use it.
  HostSession session(cl);
  r01::reports::TReportData data(session.Connection());
  // Besides refusing an unlisted line, this yields the company that the run takes as its last
  // argument.
  const double company = request.CheckLine(data);
  // Fills cds_Relatorio, so it has to precede the writing.
  data.ExecutaRelatorio(request.line, request.date, request.gtaMode, company);
  CsvWriter(io.out).write(data.cds_Relatorio);
  io.out.flush();
  return 0;
}

}  // namespace r01::host
