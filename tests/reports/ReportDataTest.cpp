// The report's statements against small hand-built slaughter days. Each test
// builds only the rows its rule needs with SlaughterDayBuilder; the
// expected values follow from the report's rules and the stand-in host
// functions' documented behaviour.

#include "reports/ReportData.h"

#include "platform/data/DataType.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteConnection.h"
#include "session/GlobalLibrary.h"
#include "tests/support/HostDatabaseFixture.h"
#include "tests/support/SlaughterDayBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace r01;
using r01::testing::SlaughterDayBuilder;

namespace {

const QDate kDay(2024, 5, 10);
constexpr int kLine = SlaughterDayBuilder::kLine;
// Destinations of the catalogue: UE sends disqualified animals to CHN; NC has
// no traceability classification.
constexpr int kUE = SlaughterDayBuilder::kUE, kCHN = SlaughterDayBuilder::kCHN, kNC = 3;
// Marks a null in the tables compared below, so that it cannot be confused with an empty text or
// with the single space that the report puts in blanked columns.
const std::string kNull = "<null>";

using Table = std::vector<std::vector<std::string>>;
using Opt = SlaughterDayBuilder::Opt;

// The given columns of every row of ds in its order; numbers in their
// shortest form, dates in canonical form, null as kNull.
Table table(data::DataSet& ds, const QStringList& columns) {
  // Walks the data set's own cursor from the first row to the end and leaves it there. A test that
  // needs a current row afterwards has to position it again.
  Table out;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    std::vector<std::string> row;
    for (const QString& c : columns) {
      const data::Field& f = ds.FieldByName(c);
      row.push_back(f.IsNull() ? kNull : f.AsValue().toText().toStdString());
    }
    out.push_back(row);
  }
  return out;
}

// A host database with a small catalogue, a session on it for the user
// OPERADOR with company 1, and the report's data side on that session.
class ReportDataTest : public ::testing::Test {
 protected:
  using Allocation = SlaughterDayBuilder::Allocation;
  using Permit = SlaughterDayBuilder::Permit;
  using Lot = SlaughterDayBuilder::Lot;

  void SetUp() override {
    lib.DecimalSeparator = u',';
    fixture.OpenSession(lib);
    // One transaction for the whole test spares a commit per inserted row;
    // the session reads its own uncommitted rows.
    lib.DBXConnection.StartTransaction();

    // The catalogue rows come before any order or lot because those refer to them by code. CT is
    // added with 0 and SB with 1: an animal's anomaly entry for CT is left out of the
    // disqualification legend.
    builder.StandardCatalogue();
    builder.AddEntity(2, "DONO");
    builder.AddEntity(3, "PECUARISTA DO LOTE");
    builder.AddDestination(kNC, "NC", "SEM CLASSIFICAÇÃO", 3, QString());
    builder.AddReason(2, "CONTUSÃO", "CT", 0);
    builder.AddReason(3, "SEM BRINCO", "SB", 1);
    builder.AddReason(4, "GTA IRREGULAR", "GI", 0);
    report = std::make_unique<reports::TReportData>(lib.DBXConnection);
  }
  void TearDown() override {
    // The report is released first, since it was built on the connection that is closed below. The
    // rollback discards the rows of the test, and the check covers a test that has already ended
    // the transaction.
    report.reset();
    if (lib.DBXConnection.InTransaction()) lib.DBXConnection.Rollback();
    lib.DBXConnection.Close();
    data::SqliteConnection::InstallProfile({});
  }

  void sql(const QString& statement) { lib.DBXConnection.ExecSQL(statement); }

  // --- runs ---------------------------------------------------------------

  // The report rows of a line and date, listing every permit number (mode 1) or ranges (0).
  data::ClientDataSet& run(int lineId = kLine, QDate day = kDay, double listing = 0) {
    // Parameters are bound before opening, because the rows are fetched with the values of that
    // moment. The returned data set belongs to the report, so another run replaces its rows; read
    // them first.
    report->DefineParametrosRelatorio(lineId, data::DateTimeConv::encode(day), listing);
    report->AbreRelatorio();
    return report->cds_Relatorio;
  }
  // Report rows by lot sequence: sequence -> the given columns of its rows.
  std::map<int, Table> bySequence(const QStringList& columns, QDate day = kDay) {
    // Rows are grouped by SEQUENCIA_QUEBRA because SEQUENCIA is blank on every row of a block but
    // one. The key is put in front for the lookup and removed again, and the rows of a block keep
    // the report's order.
    data::ClientDataSet& cds = run(kLine, day);
    std::map<int, Table> out;
    QStringList all = columns;
    all.prepend("SEQUENCIA_QUEBRA");
    for (auto& row : table(cds, all)) {
      const int sequence = std::stoi(row.front());
      row.erase(row.begin());
      out[sequence].push_back(row);
    }
    return out;
  }
  Table legend(QDate day = kDay) {
    report->ReabreLegenda(kLine, data::DateTimeConv::encode(day));
    return table(report->cdsLegenda, {"MOTIVO", "DESCRICAO", "QTDE"});
  }

  // The order of the members matters: the builder is initialised with lib's connection and so must
  // follow lib, and the report, which uses the same connection, comes last and is destroyed first.
  r01::testing::HostDatabaseFixture fixture;
  session::TGlobal_Library lib;
  SlaughterDayBuilder builder{lib.DBXConnection, kDay};
  std::unique_ptr<reports::TReportData> report;
};

// --- report rows ---------------------------------------------------------------

