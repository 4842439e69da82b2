#pragma once
// The road from a report's pages to paper when a person prints: the print
// dialog first (page range offered), then the chosen printer, with a cancel
// dialog while the pages go out. The whole road sits behind one replaceable
// handler, so tests (and hosts without printers) can record what would be
// printed instead of opening dialogs.

#include <functional>

#include <QString>

class QWidget;

namespace r01::report {

class PageCache;

/// Prints a report's pages through the print dialog.
class ReportPrinting {
 public:
  /// What printing does: given the pages, the job's title and the window the
  /// dialogs belong to; returns false when the user cancelled.
  using Handler = std::function<bool(const PageCache& pages, const QString& title, QWidget* parent)>;

  /// Prints pages through the installed handler (by default: the print
  /// dialog, then the chosen printer and range). Throws ReportError when
  /// the printer fails; returns false when the user cancelled the dialog or
  /// the job.
  static bool PrintWithDialog(const PageCache& pages, const QString& title, QWidget* parent);
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);
};

}  // namespace r01::report
