// The host database's stored functions and session routines give the same
// results on every engine: one table of calls and expected values, run on a
// fresh SQLite file and on the private PostgreSQL server's database, each
// built by HostSchema::CreateDatabase and called through the Oracle dialect
// as the report calls them.

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/PgTestServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace r01;
namespace rt = r01::testing;

namespace {

// A result: nullopt for NULL.
using Result = std::optional<std::string>;
const Result kNull = std::nullopt;

struct Case {
  std::string call;  // Oracle SQL expression
  Result expected;
};

class HostFunctionsOnEveryEngine : public ::testing::TestWithParam<rt::Engine> {
 protected:
  void SetUp() override {
    R01_REQUIRE_ENGINE_DATABASE(db_, GetParam());
    conn_ = db_->Connect();
  }

  // Inserts one row per value list into table (with its column list).
  void insert(const char* table, const std::vector<std::string>& rows) {
    for (const std::string& values : rows)
      conn_->ExecSQL(
          QStringLiteral("insert into %1 values (%2)").arg(QString::fromUtf8(table), QString::fromStdString(values)));
  }

  // The value of "select <call> from dual"; a parameter :id is bound as the
  // floating-point 1, as the module binds ids.
  Result value(const std::string& call) {
    data::Query q(conn_.get());
    q.SetSQLText(QString::fromStdString("select " + call + " from dual"));
    if (data::Param* p = q.FindParam("id")) p->SetAsFloat(1);
    q.Open();
    if (q.Fields(0).IsNull()) return kNull;
    return q.Fields(0).AsString().toStdString();
  }

  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(value(c.call), c.expected) << c.call;
  }

  std::unique_ptr<rt::EngineDatabase> db_;
  std::unique_ptr<data::Connection> conn_;
};

TEST_P(HostFunctionsOnEveryEngine, PermitsOfLotFoldRunsPerSeriesAndFilterByOrder) {
  insert("NORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO)", {"100, 10", "200, 20"});
  // Out of order on purpose; receipt 999 does not exist.
  insert("NORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, ID_LOTE_ABATE, SERIE, NUMERO)",
         {"10, 100, 1, 'B', 103", "1, 100, 1, null, 12345", "4, 100, 1, null, 12348", "7, 100, 1, 'A', 100",
          "3, 200, 1, null, 12347", "2, 100, 1, null, 12346", "6, 100, 1, null, 12346", "9, 100, 1, 'A', 102",
          "8, 999, 1, 'A', 101", "5, null, 1, null, 12350", "11, 100, 1, '', 12351", "12, 100, 1, 'A', null",
          "13, 100, 9, null, 12349", "14, 100, 2, 'C', null"});
  const std::string all = "12345, 12346, 12347, 12348, 12350, 12351, A 100, A 101, A 102, B 103";
  check({
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 1, 0)", "12345-12348, 12350-12351, A 100-102, B 103"},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 1, 1)", all},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 1, 2)", all},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 1, null)", all},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(10, 1, 0)", "12345-12346, 12348, 12350-12351, A 100-102, B 103"},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(10.0, :id, 0.0)",
       "12345-12346, 12348, 12350-12351, A 100-102, B 103"},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(20, 1, 1)", "12347, 12350, A 101"},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 2, 0)", kNull},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 3, 1)", kNull},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(10, null, 0)", kNull},
  });
}

TEST_P(HostFunctionsOnEveryEngine, CorralsWholeNumbersByValueThenOthers) {
  insert(
      "NORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, SITUACAO, CURRAL)",
      {"1, 1, 'A', '12'", "2, 1, 'F', 'B1'", "3, 1, 'A', '3'", "4, 1, 'F', '3'", "5, 1, 'A', null", "6, 1, 'A', 'A2'",
       "7, 1, null, '10'", "8, 1, 'A', ''", "9, 1, 'A', '007'", "10, 2, 'A', null", "11, 3, 'A', '5'"});
  const char* lot1 = "3, 007, 10, 12, A2, B1";
  check({
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(1)", lot1},
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(1.0)", lot1},
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS('1')", lot1},
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(:id)", lot1},
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(2)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(99)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(null)", kNull},
  });
}

