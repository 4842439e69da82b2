#pragma once
// TF_RMonitoramentoDiarioRastreabilidadeV6, the window of the daily
// corral-stage monitoring report ("R01 - Monitoramento Diário de Animais -
// Ocorrências Etapa Curral").
//
// The user picks a production line, a slaughter date and how transit
// permits are listed, then previews ("&Visualiza") or prints ("&Imprime").
// Both buttons run B_VisualizaClick, which tells them apart by the sender;
// the base window's guard surrounds the run. A run:
//   1. the base's B_VisualizaClick (nothing);
//   2.-3. closes the report rows and binds line, date and permit listing;
//   4. opens the report rows;
//   5. refills scratch key 4 with one row per report row (PreencheHabilitacoes);
//   6. reads the company's emission-date setting into ImprimiDataEmissao;
//   7. preview: a new TCF_Preview7 owned by this window shows ppRelatorio
//      and is released on every path; or
//   8. print: the report goes to the printer through the print dialog.
// Exporta runs steps 1 to 6 and sends the same report to a PDF or PNG file,
// so an exported file is exactly what the preview shows; for a ".xlsx" name
// it reopens both legends after the steps, as the summary does, and writes
// the report rows and legends as a workbook (ReportWorkbook).
//
// The report's three events are bound to this window: the report start
// loads the logo once per window (errors swallowed), each page header shows
// or hides the footer's emission label and date, and the summary reopens
// both legends and hides the disqualification legend when it is empty.
//
// Every statement runs on the connection given at construction — in the
// module, the data module's DBXConnection.

#include "framework/PrintForm7.h"

#include "reports/ReportData.h"

#include <QStringList>

#include <memory>

class QDateEdit;
class QLabel;
class QRadioButton;

namespace Ui {
class F_RMonitoramentoDiarioRastreabilidadeV6;
}

namespace r01::data {
class Connection;
}

namespace r01::report {
class TppComponent;
class TppReport;
}  // namespace r01::report

namespace r01::framework {
class TDBLookupComboBox;
}

namespace r01::reports {

/// The monitoring report's window.
class TF_RMonitoramentoDiarioRastreabilidadeV6 : public framework::TCF_Print_Form7 {
  Q_OBJECT

 public:
  /// A window on the data module's connection (Global_Library's
  /// DBXConnection); throws data::UsageError when there is no data module.
  explicit TF_RMonitoramentoDiarioRastreabilidadeV6(QWidget* owner = nullptr);
  /// A window whose statements run on connection (which must outlive it).
  explicit TF_RMonitoramentoDiarioRastreabilidadeV6(data::Connection& connection, QWidget* owner = nullptr);
  /// Closes the row sets and frees the report.
  ~TF_RMonitoramentoDiarioRastreabilidadeV6() override;

  /// "Linha Produção".
  QLabel* Label1() const;
  /// The production-line lookup over ds_LinhaProducao (key ID_LINHA_PRODUCAO, list DESCRICAO).
  framework::TDBLookupComboBox* DBLookupComboBoxLinha() const;
  /// "Data do Abate".
  QLabel* Label2() const;
  /// The slaughter date.
  QDateEdit* cxDateEditDataAbate() const;
  /// "Imprimir GTA".
  QLabel* lblImprimirGTA() const;
  /// "Por Faixa": permits listed as number ranges (checked at creation).
  QRadioButton* rbGTAFaixa() const;
  /// "Toda Numeração": every permit number listed.
  QRadioButton* RbGTANumeroSerie() const;

  /// The query chains and run steps on the database.
  TReportData& Data() { return *data_; }
  /// The report.
  report::TppReport& ppRelatorio() { return *ppRelatorio_; }

  /// Whether page footers show "Emissão:" and the print date and time;
  /// recomputed by every run before the report prints.
  bool ImprimiDataEmissao = false;

  /// Show handler: today's date, the production lines opened and the first preselected.
  void FormShow(QObject* Sender);
  /// The run behind both toolbar buttons; Sender is the button pressed.
  void B_VisualizaClick(QObject* Sender) override;
  /// Report start: loads the header logo the first time (errors swallowed).
  void ppRelatorioBeforePrint(report::TppComponent& Sender);
  /// Page header: shows or hides the footer's emission label and date.
  void ppHeaderBand1BeforePrint(report::TppComponent& Sender);
  /// Summary: reopens both legends; hides the disqualification legend when empty.
  void ppSummaryBand1BeforePrint(report::TppComponent& Sender);
  /// Inserts one scratch row (key, destination code, head count).
  void InsereClausula(int Chave, const QString& Texto, double Numero);
  /// Refills scratch key 4 from the report rows.
  void PreencheHabilitacoes();

  /// Runs steps 1 to 6 with the window's parameters, then writes the report
  /// to fileName: PDF for a ".pdf" name, PNG pages for ".png" (a one-page
  /// report as named, a longer one as "<name>-1.png" ... "<name>-N.png"); a
  /// stream ("-" for standard output, a device, a FIFO) takes PDF unless
  /// its name ends in ".png" (see report::OutputTarget). A ".xlsx" name
  /// (a file, a link or a stream) takes the report rows and both legends as
  /// a workbook (ReportWorkbook). Returns the files written. Throws
  /// report::ReportError for another extension, and whatever a step throws.
  QStringList Exporta(const QString& fileName);

 protected:
  /// Runs FormShow through the dispatcher when the window is shown.
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void runSteps(QObject* Sender);
  double lineKey() const;
  double dateAbate() const;

  std::unique_ptr<Ui::F_RMonitoramentoDiarioRastreabilidadeV6> ui_;
  std::unique_ptr<TReportData> data_;
  std::unique_ptr<report::TppReport> ppRelatorio_;
};

}  // namespace r01::reports
