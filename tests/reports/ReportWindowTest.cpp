// The monitoring report's window on a generated demo day (today, 400 head,
// fixed seed) in a host database of its own: the defaults it opens with,
// the run behind "&Visualiza" and "&Imprime", the export, the emission
// date, the legends, the logo and a failing run. Printing and error boxes
// are recorded through their seams; nothing real is printed or shown.

#include "reports/RMonitoramentoDiarioRastreabilidadeV6.h"

#include "framework/DBLookupComboBox.h"
#include "framework/Preview7.h"
#include "hostdb/DemoDayGenerator.h"
#include "platform/preview/ReportPrinting.h"
#include "platform/preview/TppViewer.h"
#include "platform/report/PageCache.h"
#include "platform/report/ReportError.h"
#include "platform/report/TppImage.h"
#include "platform/report/TppReport.h"
#include "platform/report/TppSubReport.h"
#include "platform/ui/ErrorDisplay.h"
#include "platform/ui/SeamOverride.h"
#include "platform/ui/SpeedButton.h"
#include "session/GlobalLibrary.h"
#include "tests/support/HostDatabaseFixture.h"
#include "tests/support/ModalDialogStep.h"
#include "tests/support/XlsxProbe.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace r01;
using reports::TF_RMonitoramentoDiarioRastreabilidadeV6;

namespace {

// Lines of the demo day: 101 belongs to company 1 (emission date printed),
// 201 to company 2 (setting 0), 301 to company 3 (no settings row).
constexpr int kLine101 = 101;

// Holds a session on its own database, the window under test and a list of the messages sent to
// the error display. Tests press the window's buttons or call its routines, then compare the
// recorded page count, drawn texts and datasets with what SQL finds on the same connection. Tests
// that expect a clean run check that the list stayed empty, since a failed run shows up there and
// not as an exception.
class ReportWindowTest : public ::testing::Test {
 protected:
  // The order matters: the generator and the window both work on the connection OpenSession
  // prepares, and the day must exist before show, which opens the production lines. The day is
  // dated today because the window opens on today's date, so tests can run the report without
  // picking one.
  void SetUp() override {
    fixture.OpenSession(lib);
    hostdb::DemoDayGenerator::Options options;
    options.seed = 7;
    options.animals = 400;
    options.date = QDate::currentDate();
    hostdb::DemoDayGenerator::Generate(lib.DBXConnection, options);
    window = std::make_unique<TF_RMonitoramentoDiarioRastreabilidadeV6>(lib.DBXConnection);
    window->show();
  }

  void sql(const QString& statement) { lib.DBXConnection.ExecSQL(statement); }

  // Reads the first column of the first row without testing for an empty result, so the statement
  // must always return a row, as select count(*) does.
  qint64 count(const QString& statement) {
    data::Query q(&lib.DBXConnection);
    q.SetSQL({statement});
    q.Open();
    return q.Fields(0).AsInteger();
  }

  // Texts the generated report drew for item source.
  QStringList drawn(const QString& source) {
    // Pages are walked in order and repeats are kept, so a text drawn on three pages comes back
    // three times. The emission date test relies on this when it compares the list's size with the
    // page count.
    QStringList out;
    const report::PageCache& pages = window->ppRelatorio().Pages();
    for (int p = 0; p < pages.PageCount(); ++p)
      for (const report::DrawCommand& c : pages.Commands(p))
        if (c.kind == report::DrawKind::Text && pages.Source(c) == source) out << pages.Text(c);
    return out;
  }

  // Prints through "&Imprime" with the printer recorded; returns the pages printed.
  int print() {
    // Stays -1 when the run never gets as far as the printer, so a check for more than 0 pages
    // catches both a failed run and an empty report.
    int pages = -1;
    ui::SeamOverride<preview::ReportPrinting> printer([&](const report::PageCache& cache, const QString&, QWidget*) {
      pages = cache.PageCount();
      return true;
    });
    window->B_Imprime()->Click();
    return pages;
  }

