/*
 * Runs a report window in which the user picks a line, a date and a radio option, then previews,
 * prints or exports the result. The path is the same for each output: runSteps hands the choices
 * to data_, which prepares the rows, and only then does the report or the workbook read them.
 * While pages are made, the report calls back into the BeforePrint handlers, which set the logo,
 * the emission-date fields and the legends. ImprimiDataEmissao carries one result of runSteps to
 * the header handler, so runSteps must come before any output.
 */
#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"

#include "ui_RMonitoramentoDiarioRastreabilidadeV6.h"

#include "framework/DBLookupComboBox.h"
#include "framework/Preview7.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DateTime.h"
#include "platform/data/Field.h"
#include "platform/preview/ReportPrinting.h"
#include "platform/report/OutputTarget.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppReport.h"
#include "platform/report/TppSubReport.h"
#include "platform/ui/Dispatcher.h"
#include "platform/ui/SpeedButton.h"
#include "reports/ReportLayout.h"
#include "reports/ReportWorkbook.h"
#include "session/GlobalLibrary.h"
#include "session/GlobalRoutines.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QRadioButton>
#include <QShowEvent>

namespace r01::reports {

namespace {

// The component named name of report, or ReportError naming it.
template <class T>
T& component(report::TppReport& report, const char* name) {
  // Returning a reference spares callers a null test: a missing component ends the print with an
  // exception instead. Parts that may be absent, such as the logo, are looked up with Find
  // directly.
  if (T* found = report.Find<T>(QString::fromLatin1(name))) return *found;
  throw report::ReportError(QStringLiteral("The report layout has no %1").arg(QString::fromLatin1(name)));
}

}  // namespace

TF_RMonitoramentoDiarioRastreabilidadeV6::TF_RMonitoramentoDiarioRastreabilidadeV6(QWidget* owner)
    : TF_RMonitoramentoDiarioRastreabilidadeV6(session::ModuleConnection(QStringLiteral("Report window")), owner) {}

TF_RMonitoramentoDiarioRastreabilidadeV6::TF_RMonitoramentoDiarioRastreabilidadeV6(data::Connection& connection,
                                                                                   QWidget* owner)
    : TCF_Print_Form7(owner),
      ui_(std::make_unique<Ui::F_RMonitoramentoDiarioRastreabilidadeV6>()),
      data_(std::make_unique<TReportData>(connection)),
      ppRelatorio_(ReportLayout::Load()) {
  build();
  Initialize();  // the click guard, after this window's own bindings
}

void TF_RMonitoramentoDiarioRastreabilidadeV6::build() {
  // setupUi creates the widgets that the lines below reach through ui_, so it has to come first.
  ApplyForm([this](QWidget* window) { ui_->setupUi(window); });
  framework::TDBLookupComboBox* lookup = ui_->DBLookupComboBoxLinha;
  lookup->KeyField = QStringLiteral("ID_LINHA_PRODUCAO");
  lookup->ListField = QStringLiteral("DESCRICAO");
  // The lookup is given the address of a row source inside data_, a link the destructor has to
  // cut.
  lookup->SetListSource(&data_->ds_LinhaProducao);

  // Both buttons run the same handler, told apart by the sender.
  B_Imprime()->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };

  ReportLayout::ConnectPipelines(*ppRelatorio_, *data_);
  // "&Imprime" prints to the printer: through the print dialog and the
  // chosen printer of the print library. Printing to a file offers the
  // report's rows as a spreadsheet beside PDF: the row sets the run and
  // the summary's legends left open are the ones the pages show.
  auto road = std::make_shared<preview::ReportPrinting>();
  // The lambda reads data_ when the file is written, not now, so it finds the rows of the latest
  // run.
  road->AddFileType({QStringLiteral("Planilha (XLSX)"), QStringLiteral("xlsx"),
                     [this](const QString& fileName) { ReportWorkbook::Write(*data_, fileName); }});
  ppRelatorio_->SetPrinterRoad(std::move(road));
  // Handlers are bound by plain strings, so the compiler cannot catch a misspelt name.
  ppRelatorio_->BindHandler(QStringLiteral("ppRelatorioBeforePrint"),
                            [this](report::TppComponent& s) { ppRelatorioBeforePrint(s); });
  ppRelatorio_->BindHandler(QStringLiteral("ppHeaderBand1BeforePrint"),
                            [this](report::TppComponent& s) { ppHeaderBand1BeforePrint(s); });
  ppRelatorio_->BindHandler(QStringLiteral("ppSummaryBand1BeforePrint"),
                            [this](report::TppComponent& s) { ppSummaryBand1BeforePrint(s); });
}