TEST_P(HostFunctionsOnEveryEngine, RancherOfLotAndOwnerOfOrder) {
  const std::string longName = "JOÃO DA SILVA " + std::string(240, 'X');  // beyond the report's 200
  insert("NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME)", {"1, '" + longName + "'", "2, 'MARIA'"});
  insert("NORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PROPRIETARIO)",
         {"10, 2", "20, null", "30, 77"});
  insert("NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PECUARISTA)",
         {"1, 10, 1", "2, 10, null", "3, 10, 77"});
  check({
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(1)", longName},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(2)", kNull},  // not the order's owner
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(3)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(99)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(null)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(10)", "MARIA"},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(10.0)", "MARIA"},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(20)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(30)", kNull},
      {"NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(null)", kNull},
  });
}

TEST_P(HostFunctionsOnEveryEngine, NonConformitiesCountVisibleEntriesAndDisqualifiedHeads) {
  insert("NORVA_PEC.MOTIVO_DESCLASSIFICACAO (CODIGO, DESCRICAO, SIGLA, VISIB_CURRAL)",
         {"2, 'CONTUSÃO', 'CT', 1", "1, 'FRATURA', 'FR', 1", "3, 'MIÍASE', 'MI', 0"});
  insert("NORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO)", {"100, 10", "200, 20"});
  insert(
      "NORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, ID_LOTE_ABATE, DESCLASSIFICADO, MOTIVO_DESCLASSIFICACAO, "
      "FAIXA1_M, FAIXA2_F, FAIXA5_F)",
      {"1, 100, 1, 0, null, 10, null, null", "2, 200, 1, 0, null, 10, null, null",
       "3, 100, 1, 1, 'CT', 2, 3, null",  // 5 heads
       "4, 100, 1, 0, 'FR', 4, null, null", "5, 100, 2, 0, null, 1, null, null",
       "6, 100, 4, 1, 'MI', 1, null, 1",  // 2 heads
       "7, 100, 4, 0, null, 1, null, null"});
  insert("NORVA_PEC.DIA (ID_DIA, ID_GTA)", {"1, 1", "2, 1", "3, 2", "4, 5", "5, 7"});
  insert("NORVA_PEC.HISTORICO_ANOMALIA_DIA (ID_HISTORICO_ANOMALIA_DIA, ID_DIA, MOTIVO_DESCLASSIFICACAO)",
         {"1, 1, 'CT'", "2, 1, 'CT'", "3, 1, 'MI'", "4, 2, 'FR'", "5, 3, 'CT'", "6, 4, 'FR'", "7, 5, 'MI'"});
  check({
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, 1, 0, null)", "1 - FRATURA; 8 - CONTUSÃO"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, :id, 0, 5)", "1 - FRATURA; 8 - CONTUSÃO"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(10, 1, 0, null)", "1 - FRATURA; 7 - CONTUSÃO"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(20, 1, 0, null)", "1 - CONTUSÃO"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, 2, 0, null)", "1 - FRATURA"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, 4, 0, null)", "2 - MIÍASE"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, 3, 0, null)", kNull},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(null, null, 0, null)", kNull},
  });
}

