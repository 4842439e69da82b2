#pragma once
// Reads a written .xlsx workbook back for tests: its sheet names, each
// sheet's cells (number or text, with the number format of the cell's
// style) and frozen pane. The parts of the ZIP archive are taken out with
// the unzip program and read with QXmlStreamReader; only what the
// workbooks this project writes use is understood (shared, inline and
// formula-less strings; plain numbers; one pane per sheet).

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace r01::testing {

/// A workbook read back from its file.
class XlsxProbe {
 public:
  /// One cell's content.
  struct Cell {
    /// What the file stores.
    enum class Type { Number, Text };
    /// Number or text.
    Type type = Type::Text;
    /// The text of a text cell.
    QString text;
    /// The value of a number cell.
    double number = 0;
    /// The number format of the cell's style ("General" when it has none).
    QString numberFormat;
  };
  /// One sheet.
  struct Sheet {
    /// The sheet's name as the workbook lists it.
    QString name;
    /// Cells by (row, column), both from 0.
    std::map<std::pair<int, int>, Cell> cells;
    /// Rows that hold at least one cell, the last one's index plus one.
    int rowCount = 0;
    /// The frozen pane's first scrolling cell ("A2"), empty without a frozen pane.
    QString frozenTopLeft;
    /// Width of each column set by the file, by column from 0.
    std::map<int, double> widths;
    /// The cell at (row, column), or nullptr when it is empty.
    const Cell* At(int row, int column) const;
  };

  /// Reads the workbook at path; Error() says what went wrong, if anything.
  explicit XlsxProbe(const QString& path);

  /// Empty when the workbook was read, else why not.
  const QString& Error() const { return error_; }
  /// The sheets in workbook order.
  const std::vector<Sheet>& Sheets() const { return sheets_; }
  /// The sheet names in workbook order.
  QStringList SheetNames() const;

 private:
  // The bytes of the archive's part name; empty, with Error() set unless
  // optional, when it cannot be read.
  QByteArray part(const QString& name, bool optional = false);
  QString path_;
  QString error_;
  std::vector<Sheet> sheets_;
};

}  // namespace r01::testing
