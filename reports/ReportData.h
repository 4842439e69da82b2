#pragma once
// The data side of the daily corral-stage monitoring report: its four query
// chains (query, provider, client row set, data source), the two statements
// built while a run goes on, and the run steps that touch the database.
// The report window owns one instance and reads only the client row sets;
// nothing here draws or shows anything.

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetProvider.h"
#include "platform/data/DataSource.h"
#include "platform/data/DateTime.h"
#include "platform/data/Query.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>
#include <vector>

namespace r01::data {
class Connection;
}

namespace r01::reports {

/// Queries, row sets and database steps of the monitoring report.
class TReportData {
 public:
  /// Scratch key of NORVA.CLAUSULA_IN through which the run hands each
  /// report row's destination and head count to the destination legend.
  static constexpr qint32 ChaveHabilitacoes = 4;

  /// Builds the four chains on connection (which must outlive this object),
  /// loading each statement from the library's resources and typing its
  /// parameters and computed columns. Nothing is opened. Throws DataError
  /// when a statement resource is missing.
  explicit TReportData(r01::data::Connection& connection);
  /// Closes the row sets and releases the queries.
  ~TReportData();
  TReportData(const TReportData&) = delete;
  TReportData& operator=(const TReportData&) = delete;

  /// The connection every statement runs on.
  r01::data::Connection& GetConnection() const { return connection_; }

  /// The emission-date setting query, line by line (parameter CODIGO_EMPRESA).
  static const QStringList& DataEmissaoSql();
  /// The scratch-row insert, line by line (parameters CHAVE, HABILITACAO, QTDE).
  static const QStringList& InsereClausulaSql();
  /// The text of the statement resource named name ("Q_Relatorio", ...).
  /// Throws DataError naming it when the library holds no such resource.
  static QString Statement(const QString& name);

  /// Production lines the user may pick: active slaughter lines of the
  /// companies the session may use, the current company's first, each by name.
  r01::data::Query Q_LinhaProducao;
  /// Provider of Q_LinhaProducao.
  r01::data::DataSetProvider dsp_LinhaProducao;
  /// The production lines in query order.
  r01::data::ClientDataSet cds_LinhaProducao;
  /// Source of the production-line lookup.
  r01::data::DataSource ds_LinhaProducao;

  /// The report rows; parameters DATA_ABATE (date), ID_LINHA_PRODUCAO and
  /// P_LISTAR_GTA_SERIE (floating-point), each null until set.
  r01::data::Query Q_Relatorio;
  /// Provider of Q_Relatorio.
  r01::data::DataSetProvider dsp_Relatorio;
  /// The report rows sorted by CODIGO_EMPRESA;SEQUENCIA_QUEBRA;INDICE_SEQUENCIA.
  r01::data::ClientDataSet cds_Relatorio;
  /// Source of the main report.
  r01::data::DataSource DS_Relatorio;

  /// Head count per disqualification reason; parameters DATA_ABATE (date)
  /// and ID_LINHA_PRODUCAO (floating-point).
  r01::data::Query Q_Legenda;
  /// Provider of Q_Legenda.
  r01::data::DataSetProvider dsp_Legenda;
  /// The disqualification legend in query order (by reason code).
  r01::data::ClientDataSet cdsLegenda;
  /// Source of the disqualification legend.
  r01::data::DataSource DS_Legenda;

  /// Head count per destination, summed from scratch key 4.
  r01::data::Query qLegendaHabilitacoes;
  /// Provider of qLegendaHabilitacoes.
  r01::data::DataSetProvider dspLegendaHabilitacoes;
  /// The destination legend sorted by prioridade.
  r01::data::ClientDataSet cdsLegendaHabilitacoes;
  /// Source of the destination legend.
  r01::data::DataSource dsLegendaHabilitacoes;

  /// Opens (or reopens) the production-line list; the cursor is on its first line.
  void AbreLinhasProducao();
  /// Closes the report rows and binds the report's parameters: the line,
  /// the slaughter date and the permit listing (1 every number, 0 ranges).
  void DefineParametrosRelatorio(double idLinhaProducao, r01::data::TDateTime dataAbate, double listarGtaSerie);
  /// Closes and opens the report rows with the parameters bound.
  void AbreRelatorio();

  /// Inserts one scratch row (CHAVE = chave, CARACTER = texto, NUMERO =
  /// numero) through a statement object of its own, released on every path.
  void InsereClausula(int chave, const QString& texto, double numero);
  /// Refills scratch key 4 from the open report rows: empties the key, then
  /// writes each row's SIGLA and QUANTIDADE_TOTAL in report order, one row
  /// per report row (kRowsPerInsert to a statement), and returns to the
  /// first report row.
  void PreencheHabilitacoes();
  /// Most scratch rows PreencheHabilitacoes writes with one statement.
  static constexpr size_t kRowsPerInsert = 100;
  /// The company's emission-date setting: true only when its
  /// DATA_EMISSAO_RELATORIO, read as a floating-point number, is exactly 1;
  /// false for any other value, null or a company without settings. The
  /// statement object is released on every path.
  bool LerImprimiDataEmissao(double codigoEmpresa);

  /// The company of the line list's current row (cds_LinhaProducao's
  /// CODIGO_EMPRESA), 0 when the list is closed or empty. The row is the one
  /// the window's line combo shows, or the one a caller located; the
  /// emission-date setting of a run is read for this company.
  double EmpresaDaLinhaAtual();

  /// One report run's database steps, in the order every caller needs them:
  /// binds the parameters (DefineParametrosRelatorio), opens the report rows
  /// (AbreRelatorio), refills scratch key 4 from them (PreencheHabilitacoes)
  /// and reads the emission-date setting of codigoEmpresa, the company owning
  /// the line (LerImprimiDataEmissao; callers pass EmpresaDaLinhaAtual).
  /// Returns that setting. Errors end the run at the failing step; scratch
  /// rows already written stay.
  bool ExecutaRelatorio(double idLinhaProducao, r01::data::TDateTime dataAbate, double listarGtaSerie,
                        double codigoEmpresa);

  /// Closes and reopens the destination legend over the scratch rows.
  void ReabreLegendaHabilitacoes();
  /// Closes the disqualification legend, binds line and date, and opens it.
  void ReabreLegenda(double idLinhaProducao, r01::data::TDateTime dataAbate);
  /// Both legends, in the order the summary band reopens them.
  void ReabreLegendas(double idLinhaProducao, r01::data::TDateTime dataAbate);

 private:
  /// Writes rows (CARACTER, NUMERO) under chave with one statement.
  void insereClausulas(int chave, const std::vector<std::pair<QString, double>>& rows);

  r01::data::Connection& connection_;
};

}  // namespace r01::reports
