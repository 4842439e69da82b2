// How often one report run calls the host database's stored functions, on
// the server, where a spy can stand in for each: the destination function
// once per animal record of the report's permits (and once per permit
// without records), never more; the rancher's name once per counted group
// of lot, permit and destination, not per animal; the per-lot texts
// (permits, corrals, non-conformities) at most once per such group.
//
// Each spy is a function of the same name and arguments that counts its
// calls in a sequence and returns what the original, renamed beside it,
// returns; the run's rows are compared with a run without spies.

#include "hostdb/DemoDayGenerator.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "reports/ReportData.h"
#include "tests/support/EngineDatabase.h"
#include "tests/support/PgTestServer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace r01;
namespace rt = r01::testing;

namespace {

const QDate kDate(2024, 3, 15);
constexpr double kLine = 101;

struct Spied {
  const char* function;   // the server's name
  const char* arguments;  // its argument types
  const char* returns;
};

const Spied kSpied[] = {
    {"norva_pec.pkg_historico_anomalia_dia__retorna_proxima_procedencia",
     "double precision, double precision, "
     "double precision",
     "numeric"},
    {"norva_pec.pkg_lote_abate__nome_pecuarista_lote", "double precision", "varchar"},
    {"norva_pec.pkg_registro_abate__gta_lote_abate", "double precision, double precision, double precision", "varchar"},
    {"norva_pec.pkg_lote_abate__currais", "double precision", "varchar"},
    {"norva_pec.pkg_dia__motivo_nc_pre_abate",
     "double precision, double precision, double precision, "
     "double precision",
     "varchar"},
};

std::string shortName(const char* function) {
  return std::string(function).substr(std::string(function).find('.') + 1);
}

// Replaces each spied function by a counting one (as the database's owner).
void installSpies(data::Connection& owner) {
  for (const Spied& s : kSpied) {
    const std::string name = shortName(s.function);
    const std::string args = s.arguments;
    int n = 1;
    std::string params, call;
    for (size_t at = 0; at <= args.size(); ++n) {
      const size_t comma = args.find(',', at);
      params += (n > 1 ? ", p" : "p") + std::to_string(n) + " " +
                args.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      call += (n > 1 ? ", p" : "p") + std::to_string(n);
      if (comma == std::string::npos) break;
      at = comma + 2;
    }
    owner.ExecSQL(QString::fromStdString("CREATE SEQUENCE ora.spy_" + name));
    owner.ExecSQL(QString::fromStdString("GRANT USAGE ON SEQUENCE ora.spy_" + name + " TO PUBLIC"));
    owner.ExecSQL(QString::fromStdString("ALTER FUNCTION " + std::string(s.function) + "(" + args + ") RENAME TO " +
                                         name + "_spied"));
    owner.ExecSQL(QString::fromStdString("CREATE FUNCTION " + std::string(s.function) + "(" + params + ") RETURNS " +
                                         s.returns + " LANGUAGE plpgsql STABLE AS $$ BEGIN PERFORM nextval('ora.spy_" +
                                         name + "'); RETURN " + std::string(s.function) + "_spied(" + call +
                                         "); END $$"));
  }
}

std::map<std::string, qint64> spyCounts(data::Connection& c) {
  std::map<std::string, qint64> counts;
  for (const Spied& s : kSpied) {
    const std::string name = shortName(s.function);
    data::Query q(&c);
    q.SetSQLText(
        QString::fromStdString("select last_value, case when is_called then 1 else 0 end from ora.spy_" + name));
    q.Open();
    counts[name] = q.Fields(1).AsInteger() == 1 ? q.Fields(0).AsInteger() : 0;
  }
  return counts;
}

std::string rows(data::Connection& c) {
  reports::TReportData report(c);
  report.ExecutaRelatorio(kLine, data::DateTimeConv::encode(kDate), 0, report.EmpresaDaLinhaAtual());
  std::string out;
  for (report.cds_Relatorio.First(); !report.cds_Relatorio.Eof(); report.cds_Relatorio.Next()) {
    for (int i = 0; i < report.cds_Relatorio.FieldCount(); ++i)
      out += report.cds_Relatorio.Fields(i).AsString().toStdString() + "|";
    out += "\n";
  }
  return out;
}

qint64 count(data::Connection& c, const QString& statement) {
  data::Query q(&c);
  q.SetSQLText(statement);
  q.ParamByName(QStringLiteral("LINHA")).SetAsFloat(kLine);
  q.ParamByName(QStringLiteral("DIA")).SetAsDateTime(data::DateTimeConv::encode(kDate));
  q.Open();
  return q.Fields(0).AsInteger();
}

// The report's permits: those of the line's lots on the date that reach a
// lot through a corral allocation in use, with a property in a city.
const char* const kReportPermits =
    "select distinct l.ID_LOTE_ABATE, g.ID_GTA from NORVA_PEC.LOTE_ABATE l "
    "join NORVA_PEC.LOTE_ABATE_CURRAL lc on lc.ID_LOTE_ABATE = l.ID_LOTE_ABATE "
    "join NORVA_PEC.ITEM_RECEBIMENTO_GADO ir on ir.ID_ITEM_RECEBIMENTO_GADO = lc.ID_ITEM_RECEBIMENTO_GADO "
    "join NORVA_PEC.RECEBIMENTO_GADO r on r.ID_RECEBIMENTO_GADO = ir.ID_RECEBIMENTO_GADO "
    "join NORVA_PEC.ORDEM_COMPRA_GADO oc on oc.ID_ORDEM_COMPRA_GADO = r.ID_ORDEM_COMPRA_GADO "
    "join NORVA_PEC.GTA g on g.ID_RECEBIMENTO_GADO = r.ID_RECEBIMENTO_GADO "
    "join NORVA_PEC.PROPRIEDADE_RURAL pr on pr.ID_PROPRIEDADE_RURAL = r.ID_PROPRIEDADE_RURAL "
    "join NORVA_FIN.CEP on CEP.CEP = pr.CEP join NORVA_FIN.CIDADE ci on ci.ID_CIDADE = CEP.CODIGO_CIDADE "
    "join NORVA_PEC.ORDEM_COMPRA_GADO o on o.ID_ORDEM_COMPRA_GADO = l.ID_ORDEM_COMPRA_GADO "
    "join NORVA_FIS.EMPRESA e on e.CODIGO_EMPRESA = o.CODIGO_EMPRESA "
    "where oc.ID_LINHA_PRODUCAO = :LINHA and o.ID_LINHA_PRODUCAO = :LINHA and lc.SITUACAO = 'C' and l.DATA = :DIA";

TEST(ReportFunctionCalls, OncePerAnimalRecordAndPerGroupNotPerAnimal) {
  std::unique_ptr<rt::EngineDatabase> db;
  R01_REQUIRE_ENGINE_DATABASE(db, rt::Engine::Pg);
  const auto session = db->Connect();
  hostdb::DemoDayGenerator::Options options;
  options.seed = 5;
  options.animals = 1500;
  options.date = kDate;
  options.userName = db->SessionUser();
  hostdb::DemoDayGenerator::Generate(*session, options);
  const std::string expected = rows(*session);
  ASSERT_FALSE(expected.empty());

  data::Connection owner;
  owner.SetParam(QStringLiteral("Database"), db->OwnerDatabase());
  installSpies(owner);
  const auto spied = db->Connect();
  EXPECT_EQ(rows(*spied), expected) << "the spies change nothing";
  const std::map<std::string, qint64> calls = spyCounts(owner);

  const QString permits = QString::fromLatin1(kReportPermits);
  const qint64 records =
      count(*spied, "select count(*) from (" + permits + ") p join NORVA_PEC.DIA D on D.ID_GTA = p.ID_GTA");
  const qint64 withoutRecords = count(*spied, "select count(*) from (" + permits +
                                                  ") p where not exists (select 1 from NORVA_PEC.DIA D "
                                                  "where D.ID_GTA = p.ID_GTA)");
  ASSERT_GT(records, 100);
  const qint64 destination = calls.at("pkg_historico_anomalia_dia__retorna_proxima_procedencia");
  // Permits without records are asked once each when their corrals hold heads of a known kind.
  EXPECT_GE(destination, records);
  EXPECT_LE(destination, records + withoutRecords);

  // The groups the texts are built for: lot, permit and destination.
  const qint64 groups = count(*spied,
                              "select count(*) from (select distinct p.ID_LOTE_ABATE, p.ID_GTA, "
                              "NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(p.ID_GTA, D.ID_DIA, "
                              "p.ID_LOTE_ABATE) from (" +
                                  permits + ") p join NORVA_PEC.DIA D on D.ID_GTA = p.ID_GTA) x") +
                        withoutRecords;
  ASSERT_LT(groups, records / 5);
  for (const char* perGroup : {"pkg_lote_abate__nome_pecuarista_lote", "pkg_registro_abate__gta_lote_abate",
                               "pkg_lote_abate__currais", "pkg_dia__motivo_nc_pre_abate"}) {
    EXPECT_GT(calls.at(perGroup), 0) << perGroup;
    EXPECT_LE(calls.at(perGroup), groups) << perGroup;
  }
}

}  // namespace
