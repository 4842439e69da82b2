// The report's statements against small hand-built slaughter days. Each test
// builds only the rows its rule needs through the fixture's builders; the
// expected values follow from the report's rules and the stand-in host
// functions' documented behaviour.

#include "ReportData.h"

#include "DataType.h"
#include "GlobalLibrary.h"
#include "HostDatabase.h"
#include "Query.h"
#include "SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace r01;

namespace {

const QString kPassword = QStringLiteral("SENHA-DE-TESTE-RELATORIO");
const QDate kDay(2024, 5, 10);
constexpr int kLine = 10;
// Destinations of the catalogue: UE sends disqualified animals to CHN; NC has
// no traceability classification.
constexpr int kUE = 1, kCHN = 2, kNC = 3;
const std::string kNull = "<null>";

using Table = std::vector<std::vector<std::string>>;
using Opt = std::optional<qint64>;

QString num(Opt v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString str(const QString& s) { return s.isNull() ? QStringLiteral("null") : "'" + QString(s).replace("'", "''") + "'"; }

// The given columns of every row of ds in its order; numbers in their
// shortest form, dates in canonical form, null as kNull.
Table table(data::DataSet& ds, const QStringList& columns) {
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
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    hostdb::HostDatabase::InstallSqliteProfile();
    const QString path = dir.filePath("host.db");
    {
      data::Connection builder;
      builder.SetParam("Database", path);
      builder.SetParam("OpenMode", "Create");
      hostdb::HostDatabase::Create(builder, kPassword);
    }
    lib.RolePasswordSource = [] { return kPassword; };
    lib.DecimalSeparator = u',';
    lib.DBXConnection.SetParam("Database", path);
    lib.DBXConnection.SetParam("User_Name", "operador");
    lib.DBXConnection.SetParam("DEFAULT COMPANY", "1");
    lib.DBXConnection.Open();
    // One transaction for the whole test spares a commit per inserted row;
    // the session reads its own uncommitted rows.
    lib.DBXConnection.StartTransaction();

    company(1, "Frigorífico Um", "1234", "Campo Grande", "MS");
    sql("insert into NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) values ('OPERADOR', 1)");
    line(kLine, 1, "Abate Bovinos", "1234", "Unidade Campo Grande");
    sql("insert into NORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) values (1, 'Campo Grande', 'MS')");
    sql("insert into NORVA_FIN.CEP (CEP, CODIGO_CIDADE) values ('79000000', 1)");
    property(1, "Fazenda Boa Vista", "79000000");
    entity(1, "COMPRADOR");
    entity(2, "DONO");
    entity(3, "PECUARISTA DO LOTE");
    sql("insert into NORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, SEXO) values (1, 'M')");
    sql("insert into NORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, SEXO) values (2, 'F')");
    destination(kUE, "UE", "UNIÃO EUROPEIA", 1, "R", kCHN);
    destination(kCHN, "CHN", "CHINA", 2, "R");
    destination(kNC, "NC", "SEM CLASSIFICAÇÃO", 3, QString());
    reason(1, "FRATURA", "FR", 1);
    reason(2, "CONTUSÃO", "CT", 0);
    reason(3, "SEM BRINCO", "SB", 1);
    reason(4, "GTA IRREGULAR", "GI", 0);
    report = std::make_unique<monitoring::TReportData>(lib.DBXConnection);
  }
  void TearDown() override {
    report.reset();
    if (lib.DBXConnection.InTransaction()) lib.DBXConnection.Rollback();
    lib.DBXConnection.Close();
    data::SqliteConnection::InstallProfile({});
  }

  // --- builders -----------------------------------------------------------

  void sql(const QString& statement) { lib.DBXConnection.ExecSQL(statement); }
  qint64 newId() { return ++lastId_; }

  void company(int code, const QString& name, const QString& sif, const QString& city, const QString& uf) {
    sql(QString("insert into NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF) values (%1, %2, %3, %4, %5)")
            .arg(code)
            .arg(str(name), str(sif), str(city), str(uf)));
  }
  void line(int id, int companyCode, const QString& name, const QString& sif, const QString& place, int active = 1,
            const QString& process = "M") {
    sql(QString("insert into NORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA, TIPO_PROCESSO,"
                " SIF, LOCAL_PRODUCAO) values (%1, %2, %3, %4, %5, %6, %7)")
            .arg(id)
            .arg(companyCode)
            .arg(str(name))
            .arg(active)
            .arg(str(process), str(sif), str(place)));
  }
  void property(qint64 id, const QString& name, const QString& cep) {
    sql(QString("insert into NORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, CEP) values (%1, %2, %3)")
            .arg(id)
            .arg(str(name), str(cep)));
  }
  void entity(qint64 id, const QString& name) {
    sql(QString("insert into NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) values (%1, %2)").arg(id).arg(str(name)));
  }
  void destination(qint64 id, const QString& code, const QString& name, Opt priority, const QString& classification,
                   Opt disqualifiedTo = {}) {
    sql(QString("insert into NORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, PRIORIDADE,"
                " CLASSIFICACAO_RASTREABILIDADE, ID_DESTINO_DESCLASSIFICADO) values (%1, %2, %3, %4, %5, %6)")
            .arg(id)
            .arg(str(code), str(name), num(priority), str(classification), num(disqualifiedTo)));
  }
  void reason(int code, const QString& name, const QString& sigla, int visible) {
    sql(QString("insert into NORVA_PEC.MOTIVO_DESCLASSIFICACAO (CODIGO, DESCRICAO, SIGLA, VISIB_CURRAL) values (%1, %2, %3, %4)")
            .arg(code)
            .arg(str(name), str(sigla))
            .arg(visible));
  }
  void sanitaryReason(int code, const QString& name) {
    sql(QString("insert into NORVA_PEC.MOTIVO_ABATE_SANITARIO (ID_MOTIVO_ABATE_SANITARIO, DESCRICAO) values (%1, %2)")
            .arg(code)
            .arg(str(name)));
  }

  // A purchase order of a line with the standard property.
  qint64 order(Opt owner = {}, Opt buyer = 1, int lineId = kLine, int companyCode = 1) {
    const qint64 id = newId();
    sql(QString("insert into NORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, CODIGO_EMPRESA,"
                " ID_ENTIDADE_ACESSOR, ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) values (%1, %2, %3, %4, %5, 1)")
            .arg(id)
            .arg(lineId)
            .arg(companyCode)
            .arg(num(buyer), num(owner)));
    return id;
  }
  qint64 lot(int sequence, qint64 orderId, Opt destinationId = kUE, QDate day = kDay, Opt rancher = {}) {
    const qint64 id = newId();
    sql(QString("insert into NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, SEQUENCIA, DATA, ID_ORDEM_COMPRA_GADO, ID_DESTINO_ABATE,"
                " ID_ENTIDADE_PECUARISTA) values (%1, %2, '%3 00:00:00', %4, %5, %6)")
            .arg(id)
            .arg(sequence)
            .arg(day.toString(Qt::ISODate))
            .arg(orderId)
            .arg(num(destinationId), num(rancher)));
    return id;
  }
  qint64 receipt(qint64 orderId, const QString& arrival = "2024-05-09 21:30:00", qint64 propertyId = 1) {
    const qint64 id = newId();
    sql(QString("insert into NORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL,"
                " DATA_CHEGADA) values (%1, %2, %3, %4)")
            .arg(id)
            .arg(orderId)
            .arg(propertyId)
            .arg(str(arrival)));
    return id;
  }
  // One receipt item of a sex ('M' kind 1, 'F' kind 2) allocated to a lot's corral.
  struct Allocation {
    Allocation(char s, int q) : sex(s), quantity(q) {}
    Allocation& in(const char* s) { situation = s; return *this; }
    Allocation& losses(int r, int e, int d) { rejected = r, emergency = e, dead = d; return *this; }
    Allocation& atCorral(const char* c) { corral = c; return *this; }
    char sex;
    int quantity;
    const char* situation = "C";
    int rejected = 0, emergency = 0, dead = 0;
    const char* corral = "01";
  };
  void allocate(qint64 receiptId, qint64 lotId, const Allocation& a) {
    const qint64 item = newId();
    sql(QString("insert into NORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, ID_ESPECIE_GADO)"
                " values (%1, %2, %3)")
            .arg(item)
            .arg(receiptId)
            .arg(a.sex == 'M' ? 1 : 2));
    sql(QString("insert into NORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, ID_ITEM_RECEBIMENTO_GADO,"
                " SITUACAO, QUANTIDADE, QUANTIDADE_REJEITADO, QUANTIDADE_EMERGENCIA, QUANTIDADE_MORTO, CURRAL)"
                " values (%1, %2, %3, '%4', %5, %6, %7, %8, '%9')")
            .arg(newId())
            .arg(lotId)
            .arg(item)
            .arg(a.situation)
            .arg(a.quantity)
            .arg(a.rejected)
            .arg(a.emergency)
            .arg(a.dead)
            .arg(a.corral));
  }
  // A permit's head count (FAIXA1_M and FAIXA1_F; the other bands stay null).
  struct Permit {
    Permit& numbered(qint64 n) { number = n; return *this; }
    Permit& disqualifiedFor(const QString& code) { disqualified = 1, reason = code; return *this; }
    Opt males, females;
    Opt number;  // null: not numbered
    int disqualified = 0;
    QString reason;  // MOTIVO_DESCLASSIFICACAO
  };
  static Permit heads(Opt males, Opt females = 0) {
    Permit p;
    p.males = males;
    p.females = females;
    return p;
  }
  qint64 permit(Opt receiptId, qint64 lotId, const Permit& p) {
    const qint64 id = newId();
    sql(QString("insert into NORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, ID_LOTE_ABATE, DESCLASSIFICADO,"
                " MOTIVO_DESCLASSIFICACAO, FAIXA1_M, FAIXA1_F, NUMERO) values (%1, %2, %3, %4, %5, %6, %7, %8)")
            .arg(id)
            .arg(num(receiptId))
            .arg(lotId)
            .arg(p.disqualified)
            .arg(str(p.reason), num(p.males), num(p.females), num(p.number)));
    return id;
  }
  // An animal record; a disqualified one gets one anomaly entry per code in history.
  qint64 animal(qint64 permitId, const QString& sex, int disqualified = 0, const QString& reasonCode = QString(),
                const QStringList& history = {}) {
    const qint64 id = newId();
    sql(QString("insert into NORVA_PEC.DIA (ID_DIA, ID_GTA, SEXO, DESCLASSIFICADO, MOTIVO_DESCLASSIFICACAO)"
                " values (%1, %2, %3, %4, %5)")
            .arg(id)
            .arg(permitId)
            .arg(str(sex))
            .arg(disqualified)
            .arg(str(reasonCode)));
    for (const QString& code : history)
      sql(QString("insert into NORVA_PEC.HISTORICO_ANOMALIA_DIA (ID_HISTORICO_ANOMALIA_DIA, ID_DIA, MOTIVO_DESCLASSIFICACAO)"
                  " values (%1, %2, %3)")
              .arg(newId())
              .arg(id)
              .arg(str(code)));
    return id;
  }
  void permitHistory(qint64 permitId, const QStringList& codes) {
    for (const QString& code : codes)
      sql(QString("insert into NORVA_PEC.HISTORICO_ANOMALIA_GTA (ID_HISTORICO_ANOMALIA_GTA, ID_GTA, MOTIVO_DESCLASSIFICACAO)"
                  " values (%1, %2, %3)")
              .arg(newId())
              .arg(permitId)
              .arg(str(code)));
  }

  struct Lot {
    qint64 order, lot, receipt, permit;
  };
  // A lot of one receipt and one permit with an animal record per letter of
  // sexes, all allocated to corral "01"; the permit is numbered after its id.
  Lot simpleLot(int sequence, Opt destinationId = kUE, const QString& sexes = "M", QDate day = kDay) {
    Lot l;
    l.order = order();
    l.lot = lot(sequence, l.order, destinationId, day);
    l.receipt = receipt(l.order);
    const int males = static_cast<int>(sexes.count(u'M')), females = static_cast<int>(sexes.count(u'F'));
    allocate(l.receipt, l.lot, {'M', std::max<int>(males, 1)});
    if (females > 0) allocate(l.receipt, l.lot, {'F', females});
    l.permit = permit(l.receipt, l.lot, heads(males, females).numbered(100000 + l.lot));
    for (QChar s : sexes) animal(l.permit, QString(s));
    return l;
  }

  // --- runs ---------------------------------------------------------------

  // The report rows of a line and date, listing every permit number (mode 1) or ranges (0).
  data::ClientDataSet& run(int lineId = kLine, QDate day = kDay, double listing = 0) {
    report->DefineParametrosRelatorio(lineId, data::DateTimeConv::encode(day), listing);
    report->AbreRelatorio();
    return report->cds_Relatorio;
  }
  // Report rows by lot sequence: sequence -> the given columns of its rows.
  std::map<int, Table> bySequence(const QStringList& columns, QDate day = kDay) {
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

  QTemporaryDir dir;
  session::TGlobal_Library lib;
  std::unique_ptr<monitoring::TReportData> report;

 private:
  qint64 lastId_ = 1000;
};

// --- report rows ---------------------------------------------------------------

TEST_F(ReportDataTest, ALotWithTwoDestinationsShowsItsDetailsOnlyOnTheDisplayRow) {
  // Two animals go to the lot's destination UE; the disqualified one goes on to CHN.
  const qint64 o = order();
  const qint64 l = lot(7, o);
  const qint64 r = receipt(o, "2024-05-09 21:30:00");
  allocate(r, l, Allocation('M', 2).atCorral("05"));
  allocate(r, l, Allocation('F', 1).atCorral("06"));
  const qint64 g = permit(r, l, heads(2, 1).numbered(5001));
  animal(g, "M", 1, "FR", {"FR"});
  animal(g, "M");
  animal(g, "F");

  const QStringList columns{"SEQUENCIA_QUEBRA", "INDICE_SEQUENCIA", "SIGLA", "PRIORIDADE", "QUANTIDADE_BOI",
                            "QUANTIDADE_VACA", "QUANTIDADE_TOTAL", "SEQUENCIA", "CURRAL", "DATA_CHEGADA", "PECUARISTA",
                            "PROPRIEDADE", "CIDADE", "GTA", "QTDE_MOTIVO_NC"};
  const Table expected{
      {"7", "1", "UE", "1", "1", "1", "2", "7", "05, 06", "2024-05-09 21:30:00", "COMPRADOR", "Fazenda Boa Vista",
       "Campo Grande-MS", "5001", "1 - FRATURA"},
      {"7", "2", "CHN", "2", "1", "0", "1", " ", " ", kNull, " ", " ", " ", kNull, " "},
  };
  EXPECT_EQ(table(run(), columns), expected);

  // Columns the display rule leaves alone are the same on both rows.
  const Table common(2, {"1 - Frigorífico Um", "1", "10 - Abate Bovinos", "2024-05-10 00:00:00", "OPERADOR",
                         "Serviço de Inspeção Federal - 1234 - Unidade Campo Grande"});
  EXPECT_EQ(table(report->cds_Relatorio, {"EMPRESA", "CODIGO_EMPRESA", "LINHA_PRODUCAO", "P_DATA_ABATE", "USUARIO", "SIF"}),
            common);
}

TEST_F(ReportDataTest, TheDisplayRowIsTheMiddleOfTheBlockWithHalvesRoundedUp) {
  // Blocks of 1 to 7 rows: sequence n has n lots, each to its own destination of priority 1..n.
  for (int d = 1; d <= 7; ++d) destination(10 + d, QString("D%1").arg(d), QString("DESTINO %1").arg(d), d, "R");
  for (int n = 1; n <= 7; ++n)
    for (int d = 1; d <= n; ++d) simpleLot(n, 10 + d);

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
  destination(20, "AAA", "SEM PRIORIDADE", {}, "R");
  destination(21, "ZZZ", "PRIORIDADE 50", 50, "R");
  simpleLot(4, 20);
  simpleLot(4, 21);
  const Table expected{{"1", "ZZZ", "50"}, {"2", "AAA", "99"}};
  EXPECT_EQ(table(run(), {"INDICE_SEQUENCIA", "SIGLA", "PRIORIDADE"}), expected);
}

TEST_F(ReportDataTest, HeadsComeFromAnimalRecordsOrElseFromEveryCorralQuantity) {
  struct Case {
    const char* name;
    std::optional<QString> records;  // nullopt: the permit has no animal record
    std::vector<Allocation> allocations;
    Table expected;  // QUANTIDADE_BOI, QUANTIDADE_VACA, QUANTIDADE_TOTAL; empty: the lot is left out
  };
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
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const qint64 o = order();
    const qint64 l = lot(static_cast<int>(i) + 1, o);
    const qint64 r = receipt(o);
    for (const Allocation& a : c.allocations) allocate(r, l, a);
    const qint64 g = permit(r, l, heads(10, 10));
    if (c.records)
      for (QChar s : *c.records) animal(g, QString(s));
  }
  const auto blocks = bySequence({"QUANTIDADE_BOI", "QUANTIDADE_VACA", "QUANTIDADE_TOTAL"});
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto it = blocks.find(static_cast<int>(i) + 1);
    EXPECT_EQ(it == blocks.end() ? Table{} : it->second, cases[i].expected) << cases[i].name;
  }
}

