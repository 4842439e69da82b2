// R01 rendered to PDF from generated days of 4,000 and 40,000 head, as a
// run does it: report rows, scratch refill, the layout with its handlers,
// page generation and the PDF device. Reports pages per second and the
// process's peak memory.

#include "GeneratedDay.h"
#include "PdfDevice.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "TppReport.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace r01;

namespace {

void BM_RenderR01ToPdf(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  auto lib = bench::GeneratedDay::Session(animals);
  reports::TReportData data(lib->DBXConnection);
  const double line = 101, date = data::DateTimeConv::encode(bench::GeneratedDay::Date());
  auto report = reports::ReportLayout::Load();
  reports::ReportLayout::ConnectPipelines(*report, data);
  report->BindHandler("ppRelatorioBeforePrint", [](report::TppComponent&) {});
  report->BindHandler("ppHeaderBand1BeforePrint", [](report::TppComponent&) {});
  report->BindHandler("ppSummaryBand1BeforePrint", [&](report::TppComponent&) { data.ReabreLegendas(line, date); });
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("r01-%1.pdf").arg(animals));
  long long pages = 0;
  for (auto _ : state) {
    data.DefineParametrosRelatorio(line, date, 0);
    data.AbreRelatorio();
    data.PreencheHabilitacoes();
    report->Generate();
    report::PdfDevice::Write(report->Pages(), pdf, report->DocumentName);
    pages += report->PageCount();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(report->PageCount());
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_RenderR01ToPdf)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
