// The monitoring report's layout: it loads with what the window's events
// act on, and a small slaughter day exported through the report window (its
// run, its own event handlers) to PDF reads back (pdftotext) with the
// headings, lots, subtotals, grand totals, legends and footer those handlers
// call for; so does a generated 40,000-head day, whose grand totals need
// five digits. Expected totals come from the report rows themselves, not
// from the drawing.

#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

#include "framework/DBLookupComboBox.h"
#include "hostdb/DemoDayGenerator.h"
#include "platform/data/DateTime.h"
#include "platform/data/SqliteConnection.h"
#include "platform/report/TppBand.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppLabel.h"
#include "platform/report/TppReport.h"
#include "platform/report/TppSubReport.h"
#include "platform/report/TppSystemVariable.h"
#include "session/GlobalLibrary.h"
#include "tests/support/HostDatabaseFixture.h"
#include "tests/support/PdfProbe.h"
#include "tests/support/SlaughterDayBuilder.h"

#include <QDateEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace r01;
using r01::testing::SlaughterDayBuilder;
using reports::TF_RMonitoramentoDiarioRastreabilidadeV6;

namespace {

const QDate kDay(2024, 5, 10);
const QDateTime kPrinted(QDate(2024, 5, 11), QTime(7, 45));
constexpr int kLine = SlaughterDayBuilder::kLine;
constexpr qint64 kUE = SlaughterDayBuilder::kUE, kCHN = SlaughterDayBuilder::kCHN;

// Whitespace-separated words of a text, for checks that do not depend on spacing.
QString words(const QString& s) { return s.simplified(); }

// A report window on connection, shown (its show handler opens the lines).
std::unique_ptr<TF_RMonitoramentoDiarioRastreabilidadeV6> openWindow(data::Connection& connection) {
  auto window = std::make_unique<TF_RMonitoramentoDiarioRastreabilidadeV6>(connection);
  window->show();
  return window;
}

// Exports the report of line on day to a PDF as the user would: the line
// and date picked in the window, then its export (the run's steps, and the
// report printed with the window's own event handlers); the print date is
// fixed first.
void exportDay(TF_RMonitoramentoDiarioRastreabilidadeV6& window, int line, QDate day, const QString& pdf) {
  window.DBLookupComboBoxLinha()->SetKeyValue(data::Value::real(line));
  window.cxDateEditDataAbate()->setDate(day);
  window.ppRelatorio().SetPrintDateTime(kPrinted);
  EXPECT_EQ(window.Exporta(pdf), QStringList{pdf});
}

// Sums of males, females and total per lot block of the report's rows, in
// report order, and over the whole report (last entry).
std::vector<std::vector<qint64>> blockSums(data::ClientDataSet& rows) {
  std::vector<std::vector<qint64>> out;
  std::vector<qint64> grand(3, 0);
  QString block;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const QString key = rows.FieldByName("SEQUENCIA_QUEBRA").AsString();
    if (out.empty() || key != block) out.push_back(std::vector<qint64>(3, 0));
    block = key;
    const char* fields[] = {"QUANTIDADE_BOI", "QUANTIDADE_VACA", "QUANTIDADE_TOTAL"};
    for (int i = 0; i < 3; ++i) {
      const auto v = rows.FieldByName(fields[i]).AsInteger();
      out.back()[i] += v;
      grand[i] += v;
    }
  }
  out.push_back(grand);
  return out;
}

