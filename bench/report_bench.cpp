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
#include <string>

using namespace r01;

namespace {

const double kLine = 101;

// The report's layer-1 receipt summary and layer-2 joins and filters over
// the animal records, grouped by lot and permit, counting heads by sex.
const char* const kPlainGroupedScan = R"(
select L.ID_LOTE_ABATE,
       recebimento.ID_GTA,
       sum(case when D.SEXO = 'M' then 1 else 0 end) QUANTIDADE_BOI,
       sum(case when D.SEXO = 'F' then 1 else 0 end) QUANTIDADE_VACA
  from NORVA_PEC.LOTE_ABATE L
  join (select rs.ID_LOTE_ABATE, rs.ID_GTA
          from (select l.ID_LOTE_ABATE, g.ID_GTA, max(r.ID_PROPRIEDADE_RURAL) ID_PROPRIEDADE_RURAL
                  from NORVA_PEC.LOTE_ABATE l
                  join NORVA_PEC.LOTE_ABATE_CURRAL lc on lc.ID_LOTE_ABATE = l.ID_LOTE_ABATE
                  join NORVA_PEC.ITEM_RECEBIMENTO_GADO ir on ir.ID_ITEM_RECEBIMENTO_GADO = lc.ID_ITEM_RECEBIMENTO_GADO
                  join NORVA_PEC.RECEBIMENTO_GADO r on r.ID_RECEBIMENTO_GADO = ir.ID_RECEBIMENTO_GADO
                  join NORVA_PEC.ORDEM_COMPRA_GADO oc on oc.ID_ORDEM_COMPRA_GADO = r.ID_ORDEM_COMPRA_GADO
                  join NORVA_PEC.GTA g on g.ID_RECEBIMENTO_GADO = r.ID_RECEBIMENTO_GADO
                 where oc.ID_LINHA_PRODUCAO = :id_linha_producao
                   and lc.SITUACAO = 'C'
                   and l.DATA = :data_abate
                 group by l.ID_LOTE_ABATE, g.ID_GTA) rs
          join NORVA_PEC.PROPRIEDADE_RURAL pr on pr.ID_PROPRIEDADE_RURAL = rs.ID_PROPRIEDADE_RURAL
          join NORVA_FIN.CEP on CEP.CEP = pr.CEP
          join NORVA_FIN.CIDADE ci on ci.ID_CIDADE = CEP.CODIGO_CIDADE) recebimento
    on recebimento.ID_LOTE_ABATE = L.ID_LOTE_ABATE
  join NORVA_PEC.ORDEM_COMPRA_GADO O on O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  join NORVA_PCP.LINHA_PRODUCAO LI on LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO
  join NORVA_FIS.EMPRESA E on E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  left join NORVA_VEN.ENTIDADE A on A.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
  join NORVA_PEC.DIA D on D.ID_GTA = recebimento.ID_GTA
 where LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO
   and L.DATA = :DATA_ABATE
 group by L.ID_LOTE_ABATE, recebimento.ID_GTA
)";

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
  scan.SetSQLText(QString::fromUtf8(kPlainGroupedScan));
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
