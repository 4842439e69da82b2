// The report's data side.
//
// Each fixed statement is an Oracle SQL resource (sql/*.sql) compiled into
// the library and loaded into its query when the object is built. A query
// feeds its client row set through a provider; the row set fetches the whole
// result at open and keeps it sorted by its index fields, and the window and
// the report engine read only the row sets through their data sources.
//
// The engine cannot always say what type a computed column has (the embedded
// engine reports none for expressions), so every column of the report rows
// and of the legends is declared here with the type the host database gives
// it: plain table columns their table's type, computed numbers NUMBER
// (read as floating-point), texts VARCHAR2 and dates DATE. The column types
// then do not depend on the engine or on whether the result is empty.
//
// Run steps. PreencheHabilitacoes writes one scratch row per report row
// under key 4, up to kRowsPerInsert rows per statement (one INSERT with a
// VALUES list of rows; the last, shorter statement has a text of its own), so
// that a server is asked a few times rather than once per row and the file
// commits as rarely. InsereClausula writes one row. Both, like
// LerImprimiDataEmissao, build their statement in a query object of their
// own that goes away with the call, whatever happens in it.

#include "reports/ReportData.h"

#include "platform/data/Connection.h"
#include "platform/data/DataChain.h"
#include "platform/data/DataError.h"
#include "platform/data/DataType.h"
#include "session/GlobalRoutines.h"

#include <QFile>

#include <utility>
#include <vector>

// Resources of a static library must be initialised by hand, outside any namespace.
static void initReportsResources() { Q_INIT_RESOURCE(reports); }

namespace r01::reports {

namespace {

using r01::data::ColumnType;
using r01::data::DataType;

// A column's type as the host database declares it ("NUMBER(6)", "DATE", ...).
ColumnType declared(const char* oracleType) {
  const auto t = r01::data::parseDeclaredType(QString::fromLatin1(oracleType));
  if (!t) throw r01::data::UsageError(QStringLiteral("Unknown column type '%1'").arg(QLatin1String(oracleType)));
  return *t;
}

struct Column {
  const char* name;
  const char* type;
};

// The report rows' columns, in the order the statement returns them.
constexpr Column kRelatorioColumns[] = {
    {"EMPRESA", "VARCHAR2(4000)"},
    {"CODIGO_EMPRESA", "NUMBER(6)"},
    {"LINHA_PRODUCAO", "VARCHAR2(4000)"},
    {"P_DATA_ABATE", "DATE"},
    {"SEQUENCIA_QUEBRA", "NUMBER(6)"},
    {"SEQUENCIA", "VARCHAR2(40)"},
    {"CURRAL", "VARCHAR2(4000)"},
    {"DATA_CHEGADA", "DATE"},
    {"PECUARISTA", "VARCHAR2(300)"},
    {"PROPRIEDADE", "VARCHAR2(100)"},
    {"CIDADE", "VARCHAR2(63)"},
    {"QUANTIDADE_BOI", "NUMBER"},
    {"QUANTIDADE_VACA", "NUMBER"},
    {"QUANTIDADE_TOTAL", "NUMBER"},
    {"SIGLA", "VARCHAR2(10)"},
    {"GTA", "VARCHAR2(500)"},
    {"QTDE_MOTIVO_NC", "VARCHAR2(4000)"},
    {"USUARIO", "VARCHAR2(30)"},
    {"INDICE_SEQUENCIA", "NUMBER"},
    {"SIF", "VARCHAR2(4000)"},
    {"PRIORIDADE", "NUMBER"},
};

constexpr Column kLegendaColumns[] = {{"MOTIVO", "NUMBER(6)"}, {"DESCRICAO", "VARCHAR2(100)"}, {"QTDE", "NUMBER"}};

constexpr Column kLegendaHabilitacoesColumns[] = {
    {"PRIORIDADE", "NUMBER"}, {"SIGLA", "VARCHAR2(10)"}, {"DESCRICAO", "VARCHAR2(60)"}, {"QTDE", "NUMBER"}};

constexpr Column kLinhaProducaoColumns[] = {{"CAMPO_ORDEM", "NUMBER"}};

template <size_t N>
void declareColumns(r01::data::Query& q, const Column (&columns)[N]) {
  for (const Column& c : columns) q.DeclareField(QString::fromLatin1(c.name), declared(c.type));
}

// Wires one chain, names its parts and loads the query's statement.
void chain(r01::data::Query& q, r01::data::DataSetProvider& p, r01::data::ClientDataSet& cds, r01::data::DataSource& ds,
           const r01::data::DataChain::Names& names) {
  r01::data::DataChain::Connect(q, p, cds, ds, names);
  q.SetSQLText(TReportData::Statement(q.Name));
}

}  // namespace

TReportData::TReportData(r01::data::Connection& connection)
    : Q_LinhaProducao(&connection),
      Q_Relatorio(&connection),
      Q_Legenda(&connection),
      qLegendaHabilitacoes(&connection),
      connection_(connection) {
  chain(Q_LinhaProducao, dsp_LinhaProducao, cds_LinhaProducao, ds_LinhaProducao,
        {"Q_LinhaProducao", "dsp_LinhaProducao", "cds_LinhaProducao", "ds_LinhaProducao"});
  declareColumns(Q_LinhaProducao, kLinhaProducaoColumns);

  chain(Q_Relatorio, dsp_Relatorio, cds_Relatorio, DS_Relatorio,
        {"Q_Relatorio", "dsp_Relatorio", "cds_Relatorio", "DS_Relatorio"});
  declareColumns(Q_Relatorio, kRelatorioColumns);
  Q_Relatorio.ParamByName(QStringLiteral("DATA_ABATE")).SetDataType(DataType::DateTime);
  Q_Relatorio.ParamByName(QStringLiteral("P_LISTAR_GTA_SERIE")).SetDataType(DataType::Double);
  Q_Relatorio.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).SetDataType(DataType::Double);
  cds_Relatorio.SetIndexFieldNames(QStringLiteral("CODIGO_EMPRESA;SEQUENCIA_QUEBRA;INDICE_SEQUENCIA"));

