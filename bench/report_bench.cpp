// The report's data on generated days of 4,000 to 200,000 head: the report
// rows, the scratch refill and both legends, as one run does; beside it, on
// every day, the floor: a plain grouped scan of the same day's animal
// records of the line (the report's receipt summary, joins and filters,
// grouped by lot and permit, no stored function). A third case bounds what
// any implementation of the stored functions can reach: the report's rows
// with every stored-function call replaced by a constant, and both legends
// (which call none); the scratch refill is left out, so the bound is low.
//
//   report_bench [--engine=sqlite|pg|both] [Google Benchmark options]
//
// sqlite (the default) runs on SQLite files, pg on the project's private
// PostgreSQL server (scripts/pg.sh, started when needed; its database then
// holds the last day built), both on each, day by day, the server on the
// 4,000- and 40,000-head days only. At the end the program prints, per
// engine and day, the report's time over the floor's and, where both
// engines ran, the server's time over the file's.

#include "bench/GeneratedDay.h"
#include "platform/data/Query.h"
#include "reports/ReportData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace r01;
using bench::Engine;
using bench::GeneratedDay;

namespace {

const double kLine = 101;

// The floor: the report statement's receipt summary and its per-animal
// rows (taken from the statement itself, so both read the same way: its
// lot table through its join of the animal records), with the line and
// date filters, grouped by lot and permit and counting heads by sex instead
// of calling the destination function.
QString plainGroupedScan() {
  const QString report = reports::TReportData::Statement(QStringLiteral("Q_Relatorio"));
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

// The report statement with every stored-function call replaced by a
// constant of its kind: the destination by the lot's own destination (so
// the rows still group per lot and destination), the texts by short
// literals, the lot's rancher by NULL (the order's rancher stands in). A
// call this table does not know stops the benchmark.
QString statementWithoutFunctions() {
  static const std::vector<std::pair<QString, QString>> constants{
      {QStringLiteral("NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA"),
       QStringLiteral("L.ID_DESTINO_ABATE")},
      {QStringLiteral("NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE"), QStringLiteral("'GTA'")},
      {QStringLiteral("NORVA_PEC.PKG_LOTE_ABATE.CURRAIS"), QStringLiteral("'CURRAL'")},
      {QStringLiteral("NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE"), QStringLiteral("'NC'")},
      {QStringLiteral("NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"), QStringLiteral("null")},
      {QStringLiteral("NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA"), QStringLiteral("'PECUARISTA'")},
  };
  QString text = reports::TReportData::Statement(QStringLiteral("Q_Relatorio"));
  for (int at = text.indexOf(QStringLiteral("NORVA_PEC.PKG_")); at >= 0;
       at = text.indexOf(QStringLiteral("NORVA_PEC.PKG_"), at)) {
    const int open = text.indexOf(QLatin1Char('('), at);
    const QString name = text.mid(at, open - at);
    const auto known = std::find_if(constants.begin(), constants.end(), [&](const auto& c) { return c.first == name; });
    if (open < 0 || known == constants.end())
      throw std::runtime_error("Q_Relatorio calls a stored function the bound does not know: " + name.toStdString());
    int depth = 0, close = open;
    for (; close < text.size(); ++close) {
      if (text[close] == QLatin1Char('(')) ++depth;
      if (text[close] == QLatin1Char(')') && --depth == 0) break;
    }
    text.replace(at, close + 1 - at, known->second);
    at += static_cast<int>(known->second.size());
  }
  return text;
}

void reportRowsAndLegends(benchmark::State& state, Engine engine, int animals) {
  auto lib = GeneratedDay::Session(engine, animals);
  reports::TReportData report(lib->DBXConnection);
  const double date = data::DateTimeConv::encode(GeneratedDay::Date());
  int rows = 0;
  for (auto _ : state) {
    report.ExecutaRelatorio(kLine, date, 0, report.EmpresaDaLinhaAtual());
    report.ReabreLegendas(kLine, date);
    rows = report.cds_Relatorio.RecordCount();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["report_rows"] = rows;
  state.counters["head"] = animals;
}

void withoutFunctions(benchmark::State& state, Engine engine, int animals) {
  auto lib = GeneratedDay::Session(engine, animals);
  reports::TReportData report(lib->DBXConnection);
  data::Query rows(&lib->DBXConnection);
  rows.SetSQLText(statementWithoutFunctions());
  const double date = data::DateTimeConv::encode(GeneratedDay::Date());
  for (int i = 0; i < rows.ParamCount(); ++i) {
    data::Param& p = rows.Params(i);
    const QString name = p.Name().toUpper();
    if (name == QStringLiteral("ID_LINHA_PRODUCAO"))
      p.SetAsFloat(kLine);
    else if (name == QStringLiteral("DATA_ABATE"))
      p.SetAsDateTime(date);
    else
      p.SetAsFloat(0);
  }
  int count = 0;
  for (auto _ : state) {
    rows.Open();
    count = rows.RecordCount();
    rows.Close();
    report.ReabreLegendas(kLine, date);
    benchmark::DoNotOptimize(count);
  }
  state.counters["report_rows"] = count;
  state.counters["head"] = animals;
}

void plainScan(benchmark::State& state, Engine engine, int animals) {
  auto lib = GeneratedDay::Session(engine, animals);
  data::Query scan(&lib->DBXConnection);
  scan.SetSQLText(plainGroupedScan());
  scan.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).SetAsFloat(kLine);
  scan.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDateTime(data::DateTimeConv::encode(GeneratedDay::Date()));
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

// The benchmark names: "<what>/<engine>/<head>".
const char* const kReport = "ReportRowsAndLegends";
const char* const kScan = "PlainGroupedScan";
const char* const kBound = "RowsAndLegendsWithoutFunctions";
const char* engineKey(Engine e) { return e == Engine::Pg ? "pg" : "sqlite"; }

// The console output, then the ratios (medians when the runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
      // "ReportRowsAndLegends/pg/40000" (the real-time suffix in args).
      const std::string name = run.run_name.function_name;
      const size_t a = name.find('/'), b = name.find('/', a + 1);
      if (a == std::string::npos || b == std::string::npos) continue;
      const Key key{name.substr(0, a), name.substr(a + 1, b - a - 1), std::stoi(name.substr(b + 1))};
      const bool median = run.run_type == Run::RT_Aggregate;
      Time& slot = times_[key];
      if (median || !slot.median) slot = {run.GetAdjustedRealTime(), median};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [key, time] : times_) {
      const auto& [what, engine, head] = key;
      if (what != kReport && what != kBound) continue;
      const auto floor = times_.find({kScan, engine, head});
      if (floor == times_.end() || floor->second.time <= 0) continue;
      std::printf("%s, %d head: %s / plain grouped scan = %.1f ms / %.1f ms = %.2fx\n", engine.c_str(), head,
                  what == kReport ? "report data" : "without stored functions", time.time, floor->second.time,
                  time.time / floor->second.time);
    }
    for (const char* what : {kReport, kScan, kBound})
      for (const auto& [key, time] : times_) {
        const auto& [w, engine, head] = key;
        if (w != what || engine != "pg") continue;
        // The bound is set against the file's whole report: the server
        // without stored functions over the file with them.
        const auto file = times_.find({what == kBound ? kReport : what, "sqlite", head});
        if (file == times_.end() || file->second.time <= 0) continue;
        std::printf("%d head, %s: server / file = %.1f ms / %.1f ms = %.2fx\n", head,
                    what == kReport ? "report data"
                    : what == kScan ? "plain grouped scan"
                                    : "server without stored functions over the file's report data",
                    time.time, file->second.time, time.time / file->second.time);
      }
  }

