#pragma once
// The print dialog as one step of the print road: it shows what the road
// offers on a printer (document name, page range, the file to print to) and
// leaves the user's choices on it. The step sits behind a replaceable
// handler so tests can read what is offered and answer as a user would,
// without a dialog on screen.

#include <functional>

class QPrinter;
class QWidget;

namespace r01::preview {

/// The print dialog step of ReportPrinting's dialog road.
class PrintDialog {
 public:
  /// What the step does: printer holds the offered settings and takes the
  /// chosen ones; pageCount bounds the page range; parent is the window the
  /// dialog belongs to. Returns false when the user cancelled.
  using Handler = std::function<bool(QPrinter& printer, int pageCount, QWidget* parent)>;

  /// Runs the installed handler (by default: Qt's print dialog, page range
  /// offered, modal to parent).
  static bool Exec(QPrinter& printer, int pageCount, QWidget* parent);
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);
};

}  // namespace r01::preview