  chain(Q_Legenda, dsp_Legenda, cdsLegenda, DS_Legenda, {"Q_Legenda", "dsp_Legenda", "cdsLegenda", "DS_Legenda"});
  declareColumns(Q_Legenda, kLegendaColumns);
  Q_Legenda.ParamByName(QStringLiteral("DATA_ABATE")).SetDataType(DataType::DateTime);
  Q_Legenda.ParamByName(QStringLiteral("id_linha_producao")).SetDataType(DataType::Double);

  chain(qLegendaHabilitacoes, dspLegendaHabilitacoes, cdsLegendaHabilitacoes, dsLegendaHabilitacoes,
        {"qLegendaHabilitacoes", "dspLegendaHabilitacoes", "cdsLegendaHabilitacoes", "dsLegendaHabilitacoes"});
  declareColumns(qLegendaHabilitacoes, kLegendaHabilitacoesColumns);
  cdsLegendaHabilitacoes.SetIndexFieldNames(QStringLiteral("prioridade"));
}

TReportData::~TReportData() {
  cds_LinhaProducao.Close();
  cds_Relatorio.Close();
  cdsLegenda.Close();
  cdsLegendaHabilitacoes.Close();
}

const QStringList& TReportData::DataEmissaoSql() {
  static const QStringList lines{QStringLiteral("select data_emissao_relatorio"),
                                 QStringLiteral("  from norva_pec.parametros"),
                                 QStringLiteral("  where codigo_empresa = :codigo_empresa")};
  return lines;
}

const QStringList& TReportData::InsereClausulaSql() {
  static const QStringList lines{QStringLiteral("INSERT INTO NORVA.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)"),
                                 QStringLiteral("VALUES ( :CHAVE , :HABILITACAO, :QTDE )")};
  return lines;
}

QString TReportData::Statement(const QString& name) {
  initReportsResources();
  QFile f(QStringLiteral(":/reports/sql/%1.sql").arg(name));
  if (!f.open(QIODevice::ReadOnly))
    throw r01::data::DataError(QStringLiteral("The report statement '%1' is missing from the library").arg(name));
  return QString::fromUtf8(f.readAll());
}

void TReportData::AbreLinhasProducao() {
  cds_LinhaProducao.Close();
  cds_LinhaProducao.Open();
}

void TReportData::DefineParametrosRelatorio(double idLinhaProducao, r01::data::TDateTime dataAbate,
                                            double listarGtaSerie) {
  cds_Relatorio.Close();
  Q_Relatorio.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).SetAsFloat(idLinhaProducao);
  Q_Relatorio.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDateTime(dataAbate);
  Q_Relatorio.ParamByName(QStringLiteral("p_listar_gta_serie")).SetAsFloat(listarGtaSerie);
}

