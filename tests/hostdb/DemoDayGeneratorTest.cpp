/*
 * Checks the demo database the generator writes for one slaughter date, largely by counting rows
 * in SQL. Day builds a schema in a new file, generates into it and keeps the connection and the
 * generator's summary; scalar answers a count and digest boils the content down to one hash. The
 * DemoDayGeneratorDay tests share a single generated day and so may only read it: some of their
 * queries count violations and must give 0, others count cases that have to occur. The plain
 * DemoDayGenerator tests build databases of their own to compare seeds, sizes, progress calls and
 * refused options.
 */
#include "hostdb/DemoDayGenerator.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSchema.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DateTime.h"
#include "platform/data/Query.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace r01;
using hostdb::DemoDayGenerator;

namespace {

// Fixed, not today's date: the stored digests below hold for this day, and scalar derives the
// dates it binds from it.
const QDate kDay(2024, 5, 20);
const QString kPassword = QStringLiteral("SENHA-DE-TESTE");

// A host database file holding one generated day, open with the role enabled.
struct Day {
  // The order matters: the profiles are installed and the parameters set before CreateDatabase
  // uses the connection, and the schema must stand before Generate fills it. The connection takes
  // its user from the same options as the generated rows.
  explicit Day(const QString& path, const DemoDayGenerator::Options& options,
               const DemoDayGenerator::Progress& progress = {}) {
    hostdb::HostDatabase::InstallProfiles();
    conn.SetParam("Database", path);
    conn.SetParam("OpenMode", "Create");
    conn.SetParam("User_Name", options.userName);
    hostdb::HostSchema::CreateDatabase(conn, kPassword);
    summary = DemoDayGenerator::Generate(conn, options, progress);
  }

  // The first column of the first row of sql; :DIA binds the slaughter
  // date, :VESPERA the day before and :SEGUINTE the day after.
  qint64 scalar(const QString& sql) {
    data::Query q(&conn);
    q.SetSQLText(sql);
    // With kDay at 20 May 2024, VESPERA binds 19 May and SEGUINTE 21 May.
    const std::pair<const char*, int> days[] = {{"DIA", 0}, {"VESPERA", -1}, {"SEGUINTE", 1}};
    // FindParam gives null for a name the SQL does not use, so a query may name all, some or none
    // of the three.
    for (const auto& [name, offset] : days)
      if (data::Param* p = q.FindParam(QString::fromLatin1(name)))
        p->SetAsDateTime(data::DateTimeConv::encode(kDay.addDays(offset)));
    q.Open();
    return q.Fields(0).AsInteger();
  }

  // Every schema table's rows as sorted text lines, hashed table by table
  // (DUAL, which the schema fills itself, left out).
  QByteArray digest() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Table names come from the schema's own statements, so a table added there is covered without
    // a change here. MultilineOption lets ^ match at the start of each line, for a statement whose
    // first line is something else.
    static const QRegularExpression kTable(QStringLiteral("^\\s*CREATE TABLE (\\S+)"),
                                           QRegularExpression::MultilineOption);
    for (const QString& statement : hostdb::HostSchema::Statements()) {
      const QRegularExpressionMatch m = kTable.match(statement);
      if (!m.hasMatch() || m.captured(1) == u"DUAL") continue;
      data::Query q(&conn);
      q.SetSQLText(QStringLiteral("SELECT * FROM %1").arg(m.captured(1)));
      q.Open();
      QStringList rows;
      for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        for (int c = 0; c < q.FieldCount(); ++c) {
          const data::Value& v = q.Fields(c).AsValue();
          // The kind goes in front of the text so that values which read alike stay apart, such as
          // a number 1 and a text "1".
          cells << QString::number(static_cast<int>(v.kind())) + u':' + v.toText();
        }
        rows << cells.join(u'|');
      }
      // A SELECT without ORDER BY promises no order, so the rows are sorted before they are
      // hashed.
      rows.sort();
      // The name goes in even when the table is empty, so adding, renaming or reordering tables
      // changes the digest just as a changed row does.
      hash.addData(m.captured(1).toUtf8());
      hash.addData(rows.join(u'\n').toUtf8());
    }
    return hash.result();
  }

  data::Connection conn;
  DemoDayGenerator::Summary summary;
};

// The user name keeps its default; a test that needs another value changes the returned copy.
DemoDayGenerator::Options options(std::uint64_t seed, int animals) {
  DemoDayGenerator::Options o;
  o.seed = seed;
  o.animals = animals;
  o.date = kDay;
  return o;
}

