#include "platform/preview/PrintDialog_p.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>

namespace r01::preview {

namespace {

PrintDialog::Handler& printDialogHandler() {
  static PrintDialog::Handler handler;
  return handler;
}

// fileName with the ending suffix in place of the ending of any of suffixes
// (or added when it has none of them).
QString withSuffix(const QString& fileName, const QString& suffix, const QStringList& suffixes) {
  if (fileName.isEmpty()) return fileName;
  const QFileInfo info(fileName);
  QString base = fileName;
  for (const QString& s : suffixes)
    if (info.suffix().compare(s, Qt::CaseInsensitive) == 0) {
      base.chop(s.size() + 1);
      break;
    }
  return base + '.' + suffix;
}

// The row of suffixes whose type fileName's ending names, or -1.
int typeOf(const QString& fileName, const QStringList& suffixes) {
  const QString suffix = QFileInfo(fileName).suffix();
  for (int i = 0; i < suffixes.size(); ++i)
    if (suffix.compare(suffixes[i], Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool showPrintDialog(QPrinter& printer, int pageCount, const std::vector<ReportPrinting::FileType>& types,
                     QWidget* parent) {
  QStringList suffixes{QStringLiteral("pdf")};  // by row of the list; outlives the dialog's connections
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, pageCount);
  if (types.empty()) return dialog.exec() == QDialog::Accepted;

  auto* tab = new QWidget;
  tab->setWindowTitle(QString::fromLatin1(PrintDialog::kFileTab));
  auto* list = new QComboBox(tab);
  list->setObjectName(QString::fromLatin1(PrintDialog::kFileTypeList));
  list->addItem(QStringLiteral("PDF"));
  for (const ReportPrinting::FileType& type : types) {
    list->addItem(type.name);
    suffixes << type.suffix;
  }
  (new QFormLayout(tab))->addRow(QStringLiteral("Tipo do arquivo:"), list);
  list->setCurrentIndex(std::max(0, typeOf(printer.outputFileName(), suffixes)));
  dialog.setOptionTabs({tab});

  // The dialog's own file name field, when this Qt has one by that name.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
    QObject::connect(list, &QComboBox::activated, field, [field, list, &suffixes] {
      field->setText(withSuffix(field->text(), suffixes[list->currentIndex()], suffixes));
    });
    QObject::connect(field, &QLineEdit::textChanged, list, [list, &suffixes](const QString& text) {
      const int row = typeOf(text, suffixes);
      const QSignalBlocker quiet(list);
      if (row >= 0) list->setCurrentIndex(row);
    });
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString file = printer.outputFileName();
  if (!file.isEmpty() && typeOf(file, suffixes) != list->currentIndex())
    printer.setOutputFileName(withSuffix(file, suffixes[list->currentIndex()], suffixes));
  return true;
}

}  // namespace

bool PrintDialog::Exec(QPrinter& printer, int pageCount, const std::vector<ReportPrinting::FileType>& types,
                       QWidget* parent) {
  if (const Handler& h = printDialogHandler()) return h(printer, pageCount, parent);
  return showPrintDialog(printer, pageCount, types, parent);
}

PrintDialog::Handler PrintDialog::SetHandler(Handler handler) {
  Handler previous = std::move(printDialogHandler());
  printDialogHandler() = std::move(handler);
  return previous;
}

}  // namespace r01::preview