TEST_F(ReportDataTest, ALotWithTwoDestinationsShowsItsDetailsOnlyOnTheDisplayRow) {
  // Two animals go to the lot's destination UE; the disqualified one goes on to CHN.
  const qint64 o = builder.AddOrder();
  const qint64 l = builder.AddLot(7, o);
  const qint64 r = builder.AddReceipt(o, "2024-05-09 21:30:00");
  builder.Allocate(r, l, Allocation('M', 2).atCorral("05"));
  builder.Allocate(r, l, Allocation('F', 1).atCorral("06"));
  const qint64 g = builder.AddPermit(r, l, builder.Heads(2, 1).numbered(5001));
  // Of the three animals the first is disqualified and moves to CHN, so UE keeps one male and one
  // female, 2 in total, and CHN gets one male.
  builder.AddAnimal(g, "M", 1, "FR", {"FR"});
  builder.AddAnimal(g, "M");
  builder.AddAnimal(g, "F");

  const QStringList columns{"SEQUENCIA_QUEBRA", "INDICE_SEQUENCIA", "SIGLA",     "PRIORIDADE", "QUANTIDADE_BOI",
                            "QUANTIDADE_VACA",  "QUANTIDADE_TOTAL", "SEQUENCIA", "CURRAL",     "DATA_CHEGADA",
                            "PECUARISTA",       "PROPRIEDADE",      "CIDADE",    "GTA",        "QTDE_MOTIVO_NC"};
  // In a block of two the first row is the display row. The other one shows a single space in its
  // text details and null in the arrival and the permits, while the heads, code, priority and
  // index stay filled on both. The two corrals of the lot are joined as "05, 06".
  const Table expected{
      {"7", "1", "UE", "1", "1", "1", "2", "7", "05, 06", "2024-05-09 21:30:00", "COMPRADOR", "Fazenda Boa Vista",
       "Campo Grande-MS", "5001", "1 - FRATURA"},
      {"7", "2", "CHN", "2", "1", "0", "1", " ", " ", kNull, " ", " ", " ", kNull, " "},
  };
  EXPECT_EQ(table(run(), columns), expected);

  // Columns the display rule leaves alone are the same on both rows.
  const Table common(2, {"1 - Frigorífico Um", "1", "10 - Abate Bovinos", "2024-05-10 00:00:00", "OPERADOR",
                         "Serviço de Inspeção Federal - 1234 - Unidade Campo Grande"});
  EXPECT_EQ(
      table(report->cds_Relatorio, {"EMPRESA", "CODIGO_EMPRESA", "LINHA_PRODUCAO", "P_DATA_ABATE", "USUARIO", "SIF"}),
      common);
}

TEST_F(ReportDataTest, TheDisplayRowIsTheMiddleOfTheBlockWithHalvesRoundedUp) {
  // Blocks of 1 to 7 rows: sequence n has n lots, each to its own destination of priority 1..n.
  for (int d = 1; d <= 7; ++d)
    builder.AddDestination(10 + d, QString("D%1").arg(d), QString("DESTINO %1").arg(d), d, "R");
  // Block n gets n lots with the same sequence, one per destination, so it yields n report rows
  // whose index has to follow the priority.
  for (int n = 1; n <= 7; ++n)
    for (int d = 1; d <= n; ++d) builder.AddAnimalLot(n, 10 + d);

  // The display row is n / 2 rounded up: 3 rows give 1.5 and so row 2, 4 give row 2, 5 give 2.5
  // and so row 3, 7 give row 4.
  const std::map<int, int> displayRow{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}};
  const auto blocks = bySequence({"INDICE_SEQUENCIA", "SIGLA", "SEQUENCIA"});
  ASSERT_EQ(blocks.size(), 7u);
  for (const auto& [n, rows] : blocks) {
    ASSERT_EQ(rows.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < rows.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      EXPECT_EQ(rows[i][0], std::to_string(index)) << "block " << n;
      EXPECT_EQ(rows[i][1], QString("D%1").arg(index).toStdString()) << "block " << n << ": by priority";
      EXPECT_EQ(rows[i][2], index == displayRow.at(n) ? std::to_string(n) : " ") << "block " << n << ", row " << index;
    }
  }
}

TEST_F(ReportDataTest, ADestinationWithoutPriorityTakes99AndSortsLast) {
  // The codes are chosen against the expected order: sorted by code, AAA would come first, so only
  // the substitute 99 against 50 can place it last.
  builder.AddDestination(20, "AAA", "SEM PRIORIDADE", {}, "R");
  builder.AddDestination(21, "ZZZ", "PRIORIDADE 50", 50, "R");
  builder.AddAnimalLot(4, 20);
  builder.AddAnimalLot(4, 21);
  const Table expected{{"1", "ZZZ", "50"}, {"2", "AAA", "99"}};
  EXPECT_EQ(table(run(), {"INDICE_SEQUENCIA", "SIGLA", "PRIORIDADE"}), expected);
}

TEST_F(ReportDataTest, HeadsComeFromAnimalRecordsOrElseFromEveryCorralQuantity) {
  struct Case {
    const char* name;
    // No record at all and records that count nothing are different cases: the first falls back on
    // the corral quantities, the second does not.
    std::optional<QString> records;  // nullopt: the permit has no animal record
    std::vector<Allocation> allocations;
    Table expected;  // QUANTIDADE_BOI, QUANTIDADE_VACA, QUANTIDADE_TOTAL; empty: the lot is left out
  };
  // In the first case the records give 2 + 1 = 3 although 25 heads were allocated. In the fourth
  // the corral gives 5 plus one rejected, one emergency and one dead head, 8, and with 3 females
  // 11. In the fifth the 100 heads in situation E are left out and 4 remain.
  const std::vector<Case> cases{
      {"records count one per animal, not the corral quantities", "MMF", {{'M', 20}, {'F', 5}}, {{"2", "1", "3"}}},
      {"a record of another sex counts 0", "MX", {{'M', 2}}, {{"1", "0", "1"}}},
      {"a lot whose counts are both 0 is dropped", "X", {{'M', 1}}, {}},
      {"without records rejected, emergency and dead heads count",
       std::nullopt,
       {Allocation('M', 5).losses(1, 1, 1), {'F', 3}},
       {{"8", "3", "11"}}},
      {"allocations no longer in the corral do not count",
       std::nullopt,
       {{'M', 4}, Allocation('M', 100).in("E")},
       {{"4", "0", "4"}}},
      {"without records and without heads the lot is dropped", std::nullopt, {{'M', 0}}, {}},
  };
  // Each case becomes a lot of its own with sequence i + 1, so one run of the report serves them
  // all and a failure is traced back by its sequence.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const qint64 o = builder.AddOrder();
    const qint64 l = builder.AddLot(static_cast<int>(i) + 1, o);
    const qint64 r = builder.AddReceipt(o);
    for (const Allocation& a : c.allocations) builder.Allocate(r, l, a);
    // The permit declares 10 and 10 heads in every case; these numbers appear in no expected row,
    // so a count taken from the permit would show at once.
    const qint64 g = builder.AddPermit(r, l, builder.Heads(10, 10));
    if (c.records)
      for (QChar s : *c.records) builder.AddAnimal(g, QString(s));
  }
  const auto blocks = bySequence({"QUANTIDADE_BOI", "QUANTIDADE_VACA", "QUANTIDADE_TOTAL"});
  for (size_t i = 0; i < cases.size(); ++i) {
    // A lot that the report drops has no entry in the map; it is compared as an empty table, which
    // is what those cases expect.
    const auto it = blocks.find(static_cast<int>(i) + 1);
    EXPECT_EQ(it == blocks.end() ? Table{} : it->second, cases[i].expected) << cases[i].name;
  }
}

