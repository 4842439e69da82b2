/*
 * Turns the line, date and permit options into one checked request for the report commands.
 * AddOptions must run before the command line is parsed and FromCommandLine after it. CheckLine
 * comes last, as it needs report data on an open session.
 */
#include "host/ReportRequest.h"

#include "host/CommandFailure.h"
#include "host/CommandLine.h"
#include "reports/ReportData.h"

#include <QDate>

#include <cmath>

namespace r01::host {

void ReportRequest::AddOptions(CommandLine& cl) {
  cl.addOption(QStringLiteral("line"), QStringLiteral("ID"),
               QStringLiteral("production line (one the session may pick)"));
  cl.addOption(QStringLiteral("date"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("slaughter date"));
  cl.addOption(QStringLiteral("gta-mode"), QStringLiteral("0|1"),
               QStringLiteral("permits as number ranges (0, the default) or every number (1)"));
}

ReportRequest ReportRequest::FromCommandLine(const CommandLine& cl) {
  ReportRequest r;
  if (!cl.isSet(QStringLiteral("line"))) throw cl.error(QStringLiteral("--line ID is required"));
  if (!cl.isSet(QStringLiteral("date"))) throw cl.error(QStringLiteral("--date YYYY-MM-DD is required"));
  bool ok = false;
  r.line = cl.value(QStringLiteral("line")).toDouble(&ok);
  if (!ok || !std::isfinite(r.line))
    throw cl.error(QStringLiteral("--line needs a number, not '%1'").arg(cl.value(QStringLiteral("line"))));
  const QString dateText = cl.value(QStringLiteral("date"));
  const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
  // The length test holds the text to exactly ten characters; a day such as 2023-02-30 fails as
  // invalid.
  if (!date.isValid() || dateText.size() != 10)
    throw cl.error(QStringLiteral("--date needs a date as YYYY-MM-DD, not '%1'").arg(dateText));
  r.date = r01::data::DateTimeConv::encode(date);
  // When the option is absent, gtaMode keeps its initial 0, the ranges.
  if (cl.isSet(QStringLiteral("gta-mode"))) {
    const QString mode = cl.value(QStringLiteral("gta-mode"));
    if (mode != u"0" && mode != u"1") throw cl.error(QStringLiteral("--gta-mode takes 0 or 1, not '%1'").arg(mode));
    r.gtaMode = mode.toDouble();
  }
  return r;
}

double ReportRequest::CheckLine(r01::reports::TReportData& data) const {
  data.AbreLinhasProducao();
  r01::data::ClientDataSet& lines = data.cds_LinhaProducao;
  // Returning from inside the loop leaves the cursor on the matching row, which
  // EmpresaDaLinhaAtual relies on. An empty list or one without the line runs through to the
  // throw.
  for (lines.First(); !lines.Eof(); lines.Next())
    if (lines.FieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).AsFloat() == line) return data.EmpresaDaLinhaAtual();
  throw CommandFailure(QStringLiteral("production line %1 is not an active slaughter line this session may report on")
                           .arg(QString::number(line, 'g', 15)));
}

}  // namespace r01::host