// The body runs before any member is destroyed, so data_ is still alive while the lookup lets go
// of it.
TF_RMonitoramentoDiarioRastreabilidadeV6::~TF_RMonitoramentoDiarioRastreabilidadeV6() {
  // The lookup is destroyed with the window, after the row sets it reads.
  ui_->DBLookupComboBoxLinha->SetListSource(nullptr);
}

QLabel* TF_RMonitoramentoDiarioRastreabilidadeV6::Label1() const { return ui_->Label1; }
framework::TDBLookupComboBox* TF_RMonitoramentoDiarioRastreabilidadeV6::DBLookupComboBoxLinha() const {
  return ui_->DBLookupComboBoxLinha;
}
QLabel* TF_RMonitoramentoDiarioRastreabilidadeV6::Label2() const { return ui_->Label2; }
QDateEdit* TF_RMonitoramentoDiarioRastreabilidadeV6::cxDateEditDataAbate() const { return ui_->cxDateEditDataAbate; }
QLabel* TF_RMonitoramentoDiarioRastreabilidadeV6::lblImprimirGTA() const { return ui_->lblImprimirGTA; }
QRadioButton* TF_RMonitoramentoDiarioRastreabilidadeV6::rbGTAFaixa() const { return ui_->rbGTAFaixa; }
QRadioButton* TF_RMonitoramentoDiarioRastreabilidadeV6::RbGTANumeroSerie() const { return ui_->RbGTANumeroSerie; }

void TF_RMonitoramentoDiarioRastreabilidadeV6::showEvent(QShowEvent* event) {
  TCF_Print_Form7::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Running FormShow for those would throw away the date and line the user had chosen.
  if (!event->spontaneous()) ui::Dispatcher::Run([this] { FormShow(this); });
}

void TF_RMonitoramentoDiarioRastreabilidadeV6::FormShow(QObject* /*Sender*/) {
  ui_->cxDateEditDataAbate->setDate(QDate::currentDate());
  data_->AbreLinhasProducao();
  // The first line (an empty list: key 0, no text).
  data::ClientDataSet& lines = data_->cds_LinhaProducao;
  // The test for emptiness comes first because an empty list has no current row to read a key
  // from.
  const double first = lines.IsEmpty() ? 0.0 : lines.FieldByName(QStringLiteral("Id_Linha_Producao")).AsFloat();
  ui_->DBLookupComboBoxLinha->SetKeyValue(data::Value::real(first));
}

// A null key becomes 0.0, the same value FormShow sets for an empty list, so both cases reach the
// data object alike.
double TF_RMonitoramentoDiarioRastreabilidadeV6::lineKey() const {
  const data::Value& key = ui_->DBLookupComboBoxLinha->KeyValue();
  return key.isNull() ? 0.0 : key.toFloat();
}

double TF_RMonitoramentoDiarioRastreabilidadeV6::dateAbate() const {
  return data::DateTimeConv::encode(ui_->cxDateEditDataAbate->date());
}

// Shared by preview, print and export. An exception from either step passes to the caller before
// any output starts and leaves ImprimiDataEmissao at its former value.
void TF_RMonitoramentoDiarioRastreabilidadeV6::runSteps(QObject* Sender) {
  // 1. the base's handler
  TCF_Print_Form7::B_VisualizaClick(Sender);
  // 2.-6. parameters, report rows, scratch key 4, the emission-date setting
  // the line combo keeps the line list on the chosen line: its company's setting
  ImprimiDataEmissao = data_->ExecutaRelatorio(lineKey(), dateAbate(), ui_->RbGTANumeroSerie->isChecked() ? 1.0 : 0.0,
                                               data_->EmpresaDaLinhaAtual());
}