  r01::testing::HostDatabaseFixture fixture;
  session::TGlobal_Library lib;
  // Declared after the session because members are destroyed in reverse order: the window holds on
  // to the session's connection and has to go first.
  std::unique_ptr<TF_RMonitoramentoDiarioRastreabilidadeV6> window;
  std::vector<QString> errors;
  // Comes after the list it fills, so it is destroyed before the list and cannot write to a dead
  // vector.
  ui::SeamOverride<ui::ErrorDisplay> errorSeam{[this](const QString& m) { errors.push_back(m); }};
};

TEST_F(ReportWindowTest, OpensWithTodayTheFirstLineOfTheCompanyAndPermitRanges) {
  EXPECT_EQ(window->windowTitle(),
            QString::fromUtf8("R01 - Monitoramento Diário de Animais - Ocorrências Etapa Curral"));
  EXPECT_EQ(window->size(), QSize(554, 198));
  EXPECT_EQ(window->cxDateEditDataAbate()->date(), QDate::currentDate());
  EXPECT_EQ(window->DBLookupComboBoxLinha()->KeyValue().toFloat(), kLine101);
  EXPECT_FALSE(window->DBLookupComboBoxLinha()->currentText().isEmpty());
  EXPECT_EQ(window->Data().cds_LinhaProducao.FieldByName("ID_LINHA_PRODUCAO").AsInteger(), kLine101);
  EXPECT_TRUE(window->rbGTAFaixa()->isChecked());
  EXPECT_FALSE(window->RbGTANumeroSerie()->isChecked());
}

TEST_F(ReportWindowTest, VisualizaPreviewsTheRunAndReleasesThePreview) {
  int previewPages = 0;
  bool firstPageShown = false;
  // Queued before the click because the click does not return while the preview is open; the
  // preview's own event loop fires the timer. Closing the preview inside it lets the click return.
  // A failed ASSERT leaves the lambda alone, and the page count still at 0 then fails the test
  // below.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(framework::CF_Preview7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return framework::CF_Preview7->Executed(); }, 10000));
    previewPages = framework::CF_Preview7->ppViewer1()->PageCount();
    firstPageShown = framework::CF_Preview7->ppViewer1()->AbsolutePageNo() == 1;
    framework::CF_Preview7->close();
  });
  window->B_Visualiza()->Click();
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  EXPECT_GT(previewPages, 0);
  EXPECT_TRUE(firstPageShown);
  // Scratch key 4: one row per report row, each with its destination and head.
  const int rows = window->Data().cds_Relatorio.RecordCount();
  // Without this, a report with no rows would pass the next comparison as 0 equals 0.
  EXPECT_GT(rows, 0);
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 4"), rows);
  // Qt does not carry out deleteLater from a plain call like this one, so the pending deletions
  // are flushed by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(framework::CF_Preview7) << "the preview is released after the run";
}

TEST_F(ReportWindowTest, ImprimeRunsTheSameStepsAndPrintsWithoutPreview) {
  window->RbGTANumeroSerie()->setChecked(true);
  const int printed = print();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(printed, window->ppRelatorio().PageCount());
  EXPECT_GT(printed, 0);
  EXPECT_FALSE(framework::CF_Preview7);
  EXPECT_EQ(window->Data().Q_Relatorio.ParamByName("p_listar_gta_serie").AsValue().toFloat(), 1.0);
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 4"),
            window->Data().cds_Relatorio.RecordCount());

  // Switching back and running again shows that the parameter is set on each run and does not keep
  // the 1 from the first.
  window->rbGTAFaixa()->setChecked(true);
  print();
  EXPECT_EQ(window->Data().Q_Relatorio.ParamByName("p_listar_gta_serie").AsValue().toFloat(), 0.0);
}

