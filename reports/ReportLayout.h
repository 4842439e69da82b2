#pragma once
// The page layout of the daily corral-stage monitoring report, kept as a
// JSON layout in the library's resources (layout/R01.json), and the wiring
// of its three pipelines to the report's data side.
//
// The layout names three before-print events (ppRelatorioBeforePrint,
// ppHeaderBand1BeforePrint, ppSummaryBand1BeforePrint); the report window
// binds their handlers. The items those handlers touch are ppImage1,
// ppLabel3, ppSystemVariable1, ppSubReport1 and ppSubReport2.

#include <QString>

#include <memory>

namespace r01::report {
class TppReport;
}

namespace r01::reports {

class TReportData;

/// Loads the monitoring report's layout and connects it to its data.
class ReportLayout {
 public:
  /// The resource holding the layout.
  static const QString& ResourcePath();

  /// A new report ppRelatorio built from the layout resource, with no data
  /// source bound and no handler bound. Throws report::ReportError when the
  /// resource is missing or the layout does not load.
  static std::unique_ptr<r01::report::TppReport> Load();

  /// Binds the report's pipelines to data's sources: ppBDEPipeline1 to
  /// DS_Relatorio, ppBDEPipeline2 to DS_Legenda and ppBDEPipeline3 to
  /// dsLegendaHabilitacoes. data must outlive the binding. Throws
  /// report::ReportError when report lacks one of the pipelines.
  static void ConnectPipelines(r01::report::TppReport& report, TReportData& data);
};

}  // namespace r01::reports
