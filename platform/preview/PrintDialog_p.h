#pragma once
// The print dialog as one step of the print road: it shows what the road
// offers on a printer (document name, page range, the file to print to) and
// leaves the user's choices on it. The step sits behind a replaceable
// handler so tests can read what is offered and answer as a user would,
// without a dialog on screen.
//
// File types. When the road offers file types beside PDF, the dialog gains
// a tab "Arquivo" with the list "Tipo do arquivo:" ("PDF" first, then the
// road's types by name). The choice travels as the file name's ending:
// choosing a type gives the file name that type's ending, and typing a name
// with a type's ending chooses that type in the list. On acceptance a name
// with no ending, or with the ending of another type than the one chosen,
// gets the chosen type's ending.

#include "platform/preview/ReportPrinting.h"

#include <functional>
#include <vector>

class QPrinter;
class QString;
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
  /// offered, modal to parent, with the file types of types offered beside
  /// PDF as the overview tells).
  static bool Exec(QPrinter& printer, int pageCount, const std::vector<ReportPrinting::FileType>& types,
                   QWidget* parent);
  /// Installs handler (an empty one restores the default) and returns the
  /// handler that was installed before.
  static Handler SetHandler(Handler handler);
  /// The file type fileName's ending chooses, as a row of the dialog's list:
  /// 0 for ".pdf", 1 + i for types[i] (endings compared without regard to
  /// case), -1 for any other ending or none.
  static int FileTypeOf(const QString& fileName, const std::vector<ReportPrinting::FileType>& types);

  /// The name of the tab the file types are chosen on.
  static constexpr const char* kFileTab = "Arquivo";
  /// The object name of the list of file types (for tests and accessibility).
  static constexpr const char* kFileTypeList = "tipoArquivo";
};

}  // namespace r01::preview
