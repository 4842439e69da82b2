// The print road: the printer device prints the cached pages, the print
// dialog road shows its cancel box at once, and an installed ReportPrinting
// is a report's printer road, its dialogs belonging to the viewer's window.

#include "platform/preview/PrintDialog_p.h"
#include "platform/preview/PrinterDevice_p.h"
#include "platform/preview/ReportPrinting.h"
#include "platform/preview/TppViewer.h"
#include "platform/report/PdfDevice.h"
#include "platform/ui/SeamOverride.h"
#include "tests/platform/report/ReportRenderer.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/ModalDialogStep.h"
#include "tests/support/PdfProbe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace r01::preview;
using namespace r01::report;
using namespace r01::report::test;
using r01::testing::AcceptModalDialog;
using r01::testing::PdfProbe;

namespace {

// Two pages ready to generate.
struct RenderedTwoPages : TwoPages {
  RenderedTwoPages() { renderer.SetRows("plRows", rows()); }
  ReportRenderer renderer{report};
};

// Two pages shown by a viewer in a window.
struct ViewedTwoPages : RenderedTwoPages {
  ViewedTwoPages() {
    (new QVBoxLayout(&window))->addWidget(viewer);
    viewer->SetReport(&report);
  }
  QWidget window;
  TppViewer* viewer = new TppViewer;  // owned by window
};

// Whether a cancel box (a progress dialog) was shown, and with which text.
struct CancelBoxWatch : QObject {
  CancelBoxWatch() { qApp->installEventFilter(this); }
  ~CancelBoxWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (auto* box = qobject_cast<QProgressDialog*>(watched); box && event->type() == QEvent::Show) {
      shown << box->labelText();
      captions << box->windowTitle();
    }
    return false;
  }
  QStringList shown;
  QStringList captions;
};

TEST(Printing, PrinterPrintsTheSamePagesAndItsCancelBoxAppearsAtOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RenderedTwoPages t;
  ASSERT_EQ(t.renderer.Generate(), 2);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  PrinterDevice::Print(t.report.Pages(), printer, t.report.DocumentName);
  EXPECT_EQ(PdfProbe(dir.filePath("printed.pdf")).PageCount(), 2);

  // Through the print dialog, which the user accepts: the cancel box shows
  // as the job starts, however short the job.
  CancelBoxWatch watch;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(dir.filePath("dialog.pdf"));
    dialog->done(QDialog::Accepted);
  });
  EXPECT_TRUE(ReportPrinting::PrintWithDialog(t.report.Pages(), t.report.DocumentName, nullptr));
  EXPECT_EQ(watch.shown, QStringList{"Gravando dialog.pdf"});
  EXPECT_EQ(PdfProbe(dir.filePath("dialog.pdf")).PageCount(), 2);
}

// An environment variable set to a folder for the life of the object, then
// restored (or removed when it was not set).
struct ScopedVariable {
  ScopedVariable(const char* name, const QString& folder)
      : name_(name), previous_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, folder.toUtf8());
  }
  ~ScopedVariable() {
    if (wasSet_)
      qputenv(name_, previous_);
    else
      qunsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  const char* name_;
  QByteArray previous_;
  bool wasSet_;
};