// One 200-head day shared by the checks that only read.
class DemoDayGeneratorDay : public ::testing::Test {
 protected:
  // Runs once for the suite, so its tests look at the same day, seed 11. A test that wrote to it
  // would change what later ones count.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<QTemporaryDir>();
    day_ = std::make_unique<Day>(dir_->filePath("day.db"), options(11, 200));
  }
  static void TearDownTestSuite() {
    // The Day goes first, which closes its connection before the directory holding the database
    // file is removed.
    day_.reset();
    dir_.reset();
  }
  static std::unique_ptr<QTemporaryDir> dir_;
  // Static because each test gets a fixture object of its own; null before SetUpTestSuite and
  // after TearDownTestSuite.
  static std::unique_ptr<Day> day_;
};
std::unique_ptr<QTemporaryDir> DemoDayGeneratorDay::dir_;
std::unique_ptr<Day> DemoDayGeneratorDay::day_;

// One entry in a table of queries; what is the text a failure prints. Whether the count must be 0
// or above 0 is up to the test that loops over the table.
struct Check {
  const char* what;
  const char* sql;  // a count
};

// An allocation's head, and the same summed per sex of the item's kind.
#define HEAD(c) "(" c ".QUANTIDADE + " c ".QUANTIDADE_REJEITADO + " c ".QUANTIDADE_EMERGENCIA + " c ".QUANTIDADE_MORTO)"
// Sums a permit's five bands for one sex. Both macros rely on adjacent string literals joining, so
// their arguments must be literals too: BANDS("G", "M") begins "(G.FAIXA1_M + G.FAIXA2_M". The
// parentheses keep the sum whole inside a larger expression.
#define BANDS(g, s) \
  "(" g ".FAIXA1_" s " + " g ".FAIXA2_" s " + " g ".FAIXA3_" s " + " g ".FAIXA4_" s " + " g ".FAIXA5_" s ")"