TEST_F(ReportDataTest, TheArrivalIsTheLatestOneToTheMinute) {
  struct Case {
    QStringList arrivals;  // one receipt and permit each
    std::string expected;
  };
  // Seconds are cut off, not rounded: 23:59:59 becomes 23:59:00 and does not run over into the
  // next day.
  const std::vector<Case> cases{
      {{"2024-05-09 08:15:59"}, "2024-05-09 08:15:00"},
      {{"2024-05-09 23:59:59", "2024-05-09 07:00:00"}, "2024-05-09 23:59:00"},
      {{"2024-04-30 22:10:00", "2024-05-01 06:05:30"}, "2024-05-01 06:05:00"},  // later, though its day reads smaller
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const qint64 o = builder.AddOrder();
    const qint64 l = builder.AddLot(static_cast<int>(i) + 1, o);
    // All arrivals of a case belong to one lot, each with its own receipt, allocation and permit.
    // The lot must still come out as a single row, or the comparison with a one-row table fails.
    for (const QString& arrival : cases[i].arrivals) {
      const qint64 r = builder.AddReceipt(o, arrival);
      builder.Allocate(r, l, {'M', 1});
      builder.AddAnimal(builder.AddPermit(r, l, builder.Heads(1)), "M");
    }
  }
  const auto blocks = bySequence({"DATA_CHEGADA"});
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(blocks.at(static_cast<int>(i) + 1), Table{{cases[i].expected}})
        << cases[i].arrivals.join(", ").toStdString();
}

TEST_F(ReportDataTest, RancherNamesAreCutTo200AndPermitsTo500Characters) {
  // 18 + 240 = 258 and 11 + 250 = 261 characters, both beyond the limit of 200. One name is
  // reached through the lot's rancher and the other through the order's owner, so both sources are
  // tried.
  const QString lotRancher = "FAZENDAS REUNIDAS " + QString(240, u'L');
  const QString orderOwner = "CONDOMÍNIO " + QString(250, u'O');
  builder.AddEntity(50, lotRancher);
  builder.AddEntity(51, orderOwner);
  const qint64 o1 = builder.AddOrder();
  const qint64 l1 = builder.AddLot(1, o1, kUE, kDay, 50);
  const qint64 r1 = builder.AddReceipt(o1);
  builder.Allocate(r1, l1, {'M', 1});
  builder.AddAnimal(builder.AddPermit(r1, l1, builder.Heads(1).numbered(99999)), "M");
  // Eighty more permits of the lot, apart from any receipt, numbered with gaps.
  QStringList numbers{"99999"};
  // The list has 5 + 80 * 8 = 645 characters. The cut at 500 falls inside a number: after 99999
  // and 61 whole entries, 7 characters are left for ", 100122", which ends as ", 10012". Starting
  // with 99999 also tells numeric order from text order, where 100000 would come first.
  for (int i = 0; i < 80; ++i) {
    builder.AddPermit({}, l1, builder.Heads(0).numbered(100000 + 2 * i));
    numbers << QString::number(100000 + 2 * i);
  }
  const qint64 o2 = builder.AddOrder(51);
  const qint64 l2 = builder.AddLot(2, o2);
  const qint64 r2 = builder.AddReceipt(o2);
  builder.Allocate(r2, l2, {'M', 1});
  builder.AddAnimal(builder.AddPermit(r2, l2, builder.Heads(1)), "M");

  run(kLine, kDay, 1);
  const Table rows = table(report->cds_Relatorio, {"PECUARISTA", "GTA"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], lotRancher.left(200).toStdString());
  EXPECT_EQ(rows[0][1], numbers.join(", ").left(500).toStdString());
  EXPECT_EQ(rows[1][0], orderOwner.left(200).toStdString());
}