TEST(Printing, PrintingToAFileOffersReportPdfInTheUsersDocumentsFolder) {
  struct Case {
    const char* what;
    const char* userDirs;  // the user's folders file (user-dirs.dirs), or nullptr for none
    QStringList folders;   // made under the home folder
    const char* offered;   // relative to the home folder
  };
  const Case cases[] = {
      {"the documents folder the user's folders file names",
       "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n",
       {"Documentos", "Documents"},
       "Documentos/Report.pdf"},
      {"the usual documents folder", nullptr, {"Documents"}, "Documents/Report.pdf"},
      {"no documents folder: the home folder", nullptr, {}, "Report.pdf"},
      {"a named documents folder that is missing: the home folder",
       "XDG_DOCUMENTS_DIR=\"$HOME/Sumiu\"\n",
       {},
       "Report.pdf"},
  };
  RenderedTwoPages t;
  ASSERT_EQ(t.renderer.Generate(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home");
    const QString config = dir.filePath("config");
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(config));
    for (const QString& f : c.folders) ASSERT_TRUE(QDir(home).mkpath(f));
    if (c.userDirs) {
      QFile file(QDir(config).filePath("user-dirs.dirs"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.userDirs);
    }
    ScopedVariable scopedHome("HOME", home);
    ScopedVariable scopedConfig("XDG_CONFIG_HOME", config);

    std::optional<QString> offered;
    int pageCount = 0;
    r01::ui::SeamOverride<PrintDialog> dialog([&](QPrinter& printer, int count, QWidget*) {
      offered = printer.outputFileName();
      pageCount = count;
      return false;  // the user cancels
    });
    EXPECT_FALSE(ReportPrinting::PrintWithDialog(t.report.Pages(), t.report.DocumentName, nullptr));
    ASSERT_TRUE(offered.has_value()) << "the print dialog was not shown";
    EXPECT_EQ(offered->toStdString(), QDir(home).filePath(c.offered).toStdString());
    EXPECT_EQ(pageCount, 2);
    EXPECT_FALSE(QFile::exists(*offered)) << "a cancelled dialog writes nothing";
  }
}

// The embedded fonts pdffonts lists: each as "<name without its subset tag>
// emb=<yes|no> sub=<yes|no>", sorted.
QStringList fontRows(const QString& table) {
  QStringList rows;
  for (const QString& line : table.split('\n', Qt::SkipEmptyParts).mid(2)) {  // after the heading and the rule
    const QStringList cols = line.simplified().split(' ');
    if (cols.size() < 5) continue;
    const int n = static_cast<int>(cols.size());
    QString name = cols.first();
    name = name.mid(name.indexOf('+') + 1);
    rows << QStringLiteral("%1 emb=%2 sub=%3").arg(name, cols[n - 5], cols[n - 4]);
  }
  rows.sort();
  rows.removeDuplicates();
  return rows;
}

TEST(Printing, PrintingAPageRangeToAFileWritesWhatThePdfDeviceWritesForThosePages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TwoPages t;  // one row per page
  ReportRenderer renderer(t.report);
  MemoryDataSet ds({"NAME"}, {{T("Pecuarista Um")}, {T("Fazenda Dois")}, {T("Cidade Três")}, {T("Lote Quatro")}});
  ds.Open();
  renderer.SetRows("plRows", ds.ReleaseData());
  ASSERT_EQ(renderer.Generate(), 4);
  const QString whole = dir.filePath("whole.pdf");
  PdfDevice::Write(t.report.Pages(), whole, t.report.DocumentName);

  // The user picks pages 2 to 3 and printing to a file, as the dialog
  // leaves them on the printer.
  const QString printed = dir.filePath("printed.pdf");
  r01::ui::SeamOverride<PrintDialog> dialog([&](QPrinter& printer, int, QWidget*) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setOutputFileName(printed);
    return true;
  });
  CancelBoxWatch watch;
  QWidget preview;  // the window printing starts from
  preview.setWindowTitle("Visualização");
  EXPECT_TRUE(ReportPrinting::PrintWithDialog(t.report.Pages(), t.report.DocumentName, &preview));
  EXPECT_EQ(watch.shown, QStringList{"Gravando printed.pdf"});
  EXPECT_EQ(watch.captions, QStringList{"Visualização"}) << "the cancel box is captioned as its window";

  const PdfProbe probe(printed), reference(whole);
  const QString wholeText = reference.Text();
  ASSERT_FALSE(wholeText.isNull()) << "pdftotext is needed";
  EXPECT_EQ(probe.PageCount(), 2);
  const QStringList wholePages = wholeText.split('\f');
  ASSERT_GE(wholePages.size(), 4);
  EXPECT_EQ(probe.Text().toStdString(), (wholePages[1] + '\f' + wholePages[2] + '\f').toStdString());
  const QStringList fonts = fontRows(probe.Fonts());
  ASSERT_FALSE(fonts.isEmpty());
  for (const QString& f : fonts) EXPECT_TRUE(f.endsWith("emb=yes sub=yes")) << f.toStdString();
  EXPECT_EQ(fonts.join("; ").toStdString(), fontRows(reference.Fonts()).join("; ").toStdString());
  EXPECT_TRUE(probe.Errors().isEmpty()) << probe.Errors().toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf*"}, QDir::Files) == QStringList({"printed.pdf", "whole.pdf"}))
      << "no temporary file is left beside the document";
}

TEST(Printing, AnInstalledReportPrintingTakesTheDialogRoadFromTheViewersWindow) {
  ViewedTwoPages t;
  TppViewer* viewer = t.viewer;
  t.report.SetPrinterRoad(std::make_shared<ReportPrinting>());
  t.report.Device = DeviceType::Printer;

  int printed = -1;
  QString title;
  QWidget* parent = nullptr;
  r01::ui::SeamOverride<ReportPrinting> printing([&](const PageCache& pages, const QString& name, QWidget* p) {
    printed = pages.PageCount();
    title = name;
    parent = p;
    return true;
  });
  t.report.PrintToDevices();
  EXPECT_EQ(printed, 2);
  EXPECT_EQ(title, "Device test");
  EXPECT_EQ(parent, &t.window);
  EXPECT_EQ(viewer->AbsolutePageNo(), 0) << "pages sent to the printer are not shown";
}