// A report statement asks for the texts of every lot of a line and date;
// an engine may read them for all those lots at once and keep them for the
// statement. Whatever it keeps, each call answers as the calls above do:
// for lots of several lines and dates in one statement, for an order other
// than the lot's, for texts an engine cannot keep as they are, and after
// every change another session or this one makes between statements.
TEST_P(HostFunctionsOnEveryEngine, LotTextsAreTheSameForEveryLotOfAStatementAndFollowChanges) {
  insert("NORVA_PEC.MOTIVO_DESCLASSIFICACAO (CODIGO, DESCRICAO, SIGLA, VISIB_CURRAL)",
         {"1, 'CONTUSÃO', 'CT', 1", "2, 'FRATURA', 'FR', 1"});
  insert("NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME)", {"1, 'JOSÉ'", "2, 'MA\x1fRIA'"});
  insert("NORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO)", {"10, 101", "20, 101", "30, 201"});
  insert("NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, ID_ORDEM_COMPRA_GADO, ID_ENTIDADE_PECUARISTA)",
         {"1, to_date('15/03/2024', 'dd/mm/yyyy'), 10, 1", "2, to_date('15/03/2024', 'dd/mm/yyyy'), 20, 2",
          "3, to_date('15/03/2024', 'dd/mm/yyyy'), 30, null", "4, to_date('16/03/2024', 'dd/mm/yyyy'), 10, null",
          "5, to_date('15/03/2024', 'dd/mm/yyyy'), null, 1"});
  insert("NORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO)", {"100, 10", "200, 20", "300, 99"});
  // Permit 3 is another order's; 4 has no receipt; 6 is disqualified, 3 heads.
  insert(
      "NORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, ID_LOTE_ABATE, SERIE, NUMERO, DESCLASSIFICADO, "
      "MOTIVO_DESCLASSIFICACAO, FAIXA1_M)",
      {"1, 100, 1, 'A', 100, 0, null, null", "2, 100, 1, 'A', 101, 0, null, null", "3, 300, 1, 'A', 102, 0, null, null",
       "4, null, 1, null, 500, 0, null, null", "5, 100, 1, 'B', 7, 0, null, null", "6, 100, 1, null, null, 1, 'CT', 3",
       "7, 200, 2, null, 9, 0, null, null"});
  insert("NORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, CURRAL)",
         {"1, 1, '12'", "2, 1, '3'", "3, 1, 'A2'", "4, 2, '5'", "5, 4, '8'", "6, 5, '1'"});
  insert("NORVA_PEC.DIA (ID_DIA, ID_GTA)", {"1, 1", "2, 1", "3, 3"});
  insert("NORVA_PEC.HISTORICO_ANOMALIA_DIA (ID_HISTORICO_ANOMALIA_DIA, ID_DIA, MOTIVO_DESCLASSIFICACAO)",
         {"1, 1, 'FR'", "2, 2, 'FR'", "3, 3, 'CT'"});

  // Per lot: permits folded, listed, listed for any order; corrals;
  // non-conformities; rancher.
  auto texts = [this] {
    data::Query q(conn_.get());
    q.SetSQLText(
        QStringLiteral("select L.ID_LOTE_ABATE,"
                       " NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, 0),"
                       " NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, 1),"
                       " NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, L.ID_LOTE_ABATE, 1),"
                       " NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE),"
                       " NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, 0, null),"
                       " NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE)"
                       " from NORVA_PEC.LOTE_ABATE L order by L.ID_LOTE_ABATE"));
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i)
        out += (q.Fields(i).IsNull() ? std::string("-") : q.Fields(i).AsString().toStdString()) + "|";
      out += "\n";
    }
    return out;
  };
  const std::string before =
      "1|500, A 100-101, B 7|500, A 100, A 101, B 7|500, A 100, A 101, A 102, B 7|3, 12, A2|3 - CONTUSÃO; 2 - FRATURA|JOSÉ|\n"
      "2|9|9|9|5|-|MA\x1fRIA|\n"
      "3|-|-|-|-|-|-|\n"
      "4|-|-|-|8|-|-|\n"
      "5|-|-|-|1|-|JOSÉ|\n";
  EXPECT_EQ(texts(), before);
  EXPECT_EQ(texts(), before) << "asked again";

  const auto other = db_->Connect();
  other->ExecSQL(
      QStringLiteral("insert into NORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, CURRAL) "
                     "values (7, 1, '4')"));
  other->ExecSQL(QStringLiteral("update NORVA_VEN.ENTIDADE set NOME = 'JOSÉ P' where ID_ENTIDADE = 1"));
  const std::string changed =
      "1|500, A 100-101, B 7|500, A 100, A 101, B 7|500, A 100, A 101, A 102, B 7|3, 4, 12, A2|3 - CONTUSÃO; 2 - "
      "FRATURA|JOSÉ P|\n"
      "2|9|9|9|5|-|MA\x1fRIA|\n"
      "3|-|-|-|-|-|-|\n"
      "4|-|-|-|8|-|-|\n"
      "5|-|-|-|1|-|JOSÉ P|\n";
  EXPECT_EQ(texts(), changed) << "another session's corral and rancher";

  conn_->StartTransaction();
  conn_->ExecSQL(
      QStringLiteral("insert into NORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, ID_LOTE_ABATE, NUMERO) "
                     "values (8, 100, 1, 501)"));
  conn_->ExecSQL(
      QStringLiteral("insert into NORVA_PEC.HISTORICO_ANOMALIA_DIA "
                     "(ID_HISTORICO_ANOMALIA_DIA, ID_DIA, MOTIVO_DESCLASSIFICACAO) values (4, 1, 'CT')"));
  std::string inTransaction = changed;
  for (const auto& [from, to] :
       std::vector<std::pair<std::string, std::string>>{{"500, A 100-101", "500-501, A 100-101"},
                                                        {"500, A 100, A 101, B", "500, 501, A 100, A 101, B"},
                                                        {"500, A 100, A 101, A", "500, 501, A 100, A 101, A"},
                                                        {"3 - CONTUSÃO", "4 - CONTUSÃO"}})
    inTransaction.replace(inTransaction.find(from), from.size(), to);
  EXPECT_EQ(texts(), inTransaction) << "this session's permit and anomaly, in its transaction";
  conn_->Rollback();
  EXPECT_EQ(texts(), changed) << "rolled back";

  conn_->ExecSQL(QStringLiteral("SET ROLE NONE"));
  EXPECT_THROW(texts(), data::DataError) << "the role dropped since the last statement";
}

