// R01 rendered to PDF from generated days of 4,000 and 40,000 head, as a
// run does it: report rows, scratch refill, the layout with its handlers,
// page generation and the PDF device. Reports pages per second and the
// process's peak memory.

#include "ConnectionText.h"
#include "DemoDayGenerator.h"
#include "GlobalLibrary.h"
#include "HostDatabase.h"
#include "PdfDevice.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "TppReport.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>

using namespace r01;

namespace {

const QString kPassword = QStringLiteral("RENDERBENCHROLEPASSWORD123456");
const QDate kDate(2024, 3, 15);
QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

const QString& dayDatabase(int animals) {
  static std::map<int, QString> paths;
  auto it = paths.find(animals);
  if (it != paths.end()) return it->second;
  const QString path = scratch().filePath(QStringLiteral("day%1.db").arg(animals));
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

void BM_RenderR01ToPdf(benchmark::State& state) {
  const int animals = static_cast<int>(state.range(0));
  const QString path = dayDatabase(animals);
  session::TGlobal_Library lib;
  lib.RolePasswordSource = [] { return std::optional<QString>(kPassword); };
  lib.Connect(session::ConnectionText::ParseText("SERVER NAME=" + path + "\nUSER NAME=OPERADOR\nDEFAULT COMPANY=1"));
  reports::TReportData data(lib.DBXConnection);
  const double line = 101, date = data::DateTimeConv::encode(kDate);
  auto report = reports::ReportLayout::Load();
  reports::ReportLayout::ConnectPipelines(*report, data);
  report->BindHandler("ppRelatorioBeforePrint", [](report::TppComponent&) {});
  report->BindHandler("ppHeaderBand1BeforePrint", [](report::TppComponent&) {});
  report->BindHandler("ppSummaryBand1BeforePrint", [&](report::TppComponent&) { data.ReabreLegendas(line, date); });
  const QString pdf = scratch().filePath(QStringLiteral("r01-%1.pdf").arg(animals));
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