TEST_F(ReportDataTest, ThePermitListingFollowsItsParameter) {
  const Lot l = builder.AddAnimalLot(1);
  // Gives the lot's own permit the number 500, so that it forms an unbroken run with the 501 and
  // 502 added below; mode 0 can then fold the three into one range.
  sql(QString("update NORVA_PEC.GTA set NUMERO = 500 where ID_GTA = %1").arg(l.permit));
  // These permits have no receipt and no heads, yet they are listed: belonging to the lot is
  // enough for the permit column.
  builder.AddPermit({}, l.lot, builder.Heads(0).numbered(501));
  builder.AddPermit({}, l.lot, builder.Heads(0).numbered(502));
  EXPECT_EQ(table(run(kLine, kDay, 0), {"GTA"}), Table{{"500-502"}});
  EXPECT_EQ(table(run(kLine, kDay, 1), {"GTA"}), Table{{"500, 501, 502"}});

  // Before it is set the listing parameter is a null floating-point value.
  reports::TReportData fresh(lib.DBXConnection);
  data::Param& listing = fresh.Q_Relatorio.ParamByName("P_LISTAR_GTA_SERIE");
  EXPECT_EQ(listing.GetDataType(), data::DataType::Double);
  EXPECT_TRUE(listing.IsNull());
  // The two other parameters are set directly, because DefineParametrosRelatorio takes a listing
  // mode as well and would replace the null that is being tested.
  fresh.Q_Relatorio.ParamByName("ID_LINHA_PRODUCAO").SetAsFloat(kLine);
  fresh.Q_Relatorio.ParamByName("DATA_ABATE").SetAsDateTime(data::DateTimeConv::encode(kDay));
  fresh.AbreRelatorio();
  EXPECT_EQ(table(fresh.cds_Relatorio, {"GTA"}), Table{{"500, 501, 502"}}) << "a null listing mode lists every number";
}

TEST_F(ReportDataTest, TheRancherIsTheLotsElseTheBuyerWithoutOwnerElseTheOrdersOwner) {
  struct Case {
    const char* name;
    Opt lotRancher, owner, buyer;
    std::string expected;
  };
  // Entity 1 is the buyer COMPRADOR, 2 is DONO and 3 the lot's rancher. The third case has both an
  // owner and a buyer, which shows that the buyer stands in only where the order has no owner;
  // with no one at all the column is null, not blank.
  const std::vector<Case> cases{
      {"the lot's rancher first", 3, 2, 1, "PECUARISTA DO LOTE"},
      {"an order without owner gives the buyer", {}, {}, 1, "COMPRADOR"},
      {"an order with owner gives the owner, not the buyer", {}, 2, 1, "DONO"},
      {"none of them", {}, {}, {}, kNull},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const qint64 o = builder.AddOrder(cases[i].owner, cases[i].buyer);
    const qint64 l = builder.AddLot(static_cast<int>(i) + 1, o, kUE, kDay, cases[i].lotRancher);
    const qint64 r = builder.AddReceipt(o);
    builder.Allocate(r, l, {'M', 1});
    builder.AddAnimal(builder.AddPermit(r, l, builder.Heads(1)), "M");
  }
  const auto blocks = bySequence({"PECUARISTA"});
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(blocks.at(static_cast<int>(i) + 1), Table{{cases[i].expected}}) << cases[i].name;
}