// A road offering a file type beside PDF, whose writer writes down the
// files it was asked for.
struct SpreadsheetRoad {
  SpreadsheetRoad() {
    road->AddFileType({"Planilha (XLSX)", "xlsx", [this](const QString& fileName) {
                         written << QFileInfo(fileName).fileName();
                         QFile file(fileName);
                         if (file.open(QIODevice::WriteOnly)) file.write("workbook");
                       }});
  }
  std::shared_ptr<ReportPrinting> road = std::make_shared<ReportPrinting>();
  QStringList written;
};

TEST(Printing, PrintingToAFileWhoseEndingNamesAnOfferedTypeWritesThatTypeAndElsePdf) {
  struct Case {
    const char* file;     // as the dialog leaves it
    const char* written;  // by the type's writer, or nullptr for the PDF device
  };
  const Case cases[] = {{"dia.xlsx", "dia.xlsx"}, {"DIA.XLSX", "DIA.XLSX"}, {"dia.pdf", nullptr}, {"dia", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RenderedTwoPages t;
    t.report.Title = "Monitoramento Diário de Animais";
    SpreadsheetRoad spreadsheet;
    t.report.SetPrinterRoad(spreadsheet.road);
    t.report.Device = DeviceType::Printer;
    t.report.ShowPrintDialog = true;
    const QString file = dir.filePath(c.file);
    r01::ui::SeamOverride<PrintDialog> dialog([&](QPrinter& printer, int, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      return true;
    });
    CancelBoxWatch watch;
    t.report.PrintToDevices();
    EXPECT_EQ(watch.shown, QStringList{QStringLiteral("Gravando %1").arg(c.file)});
    if (c.written) {
      EXPECT_EQ(spreadsheet.written, QStringList{c.written});
    } else {
      EXPECT_TRUE(spreadsheet.written.isEmpty()) << spreadsheet.written.join(", ").toStdString();
      const PdfProbe probe(file);
      EXPECT_EQ(probe.PageCount(), 2);
      EXPECT_TRUE(probe.Info().contains("Title:           Monitoramento Diário de Animais"))
          << "a printed file is titled as the report's exported files are:\n"
          << probe.Info().toStdString();
    }
  }
}

TEST(Printing, ThePrintDialogOffersTheRoadsFileTypesAndKeepsTheFileNameInStep) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ScopedVariable home("HOME", dir.path());  // "Report.pdf" offered in the home folder
  ViewedTwoPages t;
  TppViewer* viewer = t.viewer;
  SpreadsheetRoad spreadsheet;
  t.report.SetPrinterRoad(spreadsheet.road);

  // The user picks the spreadsheet in the list: the file name follows.
  QStringList items;
  QString nameAfterChoice;
  AcceptModalDialog<QPrintDialog>([&](QPrintDialog& dialog) {
    auto* list = dialog.findChild<QComboBox*>(PrintDialog::kFileTypeList);
    auto* field = dialog.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(list && field);
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    nameAfterChoice = QFileInfo(field->text()).fileName();
  });
  viewer->Print();
  EXPECT_EQ(items, QStringList({"PDF", "Planilha (XLSX)"}));
  EXPECT_EQ(nameAfterChoice, "Report.xlsx");
  EXPECT_EQ(spreadsheet.written, QStringList{"Report.xlsx"});

  // The user types a name with the spreadsheet's ending: the list follows.
  QString typeAfterName;
  AcceptModalDialog<QPrintDialog>([&](QPrintDialog& dialog) {
    auto* list = dialog.findChild<QComboBox*>(PrintDialog::kFileTypeList);
    auto* field = dialog.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(list && field);
    field->selectAll();
    QTest::keyClicks(field, dir.filePath("dia.XLSX"));
    typeAfterName = list->currentText();
  });
  viewer->Print();
  EXPECT_EQ(typeAfterName, "Planilha (XLSX)");
  EXPECT_EQ(spreadsheet.written, QStringList({"Report.xlsx", "dia.XLSX"}));

  // PDF chosen back in the list: the PDF device writes "Report.pdf".
  AcceptModalDialog<QPrintDialog>([&](QPrintDialog& dialog) {
    auto* list = dialog.findChild<QComboBox*>(PrintDialog::kFileTypeList);
    auto* field = dialog.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(list && field);
    field->selectAll();
    QTest::keyClicks(field, dir.filePath("dia.xlsx"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
  });
  viewer->Print();
  EXPECT_EQ(spreadsheet.written.size(), 2) << "no spreadsheet for PDF";
  EXPECT_EQ(PdfProbe(dir.filePath("dia.pdf")).PageCount(), 2);
}

}  // namespace