TEST_F(ReportWindowTest, EmissionDateOnlyWhenTheCompanySettingIsOne) {
  struct Case {
    const char* setting;  // statement run on company 1's settings first
    bool shown;
  };
  // The cases share one window and one database, so their order counts: the delete comes last
  // because an update after it would find no row to change. Exactly 1 shows the date; 0, 2, null
  // and a missing row all hide it.
  const Case cases[] = {
      {"update NORVA_PEC.PARAMETROS set DATA_EMISSAO_RELATORIO = 1 where CODIGO_EMPRESA = 1", true},
      {"update NORVA_PEC.PARAMETROS set DATA_EMISSAO_RELATORIO = 0 where CODIGO_EMPRESA = 1", false},
      {"update NORVA_PEC.PARAMETROS set DATA_EMISSAO_RELATORIO = 2 where CODIGO_EMPRESA = 1", false},
      {"update NORVA_PEC.PARAMETROS set DATA_EMISSAO_RELATORIO = null where CODIGO_EMPRESA = 1", false},
      {"delete from NORVA_PEC.PARAMETROS where CODIGO_EMPRESA = 1", false},
  };
  for (const Case& c : cases) {
    sql(c.setting);
    const int pages = print();
    ASSERT_GT(pages, 0);
    EXPECT_EQ(window->ImprimiDataEmissao, c.shown) << c.setting;
    const QStringList labels = drawn("ppLabel3");
    EXPECT_EQ(labels.size(), c.shown ? pages : 0) << c.setting;
    if (c.shown) {
      EXPECT_EQ(labels.front(), QString::fromUtf8("Emissão:"));
    }
    EXPECT_EQ(drawn("ppSystemVariable1").size(), c.shown ? pages : 0) << c.setting;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(ReportWindowTest, EmptyDisqualificationLegendHidesItsBlockOnly) {
  // The first run is the baseline: it proves the legend is visible with the generated data, so the
  // hidden state after the deletions comes from the second run and not from the layout's starting
  // value.
  print();
  EXPECT_TRUE(window->ppRelatorio().Find<report::TppSubReport>("ppSubReport1")->Visible);
  EXPECT_FALSE(window->Data().cdsLegenda.IsEmpty());

  // No disqualified permit or animal, no sanitary slaughter, no records.
  sql("delete from NORVA_PEC.HISTORICO_ANOMALIA_DIA");
  sql("delete from NORVA_PEC.DIA");
  // Permits are kept and only their flag is cleared, so the report still has rows and the
  // destination legend still has something to list.
  sql("update NORVA_PEC.GTA set DESCLASSIFICADO = 0");
  sql("delete from NORVA_PEC.ABATE_SANITARIO");
  print();
  EXPECT_TRUE(window->Data().cdsLegenda.IsEmpty());
  EXPECT_FALSE(window->ppRelatorio().Find<report::TppSubReport>("ppSubReport1")->Visible);
  EXPECT_TRUE(window->ppRelatorio().Find<report::TppSubReport>("ppSubReport2")->Visible);
  EXPECT_FALSE(window->Data().cdsLegendaHabilitacoes.IsEmpty());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ReportWindowTest, LogoIsReadOnceAndItsFailuresStaySilent) {
  auto* logo = window->ppRelatorio().Find<report::TppImage>("ppImage1");
  ASSERT_NE(logo, nullptr);
  print();
  EXPECT_EQ(logo->Tag, 1);
  EXPECT_FALSE(logo->Picture().isNull()) << "company 1 has a logo";
  sql("update NORVA_FIS.EMPRESA set LOGOTIPO = null");
  print();
  EXPECT_FALSE(logo->Picture().isNull()) << "later runs keep the logo read the first time";

  // A fresh window over an unreadable logo prints without one, silently.
  sql("update NORVA_FIS.EMPRESA set LOGOTIPO = X'00FF00FF'");
  // A second window is needed because the first one keeps its picture. print() clicks the
  // fixture's window, so this one gets its own recorded printer.
  TF_RMonitoramentoDiarioRastreabilidadeV6 other(lib.DBXConnection);
  other.show();
  ui::SeamOverride<preview::ReportPrinting> printer(
      [](const report::PageCache&, const QString&, QWidget*) { return true; });
  other.B_Imprime()->Click();
  EXPECT_TRUE(other.ppRelatorio().Find<report::TppImage>("ppImage1")->Picture().isNull());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ReportWindowTest, FailingRunReachesTheErrorDisplayAndFreesTheGuard) {
  // Closing first forces the next run to connect again, and that attempt uses the changed Database
  // parameter, which points into a folder that does not exist.
  lib.DBXConnection.Close();
  const QString path = fixture.Path();
  lib.DBXConnection.SetParam("Database", fixture.FilePath("missing/none.db"));
  // A real click: the dispatcher hands the error to the display.
  QTest::mouseClick(window->B_Visualiza(), Qt::LeftButton);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("none.db")) << errors[0].toStdString();
  EXPECT_FALSE(framework::CF_Preview7);

  // The guard is free: the next command runs.
  lib.DBXConnection.SetParam("Database", path);
  EXPECT_GT(print(), 0);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ReportWindowTest, ExportWritesThePreviewedReportToPdf) {
  const QString pdf = fixture.FilePath("r01.pdf");
  const QStringList files = window->Exporta(pdf);
  ASSERT_EQ(files, QStringList{pdf});
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 4"),
            window->Data().cds_Relatorio.RecordCount());
  // Exporta is called directly here, not through a button, so its exception reaches the caller and
  // not the error display. The text must match in full, including the path.
  const QString txt = fixture.FilePath("r01.txt");
  EXPECT_THAT(
      [&] { window->Exporta(txt); },
      ::testing::ThrowsMessage<report::ReportError>(
          QString("Cannot export to '%1': the file name must end in .pdf, .png or .xlsx").arg(txt).toStdString()));
  EXPECT_FALSE(QFileInfo::exists(txt));
}

