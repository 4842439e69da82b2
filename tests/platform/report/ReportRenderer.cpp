/*
 * Feeds a report's pipelines from rows or data sets given by code and writes the resulting pages
 * to files. Binding creates a data source that the renderer keeps, because the pipeline holds a
 * plain pointer to it. Both writers go through ensurePages, which generates only when the pages
 * are not ready, so a PDF and the PNGs can share one run.
 */
#include "tests/platform/report/ReportRenderer.h"

#include "platform/data/DataSource.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PngDevice_p.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppReport.h"
#include "tests/platform/report/MemoryDataSet.h"

namespace r01::report::test {

ReportRenderer::ReportRenderer(TppReport& report) : report_(report) {}

ReportRenderer::~ReportRenderer() {
  // Unbind before the sources go, so the report holds no dangling source.
  try {
    report_.Root().ForEachComponent([&](TppComponent& c) {
      auto* p = dynamic_cast<TppDBPipeline*>(&c);
      if (!p) return;
      // A pipeline bound to some other source in the meantime keeps it.
      for (const auto& s : sources_)
        if (p->DataSource() == s.get()) p->SetDataSource(nullptr);
    });
  } catch (...) {
    // Nothing to report from a destructor; the pipelines keep their sources.
  }
}

void ReportRenderer::SetDataSet(const QString& pipeline, data::DataSet& dataSet) {
  TppDBPipeline* p = report_.FindPipeline(pipeline);
  if (!p) throw ReportError(QStringLiteral("%1 has no pipeline named '%2'").arg(report_.Describe(), pipeline));
  auto source = std::make_unique<data::DataSource>();
  source->Name = pipeline + QStringLiteral("Source");
  source->SetDataSet(&dataSet);
  p->SetDataSource(source.get());
  // Moving the unique_ptr leaves the source at the same address, so the pipeline's pointer stays
  // valid.
  sources_.push_back(std::move(source));
  report_.Reset();
}

void ReportRenderer::SetRows(const QString& pipeline, data::RowData rows) {
  auto ds = std::make_unique<MemoryDataSet>(std::move(rows));
  ds->Name = pipeline + QStringLiteral("Rows");
  // An unknown pipeline throws here, before the row set is stored, and ds then frees it.
  SetDataSet(pipeline, *ds);
  dataSets_.push_back(std::move(ds));
}

int ReportRenderer::Generate() { return report_.Generate() ? report_.PageCount() : -1; }

void ReportRenderer::ensurePages() {
  if (!report_.PagesReady() && !report_.Generate())
    throw ReportError(QStringLiteral("%1: generation was cancelled").arg(report_.Describe()));
}

void ReportRenderer::WritePdf(const QString& fileName) {
  ensurePages();
  PdfDevice::Write(report_.Pages(), fileName, report_.PdfTitle());
}

QStringList ReportRenderer::WritePng(const QString& fileName, double dpi) {
  ensurePages();
  return PngDevice::Write(report_.Pages(), fileName, dpi);
}

}  // namespace r01::report::test
