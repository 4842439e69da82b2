// The report's data on generated days of 1,000 to 200,000 head: the report
// rows, the scratch refill and both legends, as one run does; beside it, on
// the 40,000- and 200,000-head days, the floor: a plain grouped scan of the
// same day's animal records of the line (the report's joins and filters,
// grouped by lot and permit, no stored function). At the end the program
// prints the report's time over the floor's for each day both ran on.

#include "GeneratedDay.h"
#include "Query.h"
#include "ReportData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

using namespace r01;

namespace {

const double kLine = 101;

// The floor: the report statement's receipt summary and its per-animal
// rows (taken from the statement itself, so both read the same way: its
// lot table through its join of the animal records), with the line and
// date filters, grouped by lot and permit and counting heads by sex instead
// of calling the destination function.
QString plainGroupedScan() {
  const QString report = monitoring::TReportData::Statement(QStringLiteral("Q_Relatorio"));
  const int summaryEnd = report.indexOf(QStringLiteral("select Z.EMPRESA,"));
  const int from = report.indexOf(QStringLiteral("from NORVA_PEC.LOTE_ABATE L\n"), summaryEnd);
  const int to = report.indexOf(QStringLiteral("where LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"), from);
  if (summaryEnd < 0 || from < 0 || to < 0 ||
      !report.mid(from, to - from).contains(QStringLiteral("join NORVA_PEC.DIA D on D.ID_GTA = R.ID_GTA")))
    throw std::runtime_error("Q_Relatorio no longer has the per-animal rows the floor reads");
  return report.left(summaryEnd) +
         QStringLiteral(
             "select L.ID_LOTE_ABATE, R.ID_GTA,\n"
             "       sum(case when D.SEXO = 'M' then 1 else 0 end) QUANTIDADE_BOI,\n"
             "       sum(case when D.SEXO = 'F' then 1 else 0 end) QUANTIDADE_VACA\n") +
         report.mid(from, to - from) +
         QStringLiteral(
             " where LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO and L.DATA = :DATA_ABATE\n"
             " group by L.ID_LOTE_ABATE, R.ID_GTA");
}

void BM_ReportRowsAndLegends(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  auto lib = bench::GeneratedDay::Session(animals);
  monitoring::TReportData report(lib->DBXConnection);
  const double date = data::DateTimeConv::encode(bench::GeneratedDay::Date());
  int rows = 0;
  for (auto _ : state) {
    report.ExecutaRelatorio(kLine, date, 0);
    report.ReabreLegendas(kLine, date);
    rows = report.cds_Relatorio.RecordCount();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["report_rows"] = rows;
  state.counters["head"] = animals;
}
BENCHMARK(BM_ReportRowsAndLegends)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(40000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainGroupedScan(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  auto lib = bench::GeneratedDay::Session(animals);
  data::Query scan(&lib->DBXConnection);
  scan.SetSQLText(plainGroupedScan());
  scan.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).SetAsFloat(kLine);
  scan.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDateTime(data::DateTimeConv::encode(bench::GeneratedDay::Date()));
  int groups = 0;
  for (auto _ : state) {
    scan.Open();
    groups = scan.RecordCount();
    scan.Close();
    benchmark::DoNotOptimize(groups);
  }
  state.counters["groups"] = groups;
  state.counters["head"] = animals;
}
BENCHMARK(BM_PlainGroupedScan)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console output, then the report's time over the floor's per head
// count (medians when the runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
      // "BM_X/40000/real_time" or its median.
      const std::string name = run.run_name.function_name;
      const int head = std::stoi(run.run_name.args);
      const bool median = run.run_type == Run::RT_Aggregate;
      auto& slot = (name == "BM_PlainGroupedScan" ? floor_ : report_)[head];
      if (median || !slot.median) slot = {run.GetAdjustedRealTime(), median};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [head, floor] : floor_) {
      const auto report = report_.find(head);
      if (report == report_.end() || floor.time <= 0) continue;
      std::printf("report data / plain grouped scan, %d head: %.1f ms / %.1f ms = %.2fx\n", head, report->second.time,
                  floor.time, report->second.time / floor.time);
    }
  }

 private:
  struct Time {
    double time = 0;
    bool median = false;
  };
  std::map<int, Time> floor_, report_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