TEST_P(HostFunctionsOnEveryEngine, NextDestinationFollowsDisqualification) {
  insert("NORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, ID_DESTINO_DESCLASSIFICADO)",
         {"1, 3", "2, null", "3, null", "4, 5", "5, null"});
  insert("NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_DESTINO_ABATE)", {"1, 1", "2, 1", "3, 2", "4, null"});
  // Lot 1's first registration with a destination is 11, entered after 12.
  insert("NORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, PROCEDENCIA_CURRAL)",
         {"12, 1, 2", "10, 1, null", "11, 1, 4", "20, 99, 1"});
  insert("NORVA_PEC.GTA (ID_GTA, DESCLASSIFICADO)", {"1, 0", "2, 1"});
  insert("NORVA_PEC.DIA (ID_DIA, ID_GTA, DESCLASSIFICADO)", {"1, 1, 0", "2, 1, 1", "0, 1, 1"});
  const char* f = "NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA";
  auto call = [f](const char* args) { return std::string(f) + "(" + args + ")"; };
  check({
      {call("1, 1, 1"), "4"},  // from the registration
      {call("1, 2, 1"), "5"},  // animal disqualified
      {call("2, 1, 1"), "5"},  // permit disqualified
      {call("2.0, 1.0, :id"), "5"},
      {call("1, 0, 2"), "1"},  // from the lot; animal 0 is no animal
      {call("1, 2, 2"), "3"},
      {call("2, 0, 2"), "3"},
      {call("1, 1, 3"), "2"},
      {call("2, 0, 3"), kNull},   // the destination names no disqualified one
      {call("1, 1, 4"), kNull},   // no destination
      {call("1, 1, 99"), kNull},  // unknown lot, though registered
      {call("null, 1, 1"), kNull},
  });
}

// The report calls the destination function once per animal record in one
// statement; whatever an engine keeps between those calls must follow the
// records of every permit, and every change made before the next statement,
// by this session or another, and a role dropped since.
TEST_P(HostFunctionsOnEveryEngine, NextDestinationPerAnimalFollowsEveryChangeBetweenStatements) {
  insert("NORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, ID_DESTINO_DESCLASSIFICADO)", {"1, 3", "3, null"});
  insert("NORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_DESTINO_ABATE)", {"1, 1"});
  insert("NORVA_PEC.GTA (ID_GTA, DESCLASSIFICADO)", {"1, 0", "2, 0"});
  // Record 4 is another permit's: asked about with permit 1, it is still judged by itself.
  insert("NORVA_PEC.DIA (ID_DIA, ID_GTA, DESCLASSIFICADO)", {"1, 1, 0", "2, 1, 1", "3, 1, 0", "4, 2, 1"});
  // Permit 1's records only, or every record: a record of another permit
  // makes an engine read again, so only the first shows what it kept.
  auto destinations = [this](bool permit1Only = false) {
    data::Query q(conn_.get());
    q.SetSQLText(
        QStringLiteral(
            "select D.ID_DIA, NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(1, D.ID_DIA, 1) "
            "DESTINO from NORVA_PEC.DIA D %1 order by D.ID_DIA")
            .arg(permit1Only ? QStringLiteral("where D.ID_GTA = 1") : QString()));
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next())
      out += q.Fields(0).AsString().toStdString() + ">" +
             (q.Fields(1).IsNull() ? std::string("null") : q.Fields(1).AsString().toStdString()) + " ";
    return out;
  };
  EXPECT_EQ(destinations(), "1>1 2>3 3>1 4>3 ");

  // Inside one transaction the other sessions' view does not move: only the
  // session's own change tells.
  conn_->StartTransaction();
  EXPECT_EQ(destinations(true), "1>1 2>3 3>1 ");
  conn_->ExecSQL(QStringLiteral("update NORVA_PEC.DIA set DESCLASSIFICADO = 1 where ID_DIA = 3"));
  EXPECT_EQ(destinations(true), "1>1 2>3 3>3 ") << "this session's change, in its transaction";
  conn_->Rollback();
  EXPECT_EQ(destinations(), "1>1 2>3 3>1 4>3 ") << "rolled back";
  conn_->ExecSQL(QStringLiteral("update NORVA_PEC.DIA set DESCLASSIFICADO = 1 where ID_DIA = 3"));
  EXPECT_EQ(destinations(), "1>1 2>3 3>3 4>3 ") << "this session's change";

  const auto other = db_->Connect();
  other->ExecSQL(QStringLiteral("update NORVA_PEC.DIA set DESCLASSIFICADO = 0 where ID_DIA = 2"));
  EXPECT_EQ(destinations(), "1>1 2>1 3>3 4>3 ") << "another session's record";
  other->ExecSQL(QStringLiteral("update NORVA_PEC.GTA set DESCLASSIFICADO = 1 where ID_GTA = 1"));
  EXPECT_EQ(destinations(), "1>3 2>3 3>3 4>3 ") << "another session's permit";
  other->ExecSQL(QStringLiteral("update NORVA_PEC.LOTE_ABATE set ID_DESTINO_ABATE = 3 where ID_LOTE_ABATE = 1"));
  EXPECT_EQ(destinations(), "1>null 2>null 3>null 4>null ") << "another session's lot";

  conn_->ExecSQL(QStringLiteral("SET ROLE NONE"));
  EXPECT_THROW(destinations(), data::DataError) << "the role dropped since the last statement";
}