TEST_F(ReportDataTest, TheArrivalIsTheLatestOneToTheMinute) {
  struct Case {
    QStringList arrivals;  // one receipt and permit each
    std::string expected;
  };
  const std::vector<Case> cases{
      {{"2024-05-09 08:15:59"}, "2024-05-09 08:15:00"},
      {{"2024-05-09 23:59:59", "2024-05-09 07:00:00"}, "2024-05-09 23:59:00"},
      {{"2024-04-30 22:10:00", "2024-05-01 06:05:30"}, "2024-05-01 06:05:00"},  // later, though its day reads smaller
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const qint64 o = order();
    const qint64 l = lot(static_cast<int>(i) + 1, o);
    for (const QString& arrival : cases[i].arrivals) {
      const qint64 r = receipt(o, arrival);
      allocate(r, l, {'M', 1});
      animal(permit(r, l, heads(1)), "M");
    }
  }
  const auto blocks = bySequence({"DATA_CHEGADA"});
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(blocks.at(static_cast<int>(i) + 1), Table{{cases[i].expected}}) << cases[i].arrivals.join(", ").toStdString();
}

TEST_F(ReportDataTest, RancherNamesAreCutTo200AndPermitsTo500Characters) {
  const QString lotRancher = "FAZENDAS REUNIDAS " + QString(240, u'L');
  const QString orderOwner = "CONDOMÍNIO " + QString(250, u'O');
  entity(50, lotRancher);
  entity(51, orderOwner);
  const qint64 o1 = order();
  const qint64 l1 = lot(1, o1, kUE, kDay, 50);
  const qint64 r1 = receipt(o1);
  allocate(r1, l1, {'M', 1});
  animal(permit(r1, l1, heads(1).numbered(99999)), "M");
  // Eighty more permits of the lot, apart from any receipt, numbered with gaps.
  QStringList numbers{"99999"};
  for (int i = 0; i < 80; ++i) {
    permit({}, l1, heads(0).numbered(100000 + 2 * i));
    numbers << QString::number(100000 + 2 * i);
  }
  const qint64 o2 = order(51);
  const qint64 l2 = lot(2, o2);
  const qint64 r2 = receipt(o2);
  allocate(r2, l2, {'M', 1});
  animal(permit(r2, l2, heads(1)), "M");

  run(kLine, kDay, 1);
  const Table rows = table(report->cds_Relatorio, {"PECUARISTA", "GTA"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], lotRancher.left(200).toStdString());
  EXPECT_EQ(rows[0][1], numbers.join(", ").left(500).toStdString());
  EXPECT_EQ(rows[1][0], orderOwner.left(200).toStdString());
}

