#include "platform/preview/PrintDialog_p.h"

#include <QPrintDialog>
#include <QPrinter>

namespace r01::preview {

namespace {

PrintDialog::Handler& printDialogHandler() {
  static PrintDialog::Handler handler;
  return handler;
}

bool showPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, pageCount);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

bool PrintDialog::Exec(QPrinter& printer, int pageCount, QWidget* parent) {
  if (const Handler& h = printDialogHandler()) return h(printer, pageCount, parent);
  return showPrintDialog(printer, pageCount, parent);
}

PrintDialog::Handler PrintDialog::SetHandler(Handler handler) {
  Handler previous = std::move(printDialogHandler());
  printDialogHandler() = std::move(handler);
  return previous;
}

}  // namespace r01::preview
