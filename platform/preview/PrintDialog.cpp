/*
 * Runs the print dialog step on a QPrinter and keeps a chosen file type and the file name's ending
 * in agreement. An installed handler takes the whole step; otherwise Qt's dialog runs. Rows tie
 * the parts together: row 0 is PDF and row i + 1 is types[i], both in the list and in what
 * FileTypeOf returns. The choice leaves only through the printer's output file name.
 */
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

// The ending of the list's row: "pdf" for row 0, else its type's.
QString suffixOf(int row, const std::vector<ReportPrinting::FileType>& types) {
  // Needs a row from 0 to types.size(): the -1 that FileTypeOf gives for an unknown ending must be
  // filtered out first.
  return row == 0 ? QStringLiteral("pdf") : types[static_cast<size_t>(row - 1)].suffix;
}

// fileName with the ending of the list's row in place of the ending of any
// row (or added when it has none of them).
QString withSuffix(const QString& fileName, int row, const std::vector<ReportPrinting::FileType>& types) {
  if (fileName.isEmpty()) return fileName;
  QString base = fileName;
  // Only a known ending is cut, with its dot: for a row of "xlsx", "a.pdf" becomes "a.xlsx", but
  // "a.b" becomes "a.b.xlsx".
  if (const int now = PrintDialog::FileTypeOf(fileName, types); now >= 0) base.chop(suffixOf(now, types).size() + 1);
  return base + '.' + suffixOf(row, types);
}

bool showPrintDialog(QPrinter& printer, int pageCount, const std::vector<ReportPrinting::FileType>& types,
                     QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, pageCount);
  if (types.empty()) return dialog.exec() == QDialog::Accepted;

  auto* tab = new QWidget;
  tab->setWindowTitle(QString::fromLatin1(PrintDialog::kFileTab));
  auto* list = new QComboBox(tab);
  list->setObjectName(QString::fromLatin1(PrintDialog::kFileTypeList));
  list->addItem(QStringLiteral("PDF"));
  for (const ReportPrinting::FileType& type : types) list->addItem(type.name);
  (new QFormLayout(tab))->addRow(QStringLiteral("Tipo do arquivo:"), list);
  list->setCurrentIndex(std::max(0, PrintDialog::FileTypeOf(printer.outputFileName(), types)));
  dialog.setOptionTabs({tab});

  // The dialog's own file name field, when this Qt has one by that name.
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
    // activated fires on a user's pick, not on setCurrentIndex, so the two connections cannot
    // chase each other.
    QObject::connect(list, &QComboBox::activated, field,
                     [field, &types](int row) { field->setText(withSuffix(field->text(), row, types)); });
    QObject::connect(field, &QLineEdit::textChanged, list, [list, &types](const QString& text) {
      const int row = PrintDialog::FileTypeOf(text, types);
      const QSignalBlocker quiet(list);
      // An ending that matches no row, as in a half-typed name, leaves the last choice standing.
      if (row >= 0) list->setCurrentIndex(row);
    });
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString file = printer.outputFileName();
  // Catches names the field's connections did not settle: "a" gives -1, so with PDF chosen it
  // becomes "a.pdf".
  if (!file.isEmpty() && PrintDialog::FileTypeOf(file, types) != list->currentIndex())
    printer.setOutputFileName(withSuffix(file, list->currentIndex(), types));
  return true;
}

}  // namespace

bool PrintDialog::Exec(QPrinter& printer, int pageCount, const std::vector<ReportPrinting::FileType>& types,
                       QWidget* parent) {
  if (const Handler& h = printDialogHandler()) return h(printer, pageCount, parent);
  return showPrintDialog(printer, pageCount, types, parent);
}

int PrintDialog::FileTypeOf(const QString& fileName, const std::vector<ReportPrinting::FileType>& types) {
  // Only what follows the last dot counts, so a type whose suffix itself holds a dot would never
  // match.
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.compare(u"pdf", Qt::CaseInsensitive) == 0) return 0;
  for (size_t i = 0; i < types.size(); ++i)
    if (suffix.compare(types[i].suffix, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
  return -1;
}

PrintDialog::Handler PrintDialog::SetHandler(Handler handler) {
  Handler previous = std::move(printDialogHandler());
  printDialogHandler() = std::move(handler);
  return previous;
}

}  // namespace r01::preview
