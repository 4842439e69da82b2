/*
 * Builds a report object from the JSON layout compiled into the library and, as a separate step,
 * finds its pipelines by name and points each at a row source, so the names listed here must match
 * the layout's.
 */
#include "reports/ReportLayout.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportLoader.h"
#include "platform/report/TppReport.h"
#include "reports/ReportData.h"

// Resources of a static library must be initialised by hand, outside any namespace.
static void initReportLayoutResources() { Q_INIT_RESOURCE(reports); }

namespace r01::reports {

const QString& ReportLayout::ResourcePath() {
  static const QString path = QStringLiteral(":/reports/layout/R01.json");
  return path;
}

std::unique_ptr<r01::report::TppReport> ReportLayout::Load() {
  // Must come before the load, which reads a ":/" path; repeating it on a later load is harmless.
  initReportLayoutResources();
  auto report = std::make_unique<r01::report::TppReport>();
  r01::report::ReportLoader::LoadFile(*report, ResourcePath());
  return report;
}

void ReportLayout::ConnectPipelines(r01::report::TppReport& report, TReportData& data) {
  const std::pair<const char*, r01::data::DataSource*> links[] = {
      {"ppBDEPipeline1", &data.DS_Relatorio},
      {"ppBDEPipeline2", &data.DS_Legenda},
      {"ppBDEPipeline3", &data.dsLegendaHabilitacoes},
  };
  for (const auto& [name, source] : links) {
    r01::report::TppDBPipeline* pipeline = report.FindPipeline(QLatin1String(name));
    // Links are checked one at a time: if ppBDEPipeline2 is missing, ppBDEPipeline1 is already
    // bound when the error is thrown.
    if (!pipeline)
      throw r01::report::ReportError(
          QStringLiteral("The report %1 has no pipeline %2").arg(report.Name, QLatin1String(name)));
    pipeline->SetDataSource(source);
  }
}

}  // namespace r01::reports