TEST_F(ReportDataTest, ThePermitListingFollowsItsParameter) {
  const Lot l = simpleLot(1);
  sql(QString("update NORVA_PEC.GTA set NUMERO = 500 where ID_GTA = %1").arg(l.permit));
  permit({}, l.lot, heads(0).numbered(501));
  permit({}, l.lot, heads(0).numbered(502));
  EXPECT_EQ(table(run(kLine, kDay, 0), {"GTA"}), Table{{"500-502"}});
  EXPECT_EQ(table(run(kLine, kDay, 1), {"GTA"}), Table{{"500, 501, 502"}});

  // Before it is set the listing parameter is a null floating-point value.
  monitoring::TReportData fresh(lib.DBXConnection);
  data::Param& listing = fresh.Q_Relatorio.ParamByName("P_LISTAR_GTA_SERIE");
  EXPECT_EQ(listing.GetDataType(), data::DataType::Double);
  EXPECT_TRUE(listing.IsNull());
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
  const std::vector<Case> cases{
      {"the lot's rancher first", 3, 2, 1, "PECUARISTA DO LOTE"},
      {"an order without owner gives the buyer", {}, {}, 1, "COMPRADOR"},
      {"an order with owner gives the owner, not the buyer", {}, 2, 1, "DONO"},
      {"none of them", {}, {}, {}, kNull},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const qint64 o = order(cases[i].owner, cases[i].buyer);
    const qint64 l = lot(static_cast<int>(i) + 1, o, kUE, kDay, cases[i].lotRancher);
    const qint64 r = receipt(o);
    allocate(r, l, {'M', 1});
    animal(permit(r, l, heads(1)), "M");
  }
  const auto blocks = bySequence({"PECUARISTA"});
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(blocks.at(static_cast<int>(i) + 1), Table{{cases[i].expected}}) << cases[i].name;
}