TEST_F(DemoDayGeneratorDay, EveryForeignIdPointsToARowButTheOneDanglingPostalCode) {
  // Each id in child.column should be found in parent.key; dangling is the exact number of child
  // rows whose id is not.
  struct Reference {
    const char* child;
    const char* column;
    const char* parent;
    const char* key;
    int dangling;
  };
  // DESTINO_ABATE refers to itself, which the aliases C and P in the query below keep apart. For
  // PROPRIEDADE_RURAL.CEP exactly one row must dangle, so losing that case fails just as a second
  // one would.
  const Reference references[] = {
      {"NORVA_PCP.LINHA_PRODUCAO", "CODIGO_EMPRESA", "NORVA_FIS.EMPRESA", "CODIGO_EMPRESA", 0},
      {"NORVA.USUARIO_EMPRESA", "CODIGO_EMPRESA", "NORVA_FIS.EMPRESA", "CODIGO_EMPRESA", 0},
      {"NORVA_PEC.PARAMETROS", "CODIGO_EMPRESA", "NORVA_FIS.EMPRESA", "CODIGO_EMPRESA", 0},
      {"NORVA_FIN.CEP", "CODIGO_CIDADE", "NORVA_FIN.CIDADE", "ID_CIDADE", 0},
      {"NORVA_PEC.PROPRIEDADE_RURAL", "CEP", "NORVA_FIN.CEP", "CEP", 1},
      {"NORVA_PEC.DESTINO_ABATE", "ID_DESTINO_DESCLASSIFICADO", "NORVA_PEC.DESTINO_ABATE", "ID_DESTINO_ABATE", 0},
      {"NORVA_PEC.ORDEM_COMPRA_GADO", "ID_LINHA_PRODUCAO", "NORVA_PCP.LINHA_PRODUCAO", "ID_LINHA_PRODUCAO", 0},
      {"NORVA_PEC.ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "NORVA_FIS.EMPRESA", "CODIGO_EMPRESA", 0},
      {"NORVA_PEC.ORDEM_COMPRA_GADO", "ID_ENTIDADE_ACESSOR", "NORVA_VEN.ENTIDADE", "ID_ENTIDADE", 0},
      {"NORVA_PEC.ORDEM_COMPRA_GADO", "ID_ENTIDADE_PROPRIETARIO", "NORVA_VEN.ENTIDADE", "ID_ENTIDADE", 0},
      {"NORVA_PEC.ORDEM_COMPRA_GADO", "ID_PROPRIEDADE_RURAL", "NORVA_PEC.PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL", 0},
      {"NORVA_PEC.RECEBIMENTO_GADO", "ID_ORDEM_COMPRA_GADO", "NORVA_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", 0},
      {"NORVA_PEC.RECEBIMENTO_GADO", "ID_PROPRIEDADE_RURAL", "NORVA_PEC.PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL", 0},
      {"NORVA_PEC.ITEM_RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO", "NORVA_PEC.RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO",
       0},
      {"NORVA_PEC.ITEM_RECEBIMENTO_GADO", "ID_ESPECIE_GADO", "NORVA_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO", 0},
      {"NORVA_PEC.LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "NORVA_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", 0},
      {"NORVA_PEC.LOTE_ABATE", "ID_DESTINO_ABATE", "NORVA_PEC.DESTINO_ABATE", "ID_DESTINO_ABATE", 0},
      {"NORVA_PEC.LOTE_ABATE", "ID_ENTIDADE_PECUARISTA", "NORVA_VEN.ENTIDADE", "ID_ENTIDADE", 0},
      {"NORVA_PEC.LOTE_ABATE_CURRAL", "ID_LOTE_ABATE", "NORVA_PEC.LOTE_ABATE", "ID_LOTE_ABATE", 0},
      {"NORVA_PEC.LOTE_ABATE_CURRAL", "ID_ITEM_RECEBIMENTO_GADO", "NORVA_PEC.ITEM_RECEBIMENTO_GADO",
       "ID_ITEM_RECEBIMENTO_GADO", 0},
      {"NORVA_PEC.GTA", "ID_RECEBIMENTO_GADO", "NORVA_PEC.RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO", 0},
      {"NORVA_PEC.GTA", "ID_LOTE_ABATE", "NORVA_PEC.LOTE_ABATE", "ID_LOTE_ABATE", 0},
      {"NORVA_PEC.GTA", "MOTIVO_DESCLASSIFICACAO", "NORVA_PEC.MOTIVO_DESCLASSIFICACAO", "SIGLA", 0},
      {"NORVA_PEC.DIA", "ID_GTA", "NORVA_PEC.GTA", "ID_GTA", 0},
      {"NORVA_PEC.DIA", "MOTIVO_DESCLASSIFICACAO", "NORVA_PEC.MOTIVO_DESCLASSIFICACAO", "SIGLA", 0},
      {"NORVA_PEC.HISTORICO_ANOMALIA_DIA", "ID_DIA", "NORVA_PEC.DIA", "ID_DIA", 0},
      {"NORVA_PEC.HISTORICO_ANOMALIA_DIA", "MOTIVO_DESCLASSIFICACAO", "NORVA_PEC.MOTIVO_DESCLASSIFICACAO", "SIGLA", 0},
      {"NORVA_PEC.HISTORICO_ANOMALIA_GTA", "ID_GTA", "NORVA_PEC.GTA", "ID_GTA", 0},
      {"NORVA_PEC.HISTORICO_ANOMALIA_GTA", "MOTIVO_DESCLASSIFICACAO", "NORVA_PEC.MOTIVO_DESCLASSIFICACAO", "SIGLA", 0},
      {"NORVA_PEC.ABATE_SANITARIO", "ID_LOTE_ABATE", "NORVA_PEC.LOTE_ABATE", "ID_LOTE_ABATE", 0},
      {"NORVA_PEC.ABATE_SANITARIO", "ID_MOTIVO_ABATE_SANITARIO", "NORVA_PEC.MOTIVO_ABATE_SANITARIO",
       "ID_MOTIVO_ABATE_SANITARIO", 0},
      {"NORVA_PEC.REGISTRO_ABATE", "ID_LOTE_ABATE", "NORVA_PEC.LOTE_ABATE", "ID_LOTE_ABATE", 0},
      {"NORVA_PEC.REGISTRO_ABATE", "PROCEDENCIA_CURRAL", "NORVA_PEC.DESTINO_ABATE", "ID_DESTINO_ABATE", 0},
  };
  for (const Reference& r : references) {
    SCOPED_TRACE(QStringLiteral("%1.%2").arg(r.child, r.column).toStdString());
    // A reference no row uses proves nothing: each one is exercised.
    EXPECT_GT(day_->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(r.child, r.column)), 0);
    // Rows with a null id are left out, since an absent reference is not a dangling one. %2 is
    // filled in both places it occurs.
    EXPECT_EQ(day_->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 C WHERE C.%2 IS NOT NULL AND NOT EXISTS "
                                          "(SELECT 1 FROM %3 P WHERE P.%4 = C.%2)")
                               .arg(r.child, r.column, r.parent, r.key)),
              r.dangling);
  }
}