void TReportData::AbreRelatorio() {
  cds_Relatorio.Close();
  cds_Relatorio.Open();
}

void TReportData::InsereClausula(int chave, const QString& texto, double numero) {
  r01::data::Query q(&connection_);
  q.Name = QStringLiteral("InsereClausula");
  q.SetSQL(InsereClausulaSql());
  q.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
  q.ParamByName(QStringLiteral("HABILITACAO")).SetAsString(texto);
  q.ParamByName(QStringLiteral("QTDE")).SetAsFloat(numero);
  q.ExecSQL();
}

void TReportData::PreencheHabilitacoes() {
  r01::session::DeleteClausulaIn(connection_, ChaveHabilitacoes);
  cds_Relatorio.First();
  r01::data::Field& quantidade = cds_Relatorio.FieldByName(QStringLiteral("QUANTIDADE_TOTAL"));
  r01::data::Field& sigla = cds_Relatorio.FieldByName(QStringLiteral("SIGLA"));
  std::vector<std::pair<QString, double>> rows;
  rows.reserve(kRowsPerInsert);
  while (!cds_Relatorio.Eof()) {
    rows.emplace_back(sigla.AsString(), quantidade.AsFloat());
    if (rows.size() == kRowsPerInsert) {
      insereClausulas(ChaveHabilitacoes, rows);
      rows.clear();
    }
    cds_Relatorio.Next();
  }
  if (!rows.empty()) insereClausulas(ChaveHabilitacoes, rows);
  cds_Relatorio.First();
}

void TReportData::insereClausulas(int chave, const std::vector<std::pair<QString, double>>& rows) {
  r01::data::Query q(&connection_);
  q.Name = QStringLiteral("InsereClausula");
  QStringList lines{QStringLiteral("INSERT INTO NORVA.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO)")};
  for (size_t i = 0; i < rows.size(); ++i)
    lines << QStringLiteral("%1 ( :CHAVE , :HABILITACAO%2, :QTDE%2 )")
                 .arg(i == 0 ? QStringLiteral("VALUES") : QStringLiteral(","))
                 .arg(i);
  q.SetSQL(lines);
  // Parameters in order of first use: CHAVE, then HABILITACAOi and QTDEi per row.
  q.Params(0).SetAsInteger(chave);
  for (size_t i = 0; i < rows.size(); ++i) {
    q.Params(static_cast<int>(1 + 2 * i)).SetAsString(rows[i].first);
    q.Params(static_cast<int>(2 + 2 * i)).SetAsFloat(rows[i].second);
  }
  q.ExecSQL();
}

bool TReportData::LerImprimiDataEmissao(double codigoEmpresa) {
  r01::data::Query q(&connection_);
  q.Name = QStringLiteral("DataEmissaoRelatorio");
  q.SetSQL(DataEmissaoSql());
  q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
  q.Open();
  return !q.IsEmpty() && q.FieldByName(QStringLiteral("DATA_EMISSAO_RELATORIO")).AsFloat() == 1.0;
}

double TReportData::EmpresaDaLinhaAtual() {
  const bool lineKnown = cds_LinhaProducao.Active() && !cds_LinhaProducao.IsEmpty();
  return lineKnown ? cds_LinhaProducao.FieldByName(QStringLiteral("codigo_empresa")).AsFloat() : 0.0;
}

bool TReportData::ExecutaRelatorio(double idLinhaProducao, r01::data::TDateTime dataAbate, double listarGtaSerie,
                                   double codigoEmpresa) {
  DefineParametrosRelatorio(idLinhaProducao, dataAbate, listarGtaSerie);
  AbreRelatorio();
  PreencheHabilitacoes();
  return LerImprimiDataEmissao(codigoEmpresa);
}

void TReportData::ReabreLegendaHabilitacoes() {
  cdsLegendaHabilitacoes.Close();
  cdsLegendaHabilitacoes.Open();
}

void TReportData::ReabreLegenda(double idLinhaProducao, r01::data::TDateTime dataAbate) {
  cdsLegenda.Close();
  Q_Legenda.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO")).SetAsFloat(idLinhaProducao);
  Q_Legenda.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDateTime(dataAbate);
  cdsLegenda.Open();
}

void TReportData::ReabreLegendas(double idLinhaProducao, r01::data::TDateTime dataAbate) {
  ReabreLegendaHabilitacoes();
  ReabreLegenda(idLinhaProducao, dataAbate);
}

}  // namespace r01::reports