// The sums a PDF's text (pdftotext -layout) shows, in the order of
// blockSums: every subtotal line (three numbers alone on a line), then the
// numbers after "Total Geral" (none when it is missing).
std::vector<std::vector<qint64>> printedSums(const QString& text) {
  std::vector<std::vector<qint64>> printed;
  static const QRegularExpression subtotal(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*$"));
  static const QRegularExpression grand(QStringLiteral("Total Geral\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)"));
  std::vector<qint64> grandPrinted;
  for (const QString& line : text.split(u'\n')) {
    if (const auto m = subtotal.match(line); m.hasMatch())
      printed.push_back({m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong()});
    if (const auto m = grand.match(line); m.hasMatch())
      grandPrinted = {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
  }
  printed.push_back(grandPrinted);
  return printed;
}

// A host database with the standard catalogue (one company, line and farm,
// the destinations UE and CHN); lots and the company's settings are added
// per test; the report window runs on it.
class ReportLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.OpenSession(lib);
    lib.DBXConnection.StartTransaction();
    builder.StandardCatalogue();
    window = openWindow(lib.DBXConnection);
  }
  void TearDown() override {
    window.reset();
    if (lib.DBXConnection.InTransaction()) lib.DBXConnection.Rollback();
    lib.DBXConnection.Close();
    data::SqliteConnection::InstallProfile({});
  }

  void sql(const QString& statement) { lib.DBXConnection.ExecSQL(statement); }

  // Exports the builder's day of the standard line to pdf; the company's
  // setting decides whether footers show the emission date.
  report::TppReport& render(bool emission, const QString& pdf) {
    sql("delete from NORVA_PEC.PARAMETROS");
    builder.AddCompanySettings(SlaughterDayBuilder::kCompany, emission ? 1 : 0);
    exportDay(*window, kLine, kDay, pdf);
    return window->ppRelatorio();
  }

  r01::testing::HostDatabaseFixture fixture;
  session::TGlobal_Library lib;
  SlaughterDayBuilder builder{lib.DBXConnection, kDay};
  std::unique_ptr<TF_RMonitoramentoDiarioRastreabilidadeV6> window;
};

TEST_F(ReportLayoutTest, LoadsWithEveryComponentTheWindowUses) {
  auto r = reports::ReportLayout::Load();
  EXPECT_EQ(r->Name, "ppRelatorio");
  EXPECT_EQ(r->PageSettings.orientation, report::Orientation::Landscape);
  EXPECT_NEAR(r->PageSettings.PrintableWidth(), 284.3, 0.001);
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"ppImage1", r->Find<report::TppImage>("ppImage1") != nullptr},
      {"ppLabel3", r->Find<report::TppLabel>("ppLabel3") != nullptr},
      {"ppSystemVariable1", r->Find<report::TppSystemVariable>("ppSystemVariable1") != nullptr},
      {"ppSubReport1", r->Find<report::TppSubReport>("ppSubReport1") != nullptr},
      {"ppSubReport2", r->Find<report::TppSubReport>("ppSubReport2") != nullptr},
      {"ppHeaderBand1", r->Find<report::TppBand>("ppHeaderBand1") == r->Band(report::BandKind::PageHeader)},
      {"ppSummaryBand1", r->Find<report::TppBand>("ppSummaryBand1") == r->Band(report::BandKind::Summary)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.found) << c.name;

  // Each legend reads its own pipeline.
  const std::pair<const char*, const char*> legends[] = {{"ppSubReport1", "ppBDEPipeline2"},
                                                         {"ppSubReport2", "ppBDEPipeline3"}};
  for (const auto& [sub, pipeline] : legends) {
    auto* s = r->Find<report::TppSubReport>(sub);
    ASSERT_NE(s, nullptr) << sub;
    ASSERT_NE(s->Report().Pipeline, nullptr) << sub;
    EXPECT_EQ(s->Report().Pipeline->Name, pipeline) << sub;
  }
  ASSERT_NE(r->Pipeline, nullptr);
  EXPECT_EQ(r->Pipeline->Name, "ppBDEPipeline1");

  QStringList events = r->UnboundEvents();
  events.sort();
  EXPECT_EQ(events, QStringList({"ppHeaderBand1BeforePrint", "ppRelatorioBeforePrint", "ppSummaryBand1BeforePrint"}));
  EXPECT_EQ(window->ppRelatorio().UnboundEvents(), QStringList()) << "the window binds every event";
}

