// R01 rendered to PDF from generated days of 4,000 and 40,000 head, as a
// run does it: report rows, scratch refill, the layout with its handlers,
// page generation and the PDF device. Reports pages per second and the
// process's peak memory.
//
// Besides the whole run, four benchmarks time its parts on the same days:
// data and page generation without writing, the data alone, the engine
// alone over rows opened once, and the PDF device alone writing the pages
// generated once.

#include "bench/GeneratedDay.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/TppReport.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

using namespace r01;

namespace {

constexpr double kLine = 101;

// A generated day's session, its report data and R01 bound to them.
struct R01Run {
  explicit R01Run(int animals)
      : lib(bench::GeneratedDay::Session(animals)), data(lib->DBXConnection), report(reports::ReportLayout::Load()) {
    const double date = data::DateTimeConv::encode(bench::GeneratedDay::Date());
    reports::ReportLayout::ConnectPipelines(*report, data);
    report->BindHandler("ppRelatorioBeforePrint", [](report::TppComponent&) {});
    report->BindHandler("ppHeaderBand1BeforePrint", [](report::TppComponent&) {});
    report->BindHandler("ppSummaryBand1BeforePrint",
                        [this, date](report::TppComponent&) { data.ReabreLegendas(kLine, date); });
  }
  // Opens the report's rows and generates the pages.
  void Generate() {
    data.ExecutaRelatorio(kLine, data::DateTimeConv::encode(bench::GeneratedDay::Date()), 0,
                          data.EmpresaDaLinhaAtual());
    report->Generate();
  }

  std::unique_ptr<session::TGlobal_Library> lib;
  reports::TReportData data;
  std::unique_ptr<report::TppReport> report;
};

void Finish(benchmark::State& state, const R01Run& run, long long pages) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(run.report->PageCount());
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The whole run: rows, pages, PDF.
void BM_RenderR01ToPdf(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  R01Run run(animals);
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("r01-%1.pdf").arg(animals));
  long long pages = 0;
  for (auto _ : state) {
    run.Generate();
    report::PdfDevice::Write(run.report->Pages(), pdf, run.report->DocumentName);
    pages += run.report->PageCount();
  }
  Finish(state, run, pages);
}
BENCHMARK(BM_RenderR01ToPdf)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Rows and pages, no PDF.
void BM_GenerateR01(benchmark::State& state) {
  R01Run run(static_cast<int>(state.range(0)));
  long long pages = 0;
  for (auto _ : state) {
    run.Generate();
    pages += run.report->PageCount();
  }
  Finish(state, run, pages);
}
BENCHMARK(BM_GenerateR01)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The rows alone, as generating asks for them (the legends once, as the
// summary band does): what generation spends outside the engine.
void BM_R01Data(benchmark::State& state) {
  R01Run run(static_cast<int>(state.range(0)));
  const double date = data::DateTimeConv::encode(bench::GeneratedDay::Date());
  for (auto _ : state) {
    run.data.ExecutaRelatorio(kLine, date, 0, run.data.EmpresaDaLinhaAtual());
    run.data.ReabreLegendas(kLine, date);
  }
}
BENCHMARK(BM_R01Data)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Page generation alone: the rows and legends opened once, the engine run
// over them again and again.
void BM_GenerateR01PagesOnly(benchmark::State& state) {
  R01Run run(static_cast<int>(state.range(0)));
  run.Generate();
  run.report->BindHandler("ppSummaryBand1BeforePrint", [](report::TppComponent&) {});
  long long pages = 0;
  for (auto _ : state) {
    run.report->Generate();
    pages += run.report->PageCount();
  }
  Finish(state, run, pages);
}
BENCHMARK(BM_GenerateR01PagesOnly)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The PDF device alone, over pages generated once.
void BM_WriteR01Pdf(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  R01Run run(animals);
  run.Generate();
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("r01-%1.pdf").arg(animals));
  long long pages = 0;
  for (auto _ : state) {
    report::PdfDevice::Write(run.report->Pages(), pdf, run.report->DocumentName);
    pages += run.report->PageCount();
  }
  Finish(state, run, pages);
}
BENCHMARK(BM_WriteR01Pdf)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