// Each query counts rows that break a rule and must give 0. An item's quantity equals the sum of
// its situation C allocations, and per receipt and sex the permits' bands equal those allocations,
// the sex being that of the item's kind. Two C allocations of 12 and 8 head need an item of 20; if
// its kind is male and it is the receipt's one item, the permits need 20 in their M bands. NVL
// makes the sum over no rows 0, as a comparison with null would hide the row. Animal records may
// be fewer than a permit's head, never more.
TEST_F(DemoDayGeneratorDay, HeadCountsAgreeAcrossAllocationsPermitsAndAnimals) {
  // clang-format off
  const Check violations[] = {
      {"an allocation in situation C with a negative quantity or no head",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE_CURRAL C WHERE C.SITUACAO = 'C' AND (C.QUANTIDADE < 0 OR "
       "C.QUANTIDADE_REJEITADO < 0 OR C.QUANTIDADE_EMERGENCIA < 0 OR C.QUANTIDADE_MORTO < 0 OR " HEAD("C") " < 1)"},
      {"an item whose C allocations do not add up to its quantity",
       "SELECT COUNT(*) FROM NORVA_PEC.ITEM_RECEBIMENTO_GADO I WHERE I.QUANTIDADE <> (SELECT NVL(SUM(" HEAD("C") "), 0) "
       "FROM NORVA_PEC.LOTE_ABATE_CURRAL C WHERE C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO "
       "AND C.SITUACAO = 'C')"},
      {"a receipt whose permits hold other male head than its allocations",
       "SELECT COUNT(*) FROM NORVA_PEC.RECEBIMENTO_GADO R WHERE (SELECT NVL(SUM(" BANDS("G", "M") "), 0) "
       "FROM NORVA_PEC.GTA G WHERE G.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO) <> "
       "(SELECT NVL(SUM(" HEAD("C") "), 0) FROM NORVA_PEC.ITEM_RECEBIMENTO_GADO I "
       "JOIN NORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
       "JOIN NORVA_PEC.LOTE_ABATE_CURRAL C ON C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO "
       "WHERE I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO AND C.SITUACAO = 'C' AND E.SEXO = 'M')"},
      {"a receipt whose permits hold other female head than its allocations",
       "SELECT COUNT(*) FROM NORVA_PEC.RECEBIMENTO_GADO R WHERE (SELECT NVL(SUM(" BANDS("G", "F") "), 0) "
       "FROM NORVA_PEC.GTA G WHERE G.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO) <> "
       "(SELECT NVL(SUM(" HEAD("C") "), 0) FROM NORVA_PEC.ITEM_RECEBIMENTO_GADO I "
       "JOIN NORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
       "JOIN NORVA_PEC.LOTE_ABATE_CURRAL C ON C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO "
       "WHERE I.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO AND C.SITUACAO = 'C' AND E.SEXO = 'F')"},
      {"a permit without head",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G WHERE " BANDS("G", "M") " + " BANDS("G", "F") " < 1"},
      {"a permit with more male records than male head",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G WHERE (SELECT COUNT(*) FROM NORVA_PEC.DIA D "
       "WHERE D.ID_GTA = G.ID_GTA AND D.SEXO = 'M') > " BANDS("G", "M")},
      {"a permit with more female records than female head",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G WHERE (SELECT COUNT(*) FROM NORVA_PEC.DIA D "
       "WHERE D.ID_GTA = G.ID_GTA AND D.SEXO = 'F') > " BANDS("G", "F")},
      {"an animal record of neither sex", "SELECT COUNT(*) FROM NORVA_PEC.DIA WHERE NVL(SEXO, 'X') NOT IN ('M', 'F')"},
      {"a permit whose lot takes none of its receipt's allocations",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G WHERE NOT EXISTS (SELECT 1 FROM NORVA_PEC.LOTE_ABATE_CURRAL C "
       "JOIN NORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO "
       "WHERE C.ID_LOTE_ABATE = G.ID_LOTE_ABATE AND I.ID_RECEBIMENTO_GADO = G.ID_RECEBIMENTO_GADO)"},
      {"an allocation whose receipt belongs to another order than its lot",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE_CURRAL C "
       "JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE "
       "JOIN NORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO "
       "JOIN NORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO "
       "WHERE R.ID_ORDEM_COMPRA_GADO <> L.ID_ORDEM_COMPRA_GADO"},
      {"an order of another company than its line's",
       "SELECT COUNT(*) FROM NORVA_PEC.ORDEM_COMPRA_GADO O JOIN NORVA_PCP.LINHA_PRODUCAO P "
       "ON P.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO WHERE P.CODIGO_EMPRESA <> O.CODIGO_EMPRESA"},
      {"a lot without allocations in situation C",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE L WHERE NOT EXISTS (SELECT 1 FROM NORVA_PEC.LOTE_ABATE_CURRAL C "
       "WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND C.SITUACAO = 'C')"},
      {"two lots of one line and date with the same sequence",
       "SELECT COUNT(*) FROM (SELECT O.ID_LINHA_PRODUCAO, L.DATA, L.SEQUENCIA FROM NORVA_PEC.LOTE_ABATE L "
       "JOIN NORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
       "GROUP BY O.ID_LINHA_PRODUCAO, L.DATA, L.SEQUENCIA HAVING COUNT(*) > 1)"},
      {"a receipt arriving after its lot's slaughter date",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE_CURRAL C "
       "JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE "
       "JOIN NORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = C.ID_ITEM_RECEBIMENTO_GADO "
       "JOIN NORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO "
       "WHERE TO_CHAR(R.DATA_CHEGADA, 'YYYY-MM-DD') > TO_CHAR(L.DATA, 'YYYY-MM-DD')"},
  };
  // clang-format on
  for (const Check& v : violations) EXPECT_EQ(day_->scalar(QString::fromUtf8(v.sql)), 0) << v.what;
}

// The reverse of the violation checks: each count must be above 0, so a day of just 200 head
// already holds the case. Partly recorded permits are found with BETWEEN 1 AND head - 1: for 10
// head, 1 to 9 animal records count, while 0 and 10 do not. Cases tied to :DIA have to occur on
// the date itself; finding them on a neighbouring day is not enough.
TEST_F(DemoDayGeneratorDay, EvenASmallDayShowsEveryCaseTheReportHandles) {
  // clang-format off
  const Check cases[] = {
      {"disqualified animals with an anomaly the corral sees",
       "SELECT COUNT(*) FROM NORVA_PEC.DIA D JOIN NORVA_PEC.GTA G ON G.ID_GTA = D.ID_GTA "
       "JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = G.ID_LOTE_ABATE WHERE L.DATA = :DIA AND D.DESCLASSIFICADO = 1 "
       "AND EXISTS (SELECT 1 FROM NORVA_PEC.HISTORICO_ANOMALIA_DIA H JOIN NORVA_PEC.MOTIVO_DESCLASSIFICACAO M "
       "ON M.SIGLA = H.MOTIVO_DESCLASSIFICACAO WHERE H.ID_DIA = D.ID_DIA AND M.VISIB_CURRAL = 1)"},
      {"permits with some but not all animal records",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = G.ID_LOTE_ABATE "
       "WHERE L.DATA = :DIA AND (SELECT COUNT(*) FROM NORVA_PEC.DIA D WHERE D.ID_GTA = G.ID_GTA) "
       "BETWEEN 1 AND " BANDS("G", "M") " + " BANDS("G", "F") " - 1"},
      {"permits without animal records",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = G.ID_LOTE_ABATE "
       "WHERE L.DATA = :DIA AND NOT EXISTS (SELECT 1 FROM NORVA_PEC.DIA D WHERE D.ID_GTA = G.ID_GTA)"},
      {"disqualified permits with their anomalies",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA G JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = G.ID_LOTE_ABATE "
       "WHERE L.DATA = :DIA AND G.DESCLASSIFICADO = 1 "
       "AND EXISTS (SELECT 1 FROM NORVA_PEC.HISTORICO_ANOMALIA_GTA H WHERE H.ID_GTA = G.ID_GTA)"},
      {"sanitary slaughter with its registration",
       "SELECT COUNT(*) FROM NORVA_PEC.ABATE_SANITARIO S JOIN NORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = S.ID_LOTE_ABATE "
       "WHERE L.DATA = :DIA AND EXISTS (SELECT 1 FROM NORVA_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE)"},
      {"lots routed by their registration alone",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE L WHERE L.DATA = :DIA AND L.ID_DESTINO_ABATE IS NULL "
       "AND EXISTS (SELECT 1 FROM NORVA_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE "
       "AND R.PROCEDENCIA_CURRAL IS NOT NULL)"},
      {"superseded corral allocations",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE_CURRAL C JOIN NORVA_PEC.LOTE_ABATE L "
       "ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE L.DATA = :DIA AND C.SITUACAO <> 'C'"},
      {"orders naming only the buyer",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE L JOIN NORVA_PEC.ORDEM_COMPRA_GADO O "
       "ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE L.DATA = :DIA AND O.ID_ENTIDADE_PROPRIETARIO IS NULL "
       "AND O.ID_ENTIDADE_ACESSOR IS NOT NULL"},
      {"owners with names over 200 characters",
       "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE L JOIN NORVA_PEC.ORDEM_COMPRA_GADO O "
       "ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO JOIN NORVA_VEN.ENTIDADE E "
       "ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO WHERE L.DATA = :DIA AND LENGTH(E.NOME) > 200"},
      {"lots on the day before", "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE WHERE DATA = :VESPERA"},
      {"lots on the day after", "SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE WHERE DATA = :SEGUINTE"},
      {"permit numbers following on in one series",
       "SELECT COUNT(*) FROM NORVA_PEC.GTA A JOIN NORVA_PEC.GTA B ON B.SERIE = A.SERIE AND B.NUMERO = A.NUMERO + 1"},
  };
  // clang-format on
  for (const Check& c : cases) EXPECT_GT(day_->scalar(QString::fromUtf8(c.sql)), 0) << c.what;
  // Both series appear over a few days' worth of permits.
  EXPECT_EQ(day_->scalar("SELECT COUNT(DISTINCT SERIE) FROM NORVA_PEC.GTA"), 2);
}

// The destination legend sums head by code: a code two destinations share
// would sum both, and a newcomer would read the demo's legend as wrong.
TEST_F(DemoDayGeneratorDay, EachDestinationHasItsOwnCode) {
  // With a single destination the comparison below would say nothing about shared codes.
  EXPECT_GT(day_->scalar("SELECT COUNT(*) FROM NORVA_PEC.DESTINO_ABATE"), 1);
  // COUNT(DISTINCT) skips nulls, so a destination without a code fails here too.
  EXPECT_EQ(day_->scalar("SELECT COUNT(DISTINCT SIGLA) FROM NORVA_PEC.DESTINO_ABATE"),
            day_->scalar("SELECT COUNT(*) FROM NORVA_PEC.DESTINO_ABATE"));
}

// The report window lists production lines by name alone: each line of the
// day is named apart from every other, whatever its company, and the name
// fits the column the schema declares for it (counted in bytes).
TEST_F(DemoDayGeneratorDay, EachProductionLineHasItsOwnNameWithinItsColumn) {
  // The width is read from the schema text, so the limit follows the declaration: VARCHAR2(60)
  // would give 60.
  static const QRegularExpression kColumn(QStringLiteral("\\bDESCRICAO\\s+VARCHAR2\\((\\d+)\\)"));
  int width = 0;
  // The blank after the table name in the search text keeps out tables whose name merely starts
  // the same. If nothing matches, width stays 0 and the ASSERT below ends the test.
  for (const QString& statement : hostdb::HostSchema::Statements())
    if (statement.contains(u"CREATE TABLE NORVA_PCP.LINHA_PRODUCAO "))
      width = kColumn.match(statement).captured(1).toInt();
  ASSERT_GT(width, 0) << "the schema declares the line's DESCRICAO";

  data::Query q(&day_->conn);
  q.SetSQLText(QStringLiteral("SELECT ID_LINHA_PRODUCAO, DESCRICAO FROM NORVA_PCP.LINHA_PRODUCAO"));
  q.Open();
  // Maps a name to the first line that has it, so a clash can report both ids.
  QHash<QString, qint64> lineOf;
  for (q.First(); !q.Eof(); q.Next()) {
    const qint64 id = q.Fields(0).AsInteger();
    const QString name = q.Fields(1).AsString();
    EXPECT_FALSE(name.trimmed().isEmpty()) << "line " << id;
    // toUtf8 gives bytes: an accented letter such as ã takes 2, so a name may fit in characters
    // and still be too long.
    EXPECT_LE(name.toUtf8().size(), width) << "line " << id << ": " << name.toStdString();
    if (lineOf.contains(name))
      ADD_FAILURE() << "lines " << lineOf.value(name) << " and " << id << " are both named " << name.toStdString();
    else
      lineOf.insert(name, id);
  }
  EXPECT_GT(lineOf.size(), 1);
}

TEST_F(DemoDayGeneratorDay, CompaniesCarryTheirSettingsAndLogos) {
  // The companies cover three combinations: 1 has settings and a logo behind a header, 2 has
  // settings and a bare logo, 3 has neither.
  const struct {
    int company;
    int emissionDate;  // -1: no settings row
    int logoHeader;    // -1: no logo, 0: bare BMP, 8: behind the length header
  } companies[] = {{1, 1, 8}, {2, 0, 0}, {3, -1, -1}};
  for (const auto& c : companies) {
    SCOPED_TRACE(c.company);
    // A settings row holding 0 differs from no row at all: company 2 has the former, while company
    // 3 is checked by counting rows.
    if (c.emissionDate < 0)
      EXPECT_EQ(
          day_->scalar(
              QStringLiteral("SELECT COUNT(*) FROM NORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = %1").arg(c.company)),
          0);
    else
      EXPECT_EQ(day_->scalar(QStringLiteral("SELECT DATA_EMISSAO_RELATORIO FROM NORVA_PEC.PARAMETROS "
                                            "WHERE CODIGO_EMPRESA = %1")
                                 .arg(c.company)),
                c.emissionDate);
    data::Query q(&day_->conn);
    q.SetSQLText(QStringLiteral("SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1").arg(c.company));
    q.Open();
    const QByteArray logo = q.Fields(0).AsBytes();
    // A company without a logo holds null, and there are no bytes for the checks below.
    if (c.logoHeader < 0) {
      EXPECT_TRUE(q.Fields(0).IsNull());
      continue;
    }
    // A BMP's file header (14 bytes) and info header (40) make 54, so there must be data beyond
    // them. ASSERT, because the reads below index into the logo without a length check of their
    // own.
    ASSERT_GT(logo.size(), c.logoHeader + 54);
    if (c.logoHeader == 8) {
      // The header is two 16-bit words and the 32-bit length of what follows, read as
      // little-endian whatever the machine. The length leaves the 8 header bytes out: a blob of
      // 1008 bytes would hold 1000 there.
      EXPECT_EQ(qFromLittleEndian<quint16>(logo.constData()), 1);
      EXPECT_EQ(qFromLittleEndian<quint16>(logo.constData() + 2), 0x0100);
      EXPECT_EQ(qFromLittleEndian<quint32>(logo.constData() + 4), static_cast<quint32>(logo.size() - 8));
    }
    const QByteArray bmp = logo.mid(c.logoHeader);
    EXPECT_TRUE(bmp.startsWith("BM"));
    // Bytes 2 to 5 of a BMP give its file size, so a picture cut short or padded would disagree.
    EXPECT_EQ(qFromLittleEndian<quint32>(bmp.constData() + 2), static_cast<quint32>(bmp.size()));
  }
  // The user the day was made for works with every company.
  EXPECT_EQ(day_->scalar("SELECT COUNT(*) FROM NORVA.USUARIO_EMPRESA WHERE USUARIO = 'OPERADOR'"),
            day_->scalar("SELECT COUNT(*) FROM NORVA_FIS.EMPRESA"));
}

// The two seed 7 databases are generated one after the other in the same process, so state left
// over from the first would show in the second. Their paths differ but are no part of the digest.
TEST(DemoDayGenerator, SameSeedGivesTheSameRowsAndAnotherSeedOthers) {
  QTemporaryDir dir;
  Day first(dir.filePath("a.db"), options(7, 200));
  Day again(dir.filePath("b.db"), options(7, 200));
  Day other(dir.filePath("c.db"), options(8, 200));
  const QByteArray digest = first.digest();
  EXPECT_EQ(digest, again.digest());
  EXPECT_NE(digest, other.digest());
}

// A seed's day is fixed for good: tests, benchmarks and saved demo databases
// rely on it, so any change to what a seed writes (a draw added, reordered or
// consumed differently, a catalogue entry, a logo pixel) fails here.
TEST(DemoDayGenerator, EachSeedWritesTheSameDayAsAlways) {
  struct Case {
    std::uint64_t seed;
    int animals;
    const char* sha256;
  };
  // The sizes run from the smallest day allowed to 4000 head. The digest covers table names and
  // columns as well as rows, so a schema change alters these values even when the generator draws
  // the same.
  const Case cases[] = {
      {1, 4000, "972d5c9dc0268d0382d138b3eef6ea8d9843407dc92a5c62ca90e7745255cfb3"},
      {7, 200, "59a29b9fa9dc6c4f86fc28e3b90275ae83e73a3e04dd0dc5f53cbe24fbaee8cd"},
      {42, 1234, "bc98e8d42d373abb650103cfc9901c1b53bea25ba6a1fa3fe408847352d806fc"},
      {3, DemoDayGenerator::kMinAnimals, "ab762ca9a0173d5ae16a695862bf4f818a18e914b471a5f2648cb8aa2b667f68"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    QTemporaryDir dir;
    Day day(dir.filePath("day.db"), options(c.seed, c.animals));
    EXPECT_EQ(day.digest().toHex().toStdString(), c.sha256);
  }
}

// The head on the date is the sum over the date's lots of their C
// allocations' four quantities, and equals the head asked for.
TEST(DemoDayGenerator, TheDateHoldsExactlyTheHeadAskedFor) {
  // The minimum is 10 head. 1234 is no round number, so a total rounded to whole lots would show.
  for (int animals : {DemoDayGenerator::kMinAnimals, 200, 1234}) {
    SCOPED_TRACE(animals);
    QTemporaryDir dir;
    Day day(dir.filePath("day.db"), options(3, animals));
    // clang-format off
    EXPECT_EQ(day.scalar("SELECT SUM(" HEAD("C") ") FROM NORVA_PEC.LOTE_ABATE_CURRAL C JOIN NORVA_PEC.LOTE_ABATE L "
                         "ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE C.SITUACAO = 'C' AND L.DATA = :DIA"),
              animals);
    // clang-format on
    EXPECT_EQ(day.summary.headOnDate, animals);
    // lotsOnDate covers kDay alone, while lots and animalRecords take in all dates, including the
    // lots of the days around it.
    EXPECT_EQ(day.scalar("SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE WHERE DATA = :DIA"), day.summary.lotsOnDate);
    EXPECT_EQ(day.scalar("SELECT COUNT(*) FROM NORVA_PEC.LOTE_ABATE"), day.summary.lots);
    EXPECT_EQ(day.scalar("SELECT COUNT(*) FROM NORVA_PEC.DIA"), day.summary.animalRecords);
  }
}

TEST(DemoDayGenerator, ReportsProgressEveryFivePointsEndingAtAHundred) {
  QTemporaryDir dir;
  // Declared before day, because the callback fills it while Day's constructor runs.
  std::vector<int> reported;
  Day day(dir.filePath("day.db"), options(5, 300), [&reported](int percent) { reported.push_back(percent); });
  std::vector<int> expected;
  // Gives the 20 values 5, 10 and so on to 100. The lists are compared whole, so a step reported
  // twice, skipped or out of order fails as well.
  for (int p = 5; p <= 100; p += 5) expected.push_back(p);
  EXPECT_EQ(reported, expected);
}

TEST(DemoDayGenerator, RefusesUnusableOptionsBeforeWritingAnything) {
  // reason must appear both in the text Check returns and in the message Generate throws.
  struct Case {
    DemoDayGenerator::Options options;
    const char* reason;
  };
  // These two are the first values outside each end of the range, 9 and 500001.
  DemoDayGenerator::Options tooSmall = options(1, DemoDayGenerator::kMinAnimals - 1);
  DemoDayGenerator::Options tooLarge = options(1, DemoDayGenerator::kMaxAnimals + 1);
  DemoDayGenerator::Options noDate = options(1, 100);
  noDate.date = QDate();
  DemoDayGenerator::Options noUser = options(1, 100);
  // Blanks and not an empty text: a name made of spaces has to be refused too.
  noUser.userName = QStringLiteral("  ");
  const Case cases[] = {{tooSmall, "animals must be 10..500000, got 9"},
                        {tooLarge, "animals must be 10..500000, got 500001"},
                        {noDate, "not a valid date"},
                        {noUser, "user name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_TRUE(DemoDayGenerator::Check(c.options).contains(QString::fromUtf8(c.reason)));
    QTemporaryDir dir;
    // Set up by hand and not through Day, whose constructor calls Generate and would throw before
    // the tables could be looked at.
    hostdb::HostDatabase::InstallProfiles();
    data::Connection conn;
    conn.SetParam("Database", dir.filePath("day.db"));
    conn.SetParam("OpenMode", "Create");
    hostdb::HostSchema::CreateDatabase(conn, kPassword);
    // The ADD_FAILURE is reached only if Generate returns. An exception that is not an r01::Error
    // passes this handler and fails the test.
    try {
      DemoDayGenerator::Generate(conn, c.options);
      ADD_FAILURE() << "unusable options were accepted";
    } catch (const r01::Error& e) {
      EXPECT_EQ(e.message().left(10), QStringLiteral("demo day: "));
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
    }
    data::Query q(&conn);
    // The company table is empty after CreateDatabase, so a row found here would have been written
    // by Generate before it refused.
    q.SetSQLText("SELECT COUNT(*) FROM NORVA_FIS.EMPRESA");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  }
  // An empty answer means the options are usable. The date and user cases start from these same
  // values, so their refusals come from the one field changed.
  EXPECT_TRUE(DemoDayGenerator::Check(options(1, 100)).isEmpty());
}

}  // namespace