void TF_RMonitoramentoDiarioRastreabilidadeV6::B_VisualizaClick(QObject* Sender) {
  runSteps(Sender);
  // Only the print button leads to the printer; any other sender, including one passed by code,
  // gets the preview.
  if (Sender == B_Imprime()) {
    // 8. print: the print dialog, then the printer
    ppRelatorio_->Device = report::DeviceType::Printer;
    ppRelatorio_->PrintToDevices();
    return;
  }
  // 7. preview, released on every path
  ppRelatorio_->Device = report::DeviceType::Screen;
  // Device stays set on the one report object between runs, which is why each path through the
  // report sets it just before its output.
  framework::TCF_Preview7::ExecuteNew(this, *ppRelatorio_);
}

// Exports without a dialog and returns the names of the files. The suffix is compared without
// regard to case, so "a.XLSX" takes the workbook road, which bypasses the report's pages
// altogether.
QStringList TF_RMonitoramentoDiarioRastreabilidadeV6::Exporta(const QString& fileName) {
  if (QFileInfo(fileName).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0) {
    runSteps(this);
    // On the page road the summary band's handler reopens the legends. No band prints here, so it
    // is done by hand before the workbook reads them.
    data_->ReabreLegendas(lineKey(), dateAbate());
    ReportWorkbook::Write(*data_, fileName);
    return {fileName};
  }
  report::DeviceType device;
  // The device is settled before runSteps, so a name with an unsupported ending throws before any
  // report rows are prepared.
  switch (report::OutputTarget::FormatOf(fileName)) {
    case report::OutputTarget::Format::Pdf: device = report::DeviceType::Pdf; break;
    case report::OutputTarget::Format::Png: device = report::DeviceType::Png; break;
    case report::OutputTarget::Format::None:
    default:
      throw report::ReportError(
          QStringLiteral("Cannot export to '%1': the file name must end in .pdf, .png or .xlsx").arg(fileName));
  }
  runSteps(this);
  ppRelatorio_->Device = device;
  ppRelatorio_->OutputFileName = fileName;
  return ppRelatorio_->PrintToDevices();
}

void TF_RMonitoramentoDiarioRastreabilidadeV6::ppRelatorioBeforePrint(report::TppComponent& /*Sender*/) {
  auto* logo = ppRelatorio_->Find<report::TppImage>(QStringLiteral("ppImage1"));
  if (!logo || !logo->Visible || logo->Tag != 0) return;
  // Tag marks the logo as already fetched. It is set before the attempt, so a failure is not
  // retried on later prints from this window, and a fetched picture is not loaded again.
  logo->Tag = 1;
  try {
    const std::optional<QImage> picture = session::GetLogotipo(data_->GetConnection());
    // Without a stored picture a null image is set, which replaces whatever the layout held.
    logo->SetPicture(picture ? *picture : QImage());
  } catch (...) {
    // The report prints without a logo.
  }
}

// Visibility is assigned both ways each time, since the setting can differ from one run to the
// next on the same report object.
void TF_RMonitoramentoDiarioRastreabilidadeV6::ppHeaderBand1BeforePrint(report::TppComponent& /*Sender*/) {
  component<report::TppComponent>(*ppRelatorio_, "ppLabel3").Visible = ImprimiDataEmissao;
  component<report::TppComponent>(*ppRelatorio_, "ppSystemVariable1").Visible = ImprimiDataEmissao;
}

// Reopens the legends for the line and date that the controls hold at this moment, then hides the
// subreport if there are none. Reopening must come first, or the test would judge the rows of an
// earlier state.
void TF_RMonitoramentoDiarioRastreabilidadeV6::ppSummaryBand1BeforePrint(report::TppComponent& /*Sender*/) {
  data_->ReabreLegendas(lineKey(), dateAbate());
  component<report::TppSubReport>(*ppRelatorio_, "ppSubReport1").Visible = !data_->cdsLegenda.IsEmpty();
}

// Passes its arguments on unchanged; the window's own controls play no part.
void TF_RMonitoramentoDiarioRastreabilidadeV6::InsereClausula(int Chave, const QString& Texto, double Numero) {
  data_->InsereClausula(Chave, Texto, Numero);
}

void TF_RMonitoramentoDiarioRastreabilidadeV6::PreencheHabilitacoes() { data_->PreencheHabilitacoes(); }

}  // namespace r01::reports