// Every cell of a workbook as "<sheet>!<row>,<column> <type> <value> <format>".
QStringList workbookCells(const QString& path) {
  const r01::testing::XlsxProbe probe(path);
  // A read error becomes the single entry of the list, so it fails the comparison. The caller's
  // minimum of 20 cells keeps two equal errors from passing as equal workbooks.
  if (!probe.Error().isEmpty()) return {probe.Error()};
  QStringList cells;
  // A number 12.5 at row 3, column 2 of sheet S with format 0.0 gives "S!3,2 12.5 0.0". Seventeen
  // digits keep different doubles apart, and passing value and format in one arg call keeps a "%5"
  // inside a cell's text from being replaced.
  for (const auto& sheet : probe.Sheets())
    for (const auto& [at, cell] : sheet.cells)
      cells << QStringLiteral("%1!%2,%3 %4 %5")
                   .arg(sheet.name)
                   .arg(at.first)
                   .arg(at.second)
                   .arg(cell.type == r01::testing::XlsxProbe::Cell::Type::Number ? QString::number(cell.number, 'g', 17)
                                                                                 : cell.text,
                        cell.numberFormat);
  return cells;
}

// Printing to a file from the preview with the spreadsheet's ending writes
// the workbook an export of the same run writes.
TEST_F(ReportWindowTest, PrintingToASpreadsheetFromThePreviewWritesTheExportedWorkbook) {
  const QString printed = fixture.FilePath("impresso.xlsx");
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(framework::CF_Preview7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return framework::CF_Preview7->Executed(); }, 10000));
    // Set up before Print, which blocks in the print dialog until it is accepted. The ending of
    // the typed file name is what selects the workbook.
    r01::testing::AcceptModalDialog<QPrintDialog>([&printed](QPrintDialog& dialog) {
      auto* field = dialog.findChild<QLineEdit*>("filename");
      ASSERT_NE(field, nullptr);
      field->setText(printed);
    });
    framework::CF_Preview7->ppViewer1()->Print();
    framework::CF_Preview7->close();
  });
  window->B_Visualiza()->Click();
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();

  const QString exported = fixture.FilePath("exportado.xlsx");
  ASSERT_EQ(window->Exporta(exported), QStringList{exported});
  const QStringList want = workbookCells(exported);
  ASSERT_GT(want.size(), 20) << want.join('\n').toStdString();
  EXPECT_EQ(workbookCells(printed).join('\n').toStdString(), want.join('\n').toStdString());
}

// The window's scratch routines act on the session's scratch table: one row
// as given, and key 4 refilled from the open report rows in report order.
TEST_F(ReportWindowTest, ScratchRoutinesWriteTheSessionsScratchRows) {
  // The arguments land in CHAVE, CARACTER and NUMERO in that order. 2.5 has an exact binary form,
  // so the SQL equality can find it.
  window->InsereClausula(9, "ZZ", 2.5);
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 9 and CARACTER = 'ZZ' and NUMERO = 2.5"), 1);

  ASSERT_GT(print(), 0);  // a run: report rows open
  const int rows = window->Data().cds_Relatorio.RecordCount();
  ASSERT_GT(rows, 0);
  sql("delete from NORVA.CLAUSULA_IN where CHAVE = 4");
  // A planted stale row: if the refill only appended, the count would be rows + 1 and OLD would
  // still be there.
  window->InsereClausula(4, "OLD", 1);
  window->PreencheHabilitacoes();
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 4"), rows);
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 4 and CARACTER = 'OLD'"), 0);
  EXPECT_EQ(count("select count(*) from NORVA.CLAUSULA_IN where CHAVE = 9"), 1) << "other keys stay";
}

}  // namespace