TEST_F(ReportLayoutTest, RendersTheDayWithItsSubtotalsTotalsLegendsAndFooter) {
  struct Case {
    const char* name;
    int lots;           // one-animal lots added after the fixed three
    bool disqualified;  // lot 2 has a disqualified animal
    bool emission;      // the footer shows the emission date
    int minPages, maxPages;
  };
  const Case cases[] = {
      {"a few lots, a disqualification, emission date", 0, true, true, 1, 1},
      {"nothing disqualified, no emission date", 0, false, false, 1, 1},
      {"many lots over several pages", 40, false, true, 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql("delete from NORVA_PEC.HISTORICO_ANOMALIA_DIA");
    sql("delete from NORVA_PEC.DIA");
    sql("delete from NORVA_PEC.GTA");
    sql("delete from NORVA_PEC.LOTE_ABATE_CURRAL");
    sql("delete from NORVA_PEC.LOTE_ABATE");
    builder.AddAnimalLot(1, kUE, "MMF");
    builder.AddAnimalLot(2, kUE, "MMMFF", c.disqualified ? "10000" : "");
    builder.AddAnimalLot(3, kCHN, "M");
    for (int i = 0; i < c.lots; ++i) builder.AddAnimalLot(10 + i, i % 2 ? kUE : kCHN, i % 3 ? "M" : "F");

    const QString pdf = fixture.FilePath(QString("R01-%1.pdf").arg(&c - cases));
    const report::TppReport& r = render(c.emission, pdf);
    const QString text = r01::testing::PdfProbe(pdf).Text();
    if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed";
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    EXPECT_EQ(pages.size(), r.PageCount());
    EXPECT_GE(r.PageCount(), c.minPages);
    EXPECT_LE(r.PageCount(), c.maxPages);

    // Every page: header with the first row's texts, column headings, footer.
    const QString title = QStringLiteral("Monitoramento Diário de Animais - Ocorrências Etapa Curral");
    for (int p = 0; p < pages.size(); ++p) {
      const QString page = words(pages[p]);
      for (const QString& s :
           {title, QString("Empresa: 1 - Frigorífico Um"), QString("Linha Produção: 10 - Abate Bovinos"),
            QString("Data do Abate: 10/05/2024"), QString("R01"), QString("Lote Curral Data de Chegada Pecuarista"),
            QString("Propriedade Rural Cidade"), QString("Macho"), QString("Fêmea"), QString("Habilitação"),
            QString("GTA"), QString("NC"), QString("Qtde - Motivo"), QString("VELDRAMO Software"),
            QString("Usuário: OPERADOR"), QString("Pag.: %1").arg(p + 1)})
        EXPECT_TRUE(page.contains(s)) << "page " << p + 1 << " lacks " << s.toStdString();
      EXPECT_EQ(page.contains("Emissão: 11/05/2024 07:45"), c.emission) << "page " << p + 1;
    }

    // Subtotal lines follow the blocks, then the grand total.
    const auto sums = blockSums(window->Data().cds_Relatorio);
    EXPECT_EQ(printedSums(text), sums);
    EXPECT_EQ(sums.size(), static_cast<size_t>(4 + c.lots)) << "three lots plus the grand total, at least";

    // Lot numbers stand in the Lote column, at the start of their row.
    for (int lot : {1, 2, 3}) {
      static const QString pattern = QStringLiteral("^\\s*%1\\s+01\\s");
      EXPECT_TRUE(text.contains(QRegularExpression(pattern.arg(lot), QRegularExpression::MultilineOption)))
          << "lot " << lot;
    }

    // Legends after the grand total.
    const QString all = words(text);
    const qsizetype totalAt = all.indexOf("Total Geral");
    const qsizetype habilitacoes = all.indexOf("Habilitações Código Descrição Qtde");
    EXPECT_GT(habilitacoes, totalAt);
    EXPECT_TRUE(all.contains("UE UNIÃO EUROPEIA")) << all.toStdString();
    EXPECT_TRUE(all.contains("CHN CHINA"));
    const qsizetype motivos = all.indexOf("Motivos de Desclassificação Código Descrição Qtde");
    EXPECT_EQ(motivos >= 0, c.disqualified);
    if (c.disqualified) {
      EXPECT_GT(motivos, habilitacoes) << "the disqualification legend comes below the destination legend";
      EXPECT_TRUE(all.contains("1 FRATURA 1 Total 1")) << all.toStdString();
    }
  }
}

TEST_F(ReportLayoutTest, ALongRancherNameGrowsItsRowAndTheGridRulesFollow) {
  builder.AddEntity(9,
                    "Espólio de Fulano de Tal Sobrenome Comprido, representado pela inventariante Beltrana de"
                    " Tal, em condomínio com os herdeiros");
  builder.AddAnimalLot(1, kUE, "MM");
  builder.AddAnimalLot(2, kUE, "M");
  sql("update NORVA_PEC.LOTE_ABATE set ID_ENTIDADE_PECUARISTA = 9 where SEQUENCIA = 1");
  const report::TppReport& r = render(true, fixture.FilePath("long.pdf"));
  ASSERT_GE(r.PageCount(), 1);

  // First drawing of each rule on page 1 (the long row) and the memo's last baseline.
  const report::PageCache& pages = r.Pages();
  std::map<QString, const report::DrawCommand*> rules;
  int memoLines = 0;
  float memoBottom = 0;
  bool memoDone = false;
  for (const report::DrawCommand& c : r.Page(0)) {
    const QString& source = pages.Source(c);
    if (c.kind == report::DrawKind::Line && source.startsWith("ppLine") && !rules.count(source)) rules[source] = &c;
    // The first row's memo draws its lines one after another.
    if (c.kind == report::DrawKind::Text && source == "ppDBMemo5" && !memoDone)
      ++memoLines, memoBottom = std::max(memoBottom, c.y1);
    else if (memoLines > 0)
      memoDone = true;
  }
  EXPECT_GE(memoLines, 3) << "the rancher's name wraps in its column";
  const char* grid[] = {"ppLine4", "ppLine2", "ppLine20", "ppLine10", "ppLine7",  "ppLine21", "ppLine22",
                        "ppLine3", "ppLine9", "ppLine11", "ppLine8",  "ppLine13", "ppLine5"};
  for (const char* name : grid) {
    ASSERT_TRUE(rules.count(name)) << name;
    const report::DrawCommand& rule = *rules[name];
    EXPECT_NEAR(rule.x1, rule.x2, 0.01) << name << " is vertical";
    EXPECT_GT(rule.y2 - rule.y1, 8.202 + 1) << name << " grows with the row";
    EXPECT_GT(rule.y2, memoBottom) << name << " reaches below the memo's last line";
    EXPECT_NEAR(rule.y2, rules["ppLine4"]->y2, 0.01) << name << " ends with the others";
  }
}

// A generated 40,000-head day: its grand totals need five digits where the
// layout's boxes were drawn for four; every subtotal and total prints whole.
class ReportLayoutDemoDayTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.OpenSession(lib); }
  void TearDown() override {
    lib.DBXConnection.Close();
    data::SqliteConnection::InstallProfile({});
  }
  r01::testing::HostDatabaseFixture fixture;
  session::TGlobal_Library lib;
};

TEST_F(ReportLayoutDemoDayTest, EverySubtotalAndTotalOfALargeDayPrintsWhole) {
  const QDate day(2024, 3, 15);
  hostdb::DemoDayGenerator::Options options;
  options.animals = 40000;
  options.date = day;
  hostdb::DemoDayGenerator::Generate(lib.DBXConnection, options);
  const auto window = openWindow(lib.DBXConnection);
  const QString pdf = fixture.FilePath("R01-40000.pdf");
  exportDay(*window, 101, day, pdf);
  const QString text = r01::testing::PdfProbe(pdf).Text();
  if (text.isNull()) GTEST_SKIP() << "pdftotext is not installed";

  const auto sums = blockSums(window->Data().cds_Relatorio);
  ASSERT_GT(sums.size(), 300u) << "hundreds of lot blocks";
  ASSERT_GE(sums.back()[2], 10000) << "a grand total of five digits";
  const auto printed = printedSums(text);
  ASSERT_EQ(printed.size(), sums.size());
  for (size_t i = 0; i < sums.size(); ++i)
    EXPECT_EQ(printed[i], sums[i]) << (i + 1 < sums.size() ? "subtotal of block " + std::to_string(i + 1)
                                                           : "Total Geral");
}

}  // namespace
