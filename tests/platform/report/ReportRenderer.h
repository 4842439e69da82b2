#pragma once
// The report tests' way to render a report without a window: give each
// pipeline its rows, then write the pages as PDF and PNG. Test support only:
// the product renders through its windows and commands.
//
//   TppReport report;
//   ReportLoader::LoadFile(report, "layout.json");
//   ReportRenderer r(report);
//   r.SetRows("ppBDEPipeline1", rows);
//   r.WritePdf("out.pdf");
//   r.WritePng("out.png", 150);
//
// Pages are generated once, on the first write, and shared by both.

#include "platform/data/DataSet.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace r01::data {
class DataSource;
}

namespace r01::report {
class TppReport;
}

namespace r01::report::test {

/// Renders a report from row sets given by code.
class ReportRenderer {
 public:
  /// A renderer for report (not owned; it must outlive the renderer).
  explicit ReportRenderer(TppReport& report);
  /// Releases what it holds.
  ~ReportRenderer();
  /// Not copyable.
  ReportRenderer(const ReportRenderer&) = delete;
  /// Not assignable.
  ReportRenderer& operator=(const ReportRenderer&) = delete;

  /// Serves rows through the pipeline named pipeline (kept by the renderer).
  /// Throws ReportError when the report has no such pipeline.
  void SetRows(const QString& pipeline, data::RowData rows);
  /// Serves an existing data set through the pipeline named pipeline.
  void SetDataSet(const QString& pipeline, data::DataSet& dataSet);

  /// Generates the pages (again); returns the page count, -1 when cancelled.
  int Generate();
  /// Writes the pages to a PDF file, generating them first when needed.
  void WritePdf(const QString& fileName);
  /// Writes one PNG per page at dpi; returns the files written.
  QStringList WritePng(const QString& fileName, double dpi);

 private:
  void ensurePages();
  TppReport& report_;
  std::vector<std::unique_ptr<data::DataSet>> dataSets_;
  std::vector<std::unique_ptr<data::DataSource>> sources_;
};

}  // namespace r01::report::test
