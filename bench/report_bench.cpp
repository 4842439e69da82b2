// The report's data on generated days of 1,000, 4,000 and 40,000 head:
// the report rows, the scratch refill and both legends, as one run does.

#include "ConnectionText.h"
#include "DemoDayGenerator.h"
#include "GlobalLibrary.h"
#include "HostDatabase.h"
#include "ReportData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

using namespace r01;

namespace {

const QString kPassword = QStringLiteral("BENCHMARKROLEPASSWORD12345678");
const QDate kDate(2024, 3, 15);

// A generated day per head count, built once per process.
const QString& dayDatabase(int animals) {
  static QTemporaryDir dir;
  static std::map<int, QString> paths;
  auto it = paths.find(animals);
  if (it != paths.end()) return it->second;
  const QString path = dir.filePath(QStringLiteral("day%1.db").arg(animals));
  hostdb::HostDatabase::InstallSqliteProfile();
  data::Connection c;
  c.SetParam("Database", path);
  c.SetParam("OpenMode", "Create");
  c.SetParam("User_Name", "OPERADOR");
  hostdb::HostDatabase::Create(c, kPassword);
  hostdb::DemoDayGenerator::Options options;
  options.seed = 7;
  options.animals = animals;
  options.date = kDate;
  hostdb::DemoDayGenerator::Generate(c, options);
  return paths.emplace(animals, path).first->second;
}

void BM_ReportRowsAndLegends(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  const QString path = dayDatabase(animals);
  session::TGlobal_Library lib;
  lib.RolePasswordSource = [] { return std::optional<QString>(kPassword); };
  lib.Connect(session::ConnectionText::ParseText("SERVER NAME=" + path + "\nUSER NAME=OPERADOR\nDEFAULT COMPANY=1"));
  reports::TReportData report(lib.DBXConnection);
  const double line = 101;
  const double date = data::DateTimeConv::encode(kDate);
  int rows = 0;
  for (auto _ : state) {
    report.DefineParametrosRelatorio(line, date, 0);
    report.AbreRelatorio();
    report.PreencheHabilitacoes();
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
