// The report's data on generated days of 1,000, 4,000 and 40,000 head:
// the report rows, the scratch refill and both legends, as one run does.

#include "GeneratedDay.h"
#include "ReportData.h"

#include <benchmark/benchmark.h>

using namespace r01;

namespace {

void BM_ReportRowsAndLegends(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  auto lib = bench::GeneratedDay::Session(animals);
  monitoring::TReportData report(lib->DBXConnection);
  const double line = 101;
  const double date = data::DateTimeConv::encode(bench::GeneratedDay::Date());
  int rows = 0;
  for (auto _ : state) {
    report.ExecutaRelatorio(line, date, 0);
    report.ReabreLegendas(line, date);
    rows = report.cds_Relatorio.RecordCount();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["report_rows"] = rows;
  state.counters["head"] = animals;
}
BENCHMARK(BM_ReportRowsAndLegends)->Arg(1000)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