TEST_P(HostFunctionsOnEveryEngine, ArgumentErrorsNameTheFunction) {
  const struct {
    const char* call;
    const char* detail;
  } cases[] = {
      {"NORVA_PEC.PKG_LOTE_ABATE.CURRAIS('x')", "NORVA_PEC.PKG_LOTE_ABATE.CURRAIS: the lot 'x' is not a number"},
      {"NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(null, 1.5, 0)",
       "NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE: the lot 1.5 is not a whole number"},
      {"NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(2.5, 1, 0, null)",
       "NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE: the order 2.5 is not a whole number"},
      {"NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(1, 0.5, 1)",
       "NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA: the animal 0.5 is not a whole number"},
  };
  for (const auto& c : cases) {
    try {
      value(c.call);
      ADD_FAILURE() << c.call << " did not fail";
    } catch (const data::StatementError& e) {
      EXPECT_EQ(e.driverMessage().toStdString(), c.detail);
    }
  }
}

// The session's company starts at 0 in every new session; the permission
// follows the session's user (upper-case) and USUARIO_EMPRESA.
TEST_P(HostFunctionsOnEveryEngine, SessionCompanyAndPermission) {
  const QString user = QStringLiteral("'%1', ").arg(db_->SessionUser());
  insert("NORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA)",
         {(user + "1").toStdString(), (user + "3").toStdString(), "'OUTRO', 2"});
  check({{"NORVA.PKG_NORVA.GET_EMPRESA", "0"}});
  conn_->ExecSQL("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(3); END;");
  data::Query set(conn_.get());
  set.SetSQLText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
  set.ParamByName("empresa").SetAsFloat(2);
  set.ExecSQL();
  conn_->ExecSQL("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
  check({
      {"NORVA.PKG_NORVA.GET_EMPRESA", "2"},
      {"NORVA.PERMISSAO_EMPRESA(1)", "1"},
      {"NORVA.PERMISSAO_EMPRESA(3.0)", "1"},
      {"NORVA.PERMISSAO_EMPRESA(2)", "0"},
      {"NORVA.PERMISSAO_EMPRESA(null)", "0"},
  });
  auto other = db_->Connect();
  data::Query q(other.get());
  q.SetSQLText("select NORVA.PKG_NORVA.GET_EMPRESA from dual");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, HostFunctionsOnEveryEngine, ::testing::Values(rt::Engine::Sqlite, rt::Engine::Pg),
                         [](const ::testing::TestParamInfo<rt::Engine>& info) {
                           return rt::EngineDatabase::Name(info.param);
                         });

}  // namespace