TEST_F(ReportDataTest, ALotWhosePropertyHasNoCityLeavesTheReport) {
  builder.AddPostalCode("78000000", 77);  // no city 77
  struct Case {
    const char* name;
    QString cep;
    bool listed;
  };
  // The three failing cases break the chain from property to city at different links: no code, a
  // code without a row, and a code whose row leads to no city. Each of them removes the whole lot
  // rather than leaving the city empty.
  const std::vector<Case> cases{
      {"a resolvable postal code", "79000000", true},
      {"no postal code", QString(), false},
      {"a postal code the table does not hold", "99999999", false},
      {"a postal code of a missing city", "78000000", false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The farm is attached to the receipt and is new for each case, so one case's postal code
    // cannot supply the city of another.
    const qint64 farm = builder.NewId();
    builder.AddFarm(farm, "Fazenda", cases[i].cep);
    const qint64 o = builder.AddOrder();
    const qint64 l = builder.AddLot(static_cast<int>(i) + 1, o);
    const qint64 r = builder.AddReceipt(o, "2024-05-09 21:30:00", farm);
    builder.Allocate(r, l, {'M', 1});
    builder.AddAnimal(builder.AddPermit(r, l, builder.Heads(1)), "M");
  }
  // The lot is either present once or absent; its other data are complete in every case, so the
  // postal code alone decides.
  const auto blocks = bySequence({"CIDADE"});
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(blocks.count(static_cast<int>(i) + 1), cases[i].listed ? 1u : 0u) << cases[i].name;
}

TEST_F(ReportDataTest, CompanyLineAndLocationTextsTreatMissingPartsAsEmpty) {
  struct Case {
    QString lineSif, linePlace, companyName, companySif, companyCity;
    std::string empresa, sif;
  };
  // The line's inspection number appears only where the line also has a place; in the second case
  // 4127 gives way to the company's 1234. The line's place, by contrast, is used even without a
  // number, as in the third. With all parts missing the separators and the state remain, as
  // "Federal -  - -MS".
  const std::vector<Case> cases{
      {"4127", "Nova Andradina", "Frigo A", "1234", "Dourados", "21 - Frigo A",
       "Serviço de Inspeção Federal - 4127 - Nova Andradina"},
      {"4127", QString(), "Frigo B", "1234", "Dourados", "22 - Frigo B",
       "Serviço de Inspeção Federal - 1234 - Dourados-MS"},
      {QString(), "Nova Andradina", "Frigo C", "1234", "Dourados", "23 - Frigo C",
       "Serviço de Inspeção Federal - 1234 - Nova Andradina"},
      {QString(), QString(), QString(), QString(), QString(), "24 - ", "Serviço de Inspeção Federal -  - -MS"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Each case has its own company, 21 to 24, and its own line, 210 to 213. The run is made for
    // that line, so earlier cases add no rows to it.
    const int code = 21 + static_cast<int>(i), lineId = 210 + static_cast<int>(i);
    builder.AddCompany(code, c.companyName, c.companySif, c.companyCity, "MS");
    builder.AddLine(lineId, code, "Linha " + QString::number(i), c.lineSif, c.linePlace);
    const qint64 o = builder.AddOrder({}, 1, lineId, code);
    const qint64 l = builder.AddLot(1, o);
    const qint64 r = builder.AddReceipt(o);
    builder.Allocate(r, l, {'M', 1});
    builder.AddAnimal(builder.AddPermit(r, l, builder.Heads(1)), "M");
    const Table expected{{c.empresa, std::to_string(lineId) + " - Linha " + std::to_string(i), c.sif}};
    EXPECT_EQ(table(run(lineId), {"EMPRESA", "LINHA_PRODUCAO", "SIF"}), expected) << "line " << lineId;
  }
}

TEST_F(ReportDataTest, ReportColumnsComeInTheirOrderWithTheirTypes) {
  // The columns are compared by broad kind rather than by exact type; a type outside the three
  // groups becomes Other, which matches none of the expected columns.
  enum Kind : int { Text, Number, Date, Other };
  const std::vector<std::pair<QString, Kind>> expected{{"EMPRESA", Text},
                                                       {"CODIGO_EMPRESA", Number},
                                                       {"LINHA_PRODUCAO", Text},
                                                       {"P_DATA_ABATE", Date},
                                                       {"SEQUENCIA_QUEBRA", Number},
                                                       {"SEQUENCIA", Text},
                                                       {"CURRAL", Text},
                                                       {"DATA_CHEGADA", Date},
                                                       {"PECUARISTA", Text},
                                                       {"PROPRIEDADE", Text},
                                                       {"CIDADE", Text},
                                                       {"QUANTIDADE_BOI", Number},
                                                       {"QUANTIDADE_VACA", Number},
                                                       {"QUANTIDADE_TOTAL", Number},
                                                       {"SIGLA", Text},
                                                       {"GTA", Text},
                                                       {"QTDE_MOTIVO_NC", Text},
                                                       {"USUARIO", Text},
                                                       {"INDICE_SEQUENCIA", Number},
                                                       {"SIF", Text},
                                                       {"PRIORIDADE", Number}};
  builder.AddAnimalLot(1);
  // The second day has no lots. Names, order and types must be the same there, since an empty
  // result offers no values to derive a type from.
  for (const QDate day : {kDay, kDay.addDays(1)}) {  // with rows and without
    data::ClientDataSet& cds = run(kLine, day);
    ASSERT_EQ(cds.FieldCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < cds.FieldCount(); ++i) {
      const data::Field& f = cds.Fields(i);
      EXPECT_EQ(f.FieldName(), expected[static_cast<size_t>(i)].first) << i;
      const data::DataType t = f.GetDataType();
      const Kind kind = data::isDateTimeType(t)  ? Date
                        : data::isNumericType(t) ? Number
                        : data::isTextType(t)    ? Text
                                                 : Other;
      EXPECT_EQ(kind, expected[static_cast<size_t>(i)].second)
          << f.FieldName().toStdString() << " is " << data::dataTypeName(t).toStdString();
    }
  }
}

// --- scratch rows and destination legend -------------------------------------------

TEST_F(ReportDataTest, TheScratchKeyHoldsOneRowPerReportRowAndFeedsTheDestinationLegend) {
  const qint64 o = builder.AddOrder();
  const qint64 l = builder.AddLot(7, o);
  const qint64 r = builder.AddReceipt(o);
  builder.Allocate(r, l, {'M', 2});
  builder.Allocate(r, l, {'F', 1});
  const qint64 g = builder.AddPermit(r, l, builder.Heads(2, 1));
  builder.AddAnimal(g, "M", 1, "FR", {"FR"});
  builder.AddAnimal(g, "M");
  builder.AddAnimal(g, "F");
  builder.AddAnimalLot(8, kUE, "MM");
  // The refill must remove the rows left under key 4 and must not touch key 5, so one row is
  // planted under each.
  report->InsereClausula(4, "UE", 50);   // a previous run's row
  report->InsereClausula(5, "UE", 100);  // another key

  run();
  // Moving to the last row first gives the check below its meaning: the refill has to return to
  // row 1 by itself, not happen to be there already.
  report->cds_Relatorio.Last();
  report->PreencheHabilitacoes();
  EXPECT_EQ(report->cds_Relatorio.RecNo(), 1) << "back on the first report row";

  data::Query q(&lib.DBXConnection);
  q.SetSQLText("select CHAVE, CARACTER, NUMERO from NORVA.CLAUSULA_IN order by CHAVE, CARACTER, NUMERO");
  q.Open();
  // Lot 7 gives UE 2 and CHN 1, lot 8 gives UE 2. The two equal UE rows stay separate here and are
  // added up only by the legend, which shows 4.
  const Table scratch{{"4", "CHN", "1"}, {"4", "UE", "2"}, {"4", "UE", "2"}, {"5", "UE", "100"}};
  EXPECT_EQ(table(q, {"CHAVE", "CARACTER", "NUMERO"}), scratch);

  report->ReabreLegendaHabilitacoes();
  const Table legend{{"1", "UE", "UNIÃO EUROPEIA", "4"}, {"2", "CHN", "CHINA", "1"}};
  EXPECT_EQ(table(report->cdsLegendaHabilitacoes, {"PRIORIDADE", "SIGLA", "DESCRICAO", "QTDE"}), legend);
}

// The refill writes its rows a statement's worth at a time: across the
// statements' edges, still one scratch row per report row, in report order.
TEST_F(ReportDataTest, TheScratchRefillKeepsOneRowPerReportRowAcrossItsStatements) {
  // Two full statements and a third with a single row, so both edges between statements and a
  // short last one are covered whatever the size of a statement is.
  const int lots = static_cast<int>(reports::TReportData::kRowsPerInsert) * 2 + 1;
  // Codes repeat every three lots and totals every two, 2 for "MF" and 1 for "M", so neighbouring
  // rows differ and a lost or swapped row changes the comparison.
  for (int sequence = 1; sequence <= lots; ++sequence)
    builder.AddAnimalLot(sequence, sequence % 3 == 0 ? kUE : kCHN, sequence % 2 == 0 ? "MF" : "M");
  run();
  ASSERT_EQ(report->cds_Relatorio.RecordCount(), lots);
  report->PreencheHabilitacoes();

  data::Query q(&lib.DBXConnection);
  // ROWID gives the rows in the order of their insertion, which is what has to match the report's
  // order; sorting by code would hide a mix-up.
  q.SetSQLText("select CARACTER, NUMERO from NORVA.CLAUSULA_IN where CHAVE = 4 order by ROWID");
  q.Open();
  Table expected;
  for (report->cds_Relatorio.First(); !report->cds_Relatorio.Eof(); report->cds_Relatorio.Next())
    expected.push_back({report->cds_Relatorio.FieldByName("SIGLA").AsString().toStdString(),
                        report->cds_Relatorio.FieldByName("QUANTIDADE_TOTAL").AsString().toStdString()});
  EXPECT_EQ(table(q, {"CARACTER", "NUMERO"}), expected);
}

TEST_F(ReportDataTest, TheDestinationLegendSumsKey4PerDestinationRow) {
  builder.AddDestination(30, "MI", "MERCADO INTERNO A", 4, "R");
  builder.AddDestination(31, "MI", "MERCADO INTERNO B", 5, QString());  // classification does not matter here
  builder.AddDestination(32, "SP", "SEM PRIORIDADE", {}, "R");
  // UE adds up to 2 + 3.5 = 5.5. The 4 heads of MI count in full for both destinations that share
  // the code. SP has no priority and takes 99. XX and the empty code match no destination and drop
  // out, as do the 100 heads under key 3.
  const std::vector<std::pair<QString, double>> scratch{{"CHN", 1}, {"UE", 2}, {"UE", 3.5}, {"MI", 4},
                                                        {"SP", 6},  {"XX", 9}, {"", 7}};
  for (const auto& [code, heads] : scratch) report->InsereClausula(4, code, heads);
  report->InsereClausula(3, "UE", 100);
  report->ReabreLegendaHabilitacoes();
  const Table expected{{"1", "UE", "UNIÃO EUROPEIA", "5.5"},
                       {"2", "CHN", "CHINA", "1"},
                       {"4", "MI", "MERCADO INTERNO A", "4"},
                       {"5", "MI", "MERCADO INTERNO B", "4"},
                       {"99", "SP", "SEM PRIORIDADE", "6"}};
  EXPECT_EQ(table(report->cdsLegendaHabilitacoes, {"PRIORIDADE", "SIGLA", "DESCRICAO", "QTDE"}), expected);
}

// --- disqualification legend ------------------------------------------------------

TEST_F(ReportDataTest, TheDisqualificationLegendAddsItsFourKindsPerReasonAndDay) {
  // Code 1 repeats both code and description of an existing reason, while code 3 shares its number
  // with SEM BRINCO under another description. The case about merging relies on this pair.
  builder.AddSanitaryReason(1, "FRATURA");
  builder.AddSanitaryReason(2, "PNEUMONIA");
  builder.AddSanitaryReason(3, "OUTRO");
  // A lot of the day's line with one receipt allocated in situation sit, and
  // a permit of that receipt and lot.
  auto permitOfDay = [this](QDate day, const Permit& p, const char* sit = "C") {
    const qint64 o = builder.AddOrder();
    const qint64 l = builder.AddLot(1, o, kUE, day);
    const qint64 r = builder.AddReceipt(o);
    builder.Allocate(r, l, Allocation('M', 1).in(sit));
    return builder.AddPermit(r, l, p);
  };
  // The lot has neither receipt nor permit, so it can add to the legend only through its sanitary
  // records. An empty Opt registers it for its own destination.
  auto sanitaryLot = [this](QDate day, const std::vector<int>& reasons, const std::vector<Opt>& registrations) {
    const qint64 l = builder.AddLot(1, builder.AddOrder(), kUE, day);
    for (int code : reasons) builder.AddSanitarySlaughter(l, code);
    for (const Opt& to : registrations) builder.AddRegistration(l, to);
  };

  struct Case {
    const char* name;
    // Takes the day as an argument so that the cases can live side by side in one database.
    std::function<void(QDate)> build;
    Table expected;  // MOTIVO, DESCRICAO, QTDE by MOTIVO then DESCRICAO
  };
  const std::vector<Case> cases{
      {"disqualified animals: one per anomaly entry the corral sees, whatever the corral status",
       [&](QDate day) {
         // The first animal counts 2 because its FR entry is there twice. The permit has 3 heads
         // and 3 records, so no missing animals blur the result, and situation E does not keep the
         // entries out.
         const qint64 g = permitOfDay(day, builder.Heads(3), "E");
         builder.AddAnimal(g, "M", 1, "FR", {"FR", "FR"});
         builder.AddAnimal(g, "M", 1, "CT", {"CT"});       // the corral does not see CT
         builder.AddAnimal(g, "M", 0, QString(), {"FR"});  // not disqualified
       },
       {{"1", "FRATURA", "2"}}},
      {"an animal whose permit is disqualified for the animal's reason is left to the permit",
       [&](QDate day) {
         // The permit counts its 3 + 2 = 5 heads for GI. The animal disqualified for GI is covered
         // by that and its FR entry is skipped; the one disqualified for FR still counts 1. The 3
         // heads without a record add nothing to SB.
         const qint64 g = permitOfDay(day, builder.Heads(3, 2).disqualifiedFor("GI"));
         builder.AddPermitHistory(g, {"GI"});
         builder.AddAnimal(g, "M", 1, "GI", {"FR"});
         builder.AddAnimal(g, "F", 1, "FR", {"FR"});
       },
       {{"1", "FRATURA", "1"}, {"4", "GTA IRREGULAR", "5"}}},
      {"a permit disqualified for a code no reason has hides none of its animals",
       [&](QDate day) {
         // ZZ matches on both the permit and the animal, but it is in no reason table, so the
         // animal is not handed over to the permit and its FR entry counts.
         const qint64 g = permitOfDay(day, builder.Heads(1).disqualifiedFor("ZZ"));
         builder.AddAnimal(g, "M", 1, "ZZ", {"FR"});
       },
       {{"1", "FRATURA", "1"}}},
      {"animals without a record count for SB only where the permit has some records",
       [&](QDate day) {
         // 5 heads less 3 records leave 2 for SB. The permit without records adds nothing, the
         // complete one has 2 - 2 = 0, and the disqualified one is skipped although 2 of its 3
         // heads lack a record.
         const qint64 some = permitOfDay(day, builder.Heads(3, 2));
         for (int i = 0; i < 3; ++i) builder.AddAnimal(some, "M");
         permitOfDay(day, builder.Heads(4));  // no records at all
         const qint64 full = permitOfDay(day, builder.Heads(2));
         builder.AddAnimal(full, "M");
         builder.AddAnimal(full, "M");
         const qint64 disqualified = permitOfDay(day, builder.Heads(3).disqualifiedFor("GI"));
         builder.AddAnimal(disqualified, "M");
       },
       {{"3", "SEM BRINCO", "2"}}},
      {"a disqualified permit counts its heads once per reason of its history, seen or not",
       [&](QDate day) {
         // 3 + 1 = 4 heads for each different reason in the history: GI counts once although it is
         // entered twice, and CT gets the full 4 as well rather than a share.
         const qint64 g = permitOfDay(day, builder.Heads(3, 1).disqualifiedFor("GI"));
         builder.AddPermitHistory(g, {"GI", "GI", "CT"});
       },
       {{"2", "CONTUSÃO", "4"}, {"4", "GTA IRREGULAR", "4"}}},
      {"a reason adding up to 0 is not listed",
       [&](QDate day) {
         // Both head counts are missing, so the permit adds up to 0 and its reason must not appear
         // as a line with 0.
         const qint64 g = permitOfDay(day, builder.Heads({}, {}).disqualifiedFor("GI"));
         builder.AddPermitHistory(g, {"GI"});
       },
       {}},
      {"sanitary slaughter: each record with each registration to a classified destination",
       [&](QDate day) {
         // Two records with one counting registration give 1 for each of the codes 2 and 3; one
         // record with two registrations gives another 2 for code 2. That makes 3 and 1.
         sanitaryLot(day, {2, 3}, {Opt{}, Opt{kNC}});  // the lot's own UE counts, NC does not
         sanitaryLot(day, {2}, {Opt{}, Opt{kCHN}});
         sanitaryLot(day, {2}, {});  // no registration: no pairing
       },
       {{"2", "PNEUMONIA", "3"}, {"3", "OUTRO", "1"}}},
      {"codes merge only when code and description are equal",
       [&](QDate day) {
         // FRATURA gets 1 from the animal and 1 from the sanitary record, and both go into one
         // row. The missing record, 2 heads less 1, and the sanitary OUTRO share code 3 but keep
         // separate rows.
         const qint64 g = permitOfDay(day, builder.Heads(2));
         builder.AddAnimal(g, "M", 1, "FR", {"FR"});  // FRATURA 1 and a shortfall of 1 for SB (code 3)
         sanitaryLot(day, {1, 3}, {Opt{}});
       },
       {{"1", "FRATURA", "2"}, {"3", "OUTRO", "1"}, {"3", "SEM BRINCO", "1"}}},
      {"another line or another day does not count",
       [&](QDate day) {
         builder.AddLine(11, 1, "Outra", "1234", "Campo Grande");
         const qint64 o = builder.AddOrder({}, 1, 11);
         const qint64 l = builder.AddLot(1, o, kUE, day);
         const qint64 r = builder.AddReceipt(o);
         builder.Allocate(r, l, {'M', 1});
         builder.AddAnimal(builder.AddPermit(r, l, builder.Heads(1)), "M", 1, "FR", {"FR"});
         builder.AddAnimal(permitOfDay(day.addDays(1), builder.Heads(1)), "M", 1, "FR", {"FR"});
       },
       {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The days lie 10 apart, so a case that also writes to the following day stays clear of the
    // next one, and nothing has to be deleted in between.
    const QDate day = kDay.addDays(10 * static_cast<int>(i));
    cases[i].build(day);
    Table rows = legend(day);
    // Two rows may share a code, as OUTRO and SEM BRINCO do, so the rows are sorted here by number
    // and then by description to make the comparison stable. The legend's own order is the subject
    // of the next test.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::stoi(a[0]) != std::stoi(b[0]) ? std::stoi(a[0]) < std::stoi(b[0]) : a[1] < b[1];
    });
    EXPECT_EQ(rows, cases[i].expected) << cases[i].name;
  }
}

TEST_F(ReportDataTest, TheDisqualificationLegendComesByReasonCode) {
  builder.AddSanitaryReason(9, "PNEUMONIA");
  const qint64 o = builder.AddOrder();
  const qint64 l = builder.AddLot(1, o);
  const qint64 r = builder.AddReceipt(o);
  builder.Allocate(r, l, {'M', 1});
  // 4 heads with one record leave 3 for SB, code 3. With the animal's FR and the sanitary record
  // the three rows come from three different kinds, so the order by code has to hold across them.
  const qint64 g = builder.AddPermit(r, l, builder.Heads(4));
  builder.AddAnimal(g, "M", 1, "FR", {"FR"});
  builder.AddSanitarySlaughter(l, 9);
  builder.AddRegistration(l);
  const Table expected{{"1", "FRATURA", "1"}, {"3", "SEM BRINCO", "3"}, {"9", "PNEUMONIA", "1"}};
  EXPECT_EQ(legend(), expected);

  // The next day has no data. An empty legend therefore shows that the new date was bound before
  // reopening, and the destination legend has to be open after the same call.
  report->ReabreLegendas(kLine, data::DateTimeConv::encode(kDay.addDays(1)));
  EXPECT_TRUE(report->cdsLegenda.IsEmpty()) << "the summary's reopen binds the new date";
  EXPECT_TRUE(report->cdsLegendaHabilitacoes.Active());
}

TEST_F(ReportDataTest, ARunBindsOpensRefillsAndReadsTheSettingOfTheCurrentLinesCompany) {
  builder.AddCompany(2, "Frigorífico Dois", "2222", "Cuiabá", "MT");
  builder.AllowCompany("OPERADOR", 2);
  builder.AddLine(20, 2, "Abate Norte", "2222", QString());
  // The two companies have opposite settings, so the value returned by a run tells which company
  // was asked.
  sql("insert into NORVA_PEC.PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO) values (1, 1)");
  sql("insert into NORVA_PEC.PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO) values (2, 0)");
  builder.AddAnimalLot(8, kUE, "MMF");
  report->InsereClausula(4, "CHN", 50);  // a previous run's row
  const data::TDateTime day = data::DateTimeConv::encode(kDay);

  // The line list has to be open before the current line's company is read; without it the company
  // is 0, as checked at the end.
  report->AbreLinhasProducao();  // the current row is line 10 of company 1
  EXPECT_EQ(report->EmpresaDaLinhaAtual(), 1.0);
  // One call does the whole run: it binds the parameters, opens the report, refills key 4 and
  // returns the company's setting. The checks below look at each of these effects.
  EXPECT_TRUE(report->ExecutaRelatorio(kLine, day, 1, report->EmpresaDaLinhaAtual()))
      << "company 1 prints the emission date";
  EXPECT_EQ(report->Q_Relatorio.ParamByName("P_LISTAR_GTA_SERIE").AsValue().toFloat(), 1.0);
  ASSERT_EQ(report->cds_Relatorio.RecordCount(), 1);
  EXPECT_EQ(report->cds_Relatorio.RecNo(), 1);
  // The planted CHN row with 50 heads must be gone, and the lot's three animals, "MMF", leave UE
  // with 3.
  data::Query q(&lib.DBXConnection);
  q.SetSQLText("select CHAVE, CARACTER, NUMERO from NORVA.CLAUSULA_IN order by CHAVE, CARACTER");
  q.Open();
  EXPECT_EQ(table(q, {"CHAVE", "CARACTER", "NUMERO"}), (Table{{"4", "UE", "3"}})) << "key 4 refilled";

  report->cds_LinhaProducao.Last();  // line 20 of company 2
  EXPECT_EQ(report->EmpresaDaLinhaAtual(), 2.0);
  // The report still runs for kLine and only the company argument changes, so the rows stay the
  // same while the returned setting turns to false.
  EXPECT_FALSE(report->ExecutaRelatorio(kLine, day, 0, report->EmpresaDaLinhaAtual()))
      << "the setting follows the current line's company";
  EXPECT_TRUE(report->ExecutaRelatorio(kLine, day, 0, 1.0)) << "the setting is the given company's";
  report->cds_LinhaProducao.Close();
  EXPECT_EQ(report->EmpresaDaLinhaAtual(), 0.0) << "no line list: company 0";
  EXPECT_FALSE(report->ExecutaRelatorio(kLine, day, 0, report->EmpresaDaLinhaAtual())) << "company 0, no settings";
  // The company serves to look up the setting only: even with company 0 the lot of the requested
  // line is still reported.
  EXPECT_EQ(report->cds_Relatorio.RecordCount(), 1);
}

// --- settings and lines ------------------------------------------------------------

TEST_F(ReportDataTest, TheEmissionDateIsPrintedOnlyForTheSetting1) {
  struct Case {
    int company;
    QString setting;  // null: no settings row
    bool expected;
  };
  // The text "null" is placed in the statement as an SQL null, while a null QString adds no row at
  // all; both must read as no.
  const std::vector<Case> cases{
      {1, "1", true}, {2, "0", false}, {3, "2", false}, {4, "null", false}, {5, QString(), false}};
  // All rows are inserted before the first lookup, so each call has to pick its own company's
  // setting from among four.
  for (const Case& c : cases)
    if (!c.setting.isNull())
      sql(QString("insert into NORVA_PEC.PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO) values (%1, %2)")
              .arg(c.company)
              .arg(c.setting));
  for (const Case& c : cases)
    EXPECT_EQ(report->LerImprimiDataEmissao(c.company), c.expected) << "company " << c.company;
}

TEST_F(ReportDataTest, LinesOfTheCurrentCompanyComeFirstAmongTheActiveSlaughterLinesAllowed) {
  builder.AddCompany(2, "Frigorífico Dois", "2222", "Cuiabá", "MT");
  builder.AddCompany(3, "Frigorífico Três", "3333", "Belém", "PA");
  builder.AllowCompany("OPERADOR", 2);
  builder.AddLine(11, 1, "Abate Bubalinos", "1234", QString());
  builder.AddLine(12, 1, "Abate Antigo", "1234", QString(), 0);
  builder.AddLine(13, 1, "Desossa", "1234", QString(), 1, "D");
  builder.AddLine(20, 2, "Abate Norte", "2222", QString());
  builder.AddLine(21, 2, "Abate Centro", "2222", QString());
  builder.AddLine(30, 3, "Abate Sul", "3333", QString());  // a company the user may not use

  report->AbreLinhasProducao();
  const Table expected{{"10", "1", "Abate Bovinos", "1"},
                       {"11", "1", "Abate Bubalinos", "1"},
                       {"21", "2", "Abate Centro", "2"},
                       {"20", "2", "Abate Norte", "2"}};
  EXPECT_EQ(table(report->cds_LinhaProducao, {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "campo_ordem"}),
            expected);

  // The change takes effect when the list is opened again: the lines of company 2 now form the
  // first group, and Abate Centro heads it by description.
  lib.SetEmpresa(2);
  report->AbreLinhasProducao();
  EXPECT_EQ(report->cds_LinhaProducao.FieldByName("DESCRICAO").AsString(), "Abate Centro")
      << "after opening, the first line of the new current company is the current row";
}

}  // namespace