TEST_F(ReportDataTest, ALotWhosePropertyHasNoCityLeavesTheReport) {
  sql("insert into NORVA_FIN.CEP (CEP, CODIGO_CIDADE) values ('78000000', 77)");  // no city 77
  struct Case {
    const char* name;
    QString cep;
    bool listed;
  };
  const std::vector<Case> cases{
      {"a resolvable postal code", "79000000", true},
      {"no postal code", QString(), false},
      {"a postal code the table does not hold", "99999999", false},
      {"a postal code of a missing city", "78000000", false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const qint64 farm = newId();
    property(farm, "Fazenda", cases[i].cep);
    const qint64 o = order();
    const qint64 l = lot(static_cast<int>(i) + 1, o);
    const qint64 r = receipt(o, "2024-05-09 21:30:00", farm);
    allocate(r, l, {'M', 1});
    animal(permit(r, l, heads(1)), "M");
  }
  const auto blocks = bySequence({"CIDADE"});
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(blocks.count(static_cast<int>(i) + 1), cases[i].listed ? 1u : 0u) << cases[i].name;
}

TEST_F(ReportDataTest, CompanyLineAndLocationTextsTreatMissingPartsAsEmpty) {
  struct Case {
    QString lineSif, linePlace, companyName, companySif, companyCity;
    std::string empresa, sif;
  };
  const std::vector<Case> cases{
      {"4127", "Nova Andradina", "Frigo A", "1234", "Dourados", "21 - Frigo A", "Serviço de Inspeção Federal - 4127 - Nova Andradina"},
      {"4127", QString(), "Frigo B", "1234", "Dourados", "22 - Frigo B", "Serviço de Inspeção Federal - 1234 - Dourados-MS"},
      {QString(), "Nova Andradina", "Frigo C", "1234", "Dourados", "23 - Frigo C", "Serviço de Inspeção Federal - 1234 - Nova Andradina"},
      {QString(), QString(), QString(), QString(), QString(), "24 - ", "Serviço de Inspeção Federal -  - -MS"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const int code = 21 + static_cast<int>(i), lineId = 210 + static_cast<int>(i);
    company(code, c.companyName, c.companySif, c.companyCity, "MS");
    line(lineId, code, "Linha " + QString::number(i), c.lineSif, c.linePlace);
    const qint64 o = order({}, 1, lineId, code);
    const qint64 l = lot(1, o);
    const qint64 r = receipt(o);
    allocate(r, l, {'M', 1});
    animal(permit(r, l, heads(1)), "M");
    const Table expected{{c.empresa, std::to_string(lineId) + " - Linha " + std::to_string(i), c.sif}};
    EXPECT_EQ(table(run(lineId), {"EMPRESA", "LINHA_PRODUCAO", "SIF"}), expected) << "line " << lineId;
  }
}

TEST_F(ReportDataTest, ReportColumnsComeInTheirOrderWithTheirTypes) {
  enum Kind : int { Text, Number, Date, Other };
  const std::vector<std::pair<QString, Kind>> expected{
      {"EMPRESA", Text},          {"CODIGO_EMPRESA", Number},  {"LINHA_PRODUCAO", Text},   {"P_DATA_ABATE", Date},
      {"SEQUENCIA_QUEBRA", Number}, {"SEQUENCIA", Text},        {"CURRAL", Text},           {"DATA_CHEGADA", Date},
      {"PECUARISTA", Text},       {"PROPRIEDADE", Text},       {"CIDADE", Text},           {"QUANTIDADE_BOI", Number},
      {"QUANTIDADE_VACA", Number}, {"QUANTIDADE_TOTAL", Number}, {"SIGLA", Text},          {"GTA", Text},
      {"QTDE_MOTIVO_NC", Text},   {"USUARIO", Text},           {"INDICE_SEQUENCIA", Number}, {"SIF", Text},
      {"PRIORIDADE", Number}};
  simpleLot(1);
  for (const QDate day : {kDay, kDay.addDays(1)}) {  // with rows and without
    data::ClientDataSet& cds = run(kLine, day);
    ASSERT_EQ(cds.FieldCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < cds.FieldCount(); ++i) {
      const data::Field& f = cds.Fields(i);
      EXPECT_EQ(f.FieldName(), expected[static_cast<size_t>(i)].first) << i;
      const data::DataType t = f.GetDataType();
      const Kind kind = data::isDateTimeType(t) ? Date : data::isNumericType(t) ? Number : data::isTextType(t) ? Text : Other;
      EXPECT_EQ(kind, expected[static_cast<size_t>(i)].second) << f.FieldName().toStdString() << " is " << data::dataTypeName(t).toStdString();
    }
  }
}

// --- scratch rows and destination legend -------------------------------------------

TEST_F(ReportDataTest, TheScratchKeyHoldsOneRowPerReportRowAndFeedsTheDestinationLegend) {
  const qint64 o = order();
  const qint64 l = lot(7, o);
  const qint64 r = receipt(o);
  allocate(r, l, {'M', 2});
  allocate(r, l, {'F', 1});
  const qint64 g = permit(r, l, heads(2, 1));
  animal(g, "M", 1, "FR", {"FR"});
  animal(g, "M");
  animal(g, "F");
  simpleLot(8, kUE, "MM");
  report->InsereClausula(4, "UE", 50);   // a previous run's row
  report->InsereClausula(5, "UE", 100);  // another key

  run();
  report->cds_Relatorio.Last();
  report->PreencheHabilitacoes();
  EXPECT_EQ(report->cds_Relatorio.RecNo(), 1) << "back on the first report row";

  data::Query q(&lib.DBXConnection);
  q.SetSQLText("select CHAVE, CARACTER, NUMERO from NORVA.CLAUSULA_IN order by CHAVE, CARACTER, NUMERO");
  q.Open();
  const Table scratch{{"4", "CHN", "1"}, {"4", "UE", "2"}, {"4", "UE", "2"}, {"5", "UE", "100"}};
  EXPECT_EQ(table(q, {"CHAVE", "CARACTER", "NUMERO"}), scratch);

  report->ReabreLegendaHabilitacoes();
  const Table legend{{"1", "UE", "UNIÃO EUROPEIA", "4"}, {"2", "CHN", "CHINA", "1"}};
  EXPECT_EQ(table(report->cdsLegendaHabilitacoes, {"PRIORIDADE", "SIGLA", "DESCRICAO", "QTDE"}), legend);
}

TEST_F(ReportDataTest, TheDestinationLegendSumsKey4PerDestinationRow) {
  destination(30, "MI", "MERCADO INTERNO A", 4, "R");
  destination(31, "MI", "MERCADO INTERNO B", 5, QString());  // classification does not matter here
  destination(32, "SP", "SEM PRIORIDADE", {}, "R");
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
  sanitaryReason(1, "FRATURA");
  sanitaryReason(2, "PNEUMONIA");
  sanitaryReason(3, "OUTRO");
  // A lot of the day's line with one receipt allocated in situation sit, and
  // a permit of that receipt and lot.
  auto permitOfDay = [this](QDate day, const Permit& p, const char* sit = "C") {
    const qint64 o = order();
    const qint64 l = lot(1, o, kUE, day);
    const qint64 r = receipt(o);
    allocate(r, l, Allocation('M', 1).in(sit));
    return permit(r, l, p);
  };
  auto sanitaryLot = [this](QDate day, const std::vector<int>& reasons, const std::vector<Opt>& registrations) {
    const qint64 l = lot(1, order(), kUE, day);
    for (int code : reasons)
      sql(QString("insert into NORVA_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_MOTIVO_ABATE_SANITARIO)"
                  " values (%1, %2, %3)").arg(newId()).arg(l).arg(code));
    for (const Opt& to : registrations)
      sql(QString("insert into NORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, PROCEDENCIA_CURRAL)"
                  " values (%1, %2, %3)").arg(newId()).arg(l).arg(num(to)));
  };

  struct Case {
    const char* name;
    std::function<void(QDate)> build;
    Table expected;  // MOTIVO, DESCRICAO, QTDE by MOTIVO then DESCRICAO
  };
  const std::vector<Case> cases{
      {"disqualified animals: one per anomaly entry the corral sees, whatever the corral status",
       [&](QDate day) {
         const qint64 g = permitOfDay(day, heads(3), "E");
         animal(g, "M", 1, "FR", {"FR", "FR"});
         animal(g, "M", 1, "CT", {"CT"});  // the corral does not see CT
         animal(g, "M", 0, QString(), {"FR"});  // not disqualified
       },
       {{"1", "FRATURA", "2"}}},
      {"an animal whose permit is disqualified for the animal's reason is left to the permit",
       [&](QDate day) {
         const qint64 g = permitOfDay(day, heads(3, 2).disqualifiedFor("GI"));
         permitHistory(g, {"GI"});
         animal(g, "M", 1, "GI", {"FR"});
         animal(g, "F", 1, "FR", {"FR"});
       },
       {{"1", "FRATURA", "1"}, {"4", "GTA IRREGULAR", "5"}}},
      {"a permit disqualified for a code no reason has hides none of its animals",
       [&](QDate day) {
         const qint64 g = permitOfDay(day, heads(1).disqualifiedFor("ZZ"));
         animal(g, "M", 1, "ZZ", {"FR"});
       },
       {{"1", "FRATURA", "1"}}},
      {"animals without a record count for SB only where the permit has some records",
       [&](QDate day) {
         const qint64 some = permitOfDay(day, heads(3, 2));
         for (int i = 0; i < 3; ++i) animal(some, "M");
         permitOfDay(day, heads(4));  // no records at all
         const qint64 full = permitOfDay(day, heads(2));
         animal(full, "M");
         animal(full, "M");
         const qint64 disqualified = permitOfDay(day, heads(3).disqualifiedFor("GI"));
         animal(disqualified, "M");
       },
       {{"3", "SEM BRINCO", "2"}}},
      {"a disqualified permit counts its heads once per reason of its history, seen or not",
       [&](QDate day) {
         const qint64 g = permitOfDay(day, heads(3, 1).disqualifiedFor("GI"));
         permitHistory(g, {"GI", "GI", "CT"});
       },
       {{"2", "CONTUSÃO", "4"}, {"4", "GTA IRREGULAR", "4"}}},
      {"a reason adding up to 0 is not listed",
       [&](QDate day) {
         const qint64 g = permitOfDay(day, heads({}, {}).disqualifiedFor("GI"));
         permitHistory(g, {"GI"});
       },
       {}},
      {"sanitary slaughter: each record with each registration to a classified destination",
       [&](QDate day) {
         sanitaryLot(day, {2, 3}, {Opt{}, Opt{kNC}});  // the lot's own UE counts, NC does not
         sanitaryLot(day, {2}, {Opt{}, Opt{kCHN}});
         sanitaryLot(day, {2}, {});  // no registration: no pairing
       },
       {{"2", "PNEUMONIA", "3"}, {"3", "OUTRO", "1"}}},
      {"codes merge only when code and description are equal",
       [&](QDate day) {
         const qint64 g = permitOfDay(day, heads(2));
         animal(g, "M", 1, "FR", {"FR"});  // FRATURA 1 and a shortfall of 1 for SB (code 3)
         sanitaryLot(day, {1, 3}, {Opt{}});
       },
       {{"1", "FRATURA", "2"}, {"3", "OUTRO", "1"}, {"3", "SEM BRINCO", "1"}}},
      {"another line or another day does not count",
       [&](QDate day) {
         line(11, 1, "Outra", "1234", "Campo Grande");
         const qint64 o = order({}, 1, 11);
         const qint64 l = lot(1, o, kUE, day);
         const qint64 r = receipt(o);
         allocate(r, l, {'M', 1});
         animal(permit(r, l, heads(1)), "M", 1, "FR", {"FR"});
         animal(permitOfDay(day.addDays(1), heads(1)), "M", 1, "FR", {"FR"});
       },
       {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const QDate day = kDay.addDays(10 * static_cast<int>(i));
    cases[i].build(day);
    Table rows = legend(day);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::stoi(a[0]) != std::stoi(b[0]) ? std::stoi(a[0]) < std::stoi(b[0]) : a[1] < b[1];
    });
    EXPECT_EQ(rows, cases[i].expected) << cases[i].name;
  }
}

TEST_F(ReportDataTest, TheDisqualificationLegendComesByReasonCode) {
  sanitaryReason(9, "PNEUMONIA");
  const qint64 o = order();
  const qint64 l = lot(1, o);
  const qint64 r = receipt(o);
  allocate(r, l, {'M', 1});
  const qint64 g = permit(r, l, heads(4));
  animal(g, "M", 1, "FR", {"FR"});
  sql(QString("insert into NORVA_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_MOTIVO_ABATE_SANITARIO)"
              " values (%1, %2, 9)").arg(newId()).arg(l));
  sql(QString("insert into NORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE) values (%1, %2)").arg(newId()).arg(l));
  const Table expected{{"1", "FRATURA", "1"}, {"3", "SEM BRINCO", "3"}, {"9", "PNEUMONIA", "1"}};
  EXPECT_EQ(legend(), expected);

  report->ReabreLegendas(kLine, data::DateTimeConv::encode(kDay.addDays(1)));
  EXPECT_TRUE(report->cdsLegenda.IsEmpty()) << "the summary's reopen binds the new date";
  EXPECT_TRUE(report->cdsLegendaHabilitacoes.Active());
}

// --- settings and lines ------------------------------------------------------------

TEST_F(ReportDataTest, TheEmissionDateIsPrintedOnlyForTheSetting1) {
  struct Case {
    int company;
    QString setting;  // null: no settings row
    bool expected;
  };
  const std::vector<Case> cases{{1, "1", true}, {2, "0", false}, {3, "2", false}, {4, "null", false}, {5, QString(), false}};
  for (const Case& c : cases)
    if (!c.setting.isNull())
      sql(QString("insert into NORVA_PEC.PARAMETROS (CODIGO_EMPRESA, DATA_EMISSAO_RELATORIO) values (%1, %2)").arg(c.company).arg(c.setting));
  for (const Case& c : cases) EXPECT_EQ(report->LerImprimiDataEmissao(c.company), c.expected) << "company " << c.company;
}

TEST_F(ReportDataTest, LinesOfTheCurrentCompanyComeFirstAmongTheActiveSlaughterLinesAllowed) {
  company(2, "Frigorífico Dois", "2222", "Cuiabá", "MT");
  company(3, "Frigorífico Três", "3333", "Belém", "PA");
  sql("insert into NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) values ('OPERADOR', 2)");
  line(11, 1, "Abate Bubalinos", "1234", QString());
  line(12, 1, "Abate Antigo", "1234", QString(), 0);
  line(13, 1, "Desossa", "1234", QString(), 1, "D");
  line(20, 2, "Abate Norte", "2222", QString());
  line(21, 2, "Abate Centro", "2222", QString());
  line(30, 3, "Abate Sul", "3333", QString());  // a company the user may not use

  report->AbreLinhasProducao();
  const Table expected{{"10", "1", "Abate Bovinos", "1"},
                       {"11", "1", "Abate Bubalinos", "1"},
                       {"21", "2", "Abate Centro", "2"},
                       {"20", "2", "Abate Norte", "2"}};
  EXPECT_EQ(table(report->cds_LinhaProducao, {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "campo_ordem"}), expected);

  lib.SetEmpresa(2);
  report->AbreLinhasProducao();
  EXPECT_EQ(report->cds_LinhaProducao.FieldByName("DESCRICAO").AsString(), "Abate Centro")
      << "after opening, the first line of the new current company is the current row";
}

}  // namespace