 private:
  using Key = std::tuple<std::string, std::string, int>;
  struct Time {
    double time = 0;
    bool median = false;
  };
  std::map<Key, Time> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Our own switch first; Google Benchmark rejects what it does not know.
  std::vector<Engine> engines{Engine::Sqlite};
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--engine=", 9) != 0) {
      rest.push_back(argv[i]);
      continue;
    }
    const std::string value = arg + 9;
    if (value == "sqlite")
      engines = {Engine::Sqlite};
    else if (value == "pg")
      engines = {Engine::Pg};
    else if (value == "both")
      engines = {Engine::Sqlite, Engine::Pg};
    else {
      std::fprintf(stderr, "report_bench: --engine must be sqlite, pg or both, got '%s'\n", value.c_str());
      return 2;
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;

  // Day by day, so the server builds each day once.
  for (const int head : {4000, 40000, 200000})
    for (const Engine engine : engines) {
      if (engine == Engine::Pg && head > 40000) continue;
      const std::string suffix = std::string("/") + engineKey(engine) + "/" + std::to_string(head);
      benchmark::RegisterBenchmark((kReport + suffix).c_str(), reportRowsAndLegends, engine, head)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark((kScan + suffix).c_str(), plainScan, engine, head)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark((kBound + suffix).c_str(), withoutFunctions, engine, head)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
