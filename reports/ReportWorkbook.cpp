// The report's workbook through libxlsxwriter.
//
// Each sheet is a table of columns (heading, field, whether a text holding
// a number is written as one); the rows are written top-down from the row
// set's first record while the widest value of each column is measured, and
// the widths are set at the end. A date-time is the day count since
// 1899-12-30 in both the data layer (TDateTime) and the file format, so it
// is written as that number in the date format.
//
// Staging. libxlsxwriter writes to a path it opens itself: a hidden file
// beside the target (".<name>.<random>.part", created exclusively first so
// that no other file is taken over), renamed onto the target when the
// library reports the workbook closed. The staged file is removed on every
// failing path.

#include "reports/ReportWorkbook.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Value.h"
#include "platform/report/OutputTarget.h"
#include "platform/report/ReportError.h"
#include "reports/ReportData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace r01::reports {

namespace {

// The date-time format of the sheets (Brazilian order, 24-hour clock).
constexpr char kWorkbookDateFormat[] = "dd/mm/yyyy hh:mm";
// Narrowest column, in characters.
constexpr double kWorkbookMinWidth = 6;
// Width of a date-time cell in kWorkbookDateFormat, in characters, padding included.
constexpr double kWorkbookDateWidth = 17;

// One column of a sheet: its heading, the row set's field and whether a text
// that reads as a number is written as a number.
struct WorkbookColumn {
  const char* heading;  // UTF-8
  const char* field;
  bool numberInText = false;
};

// The report rows' columns, as the page shows them.
const WorkbookColumn kWorkbookReportColumns[] = {
    {"Lote", "SEQUENCIA", true},
    {"Curral", "CURRAL"},
    {"Data de Chegada", "DATA_CHEGADA"},
    {"Pecuarista", "PECUARISTA"},
    {"Propriedade Rural", "PROPRIEDADE"},
    {"Cidade", "CIDADE"},
    {"Macho", "QUANTIDADE_BOI"},
    {"Fêmea", "QUANTIDADE_VACA"},
    {"Total", "QUANTIDADE_TOTAL"},
    {"Habilitação", "SIGLA"},
    {"GTA", "GTA"},
    {"NC\nQtde  - Motivo", "QTDE_MOTIVO_NC"},
};

// The disqualification legend's columns.
const WorkbookColumn kWorkbookReasonColumns[] = {
    {"Código", "MOTIVO"},
    {"Descrição", "DESCRICAO"},
    {"Qtde", "QTDE"},
};

// The destination legend's columns.
const WorkbookColumn kWorkbookDestinationColumns[] = {
    {"Código", "SIGLA"},
    {"Descrição", "DESCRICAO"},
    {"Qtde", "QTDE"},
};

// The workbook of one Write: owns libxlsxwriter's workbook until it is
// closed, and the formats every sheet shares.
class WorkbookFile {
 public:
  WorkbookFile(const QString& path, const QString& name) : name_(name) {
    book_ = workbook_new(QFile::encodeName(path).constData());
    if (!book_) throw report::ReportError(QStringLiteral("Workbook '%1' cannot be created").arg(name_));
    heading_ = workbook_add_format(book_);
    format_set_bold(heading_);
    format_set_text_wrap(heading_);
    format_set_align(heading_, LXW_ALIGN_VERTICAL_TOP);
    format_set_bottom(heading_, LXW_BORDER_THIN);
    date_ = workbook_add_format(book_);
    format_set_num_format(date_, kWorkbookDateFormat);
    format_set_align(date_, LXW_ALIGN_VERTICAL_TOP);
    wrapped_ = workbook_add_format(book_);
    format_set_text_wrap(wrapped_);
    format_set_align(wrapped_, LXW_ALIGN_VERTICAL_TOP);
    plain_ = workbook_add_format(book_);
    format_set_align(plain_, LXW_ALIGN_VERTICAL_TOP);
  }
  ~WorkbookFile() {
    if (book_) workbook_close(book_);  // an abandoned workbook: its file is removed by the caller
  }
  WorkbookFile(const WorkbookFile&) = delete;
  WorkbookFile& operator=(const WorkbookFile&) = delete;

  // Adds the sheet title holding rows' records under columns.
  template <size_t N>
  void AddSheet(const char* title, data::DataSet& rows, const WorkbookColumn (&columns)[N]) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, title);
    if (!sheet)
      throw report::ReportError(
          QStringLiteral("Workbook '%1': the sheet \"%2\" cannot be added").arg(name_, QString::fromUtf8(title)));
    std::vector<data::Field*> fields;
    std::vector<double> widths;
    int headingLines = 1;
    for (size_t c = 0; c < N; ++c) {
      fields.push_back(&rows.FieldByName(QString::fromLatin1(columns[c].field)));
      const QString heading = QString::fromUtf8(columns[c].heading);
      headingLines = std::max(headingLines, static_cast<int>(heading.count(u'\n')) + 1);
      widths.push_back(textWidth(heading));
      check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), columns[c].heading, heading_), title);
    }
    check(worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT * headingLines, nullptr), title);
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_row_t row = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      if (row + 1 >= LXW_ROW_MAX)
        throw report::ReportError(QStringLiteral("Workbook '%1': the sheet \"%2\" cannot hold more than %3 rows")
                                      .arg(name_, QString::fromUtf8(title))
                                      .arg(LXW_ROW_MAX - 1));
      ++row;
      for (size_t c = 0; c < N; ++c) {
        const double width =
            writeCell(sheet, row, static_cast<lxw_col_t>(c), fields[c]->AsValue(), columns[c].numberInText, title);
        widths[c] = std::max(widths[c], width);
      }
    }
    for (size_t c = 0; c < N; ++c) {
      const double width = std::clamp(widths[c] + 2, kWorkbookMinWidth, ReportWorkbook::kMaxColumnWidth);
      check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr), title);
    }
  }

  // Writes the file and gives up the workbook.
  void Close() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR)
      throw report::ReportError(
          QStringLiteral("Workbook '%1' could not be written: %2").arg(name_, QString::fromUtf8(lxw_strerror(error))));
  }

 private:
  // Characters the widest line of text takes.
  static double textWidth(const QString& text) {
    qsizetype widest = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) widest = std::max(widest, line.size());
    return static_cast<double>(widest);
  }

  // Writes value into the cell; returns the characters it takes.
  double writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const data::Value& value, bool numberInText,
                   const char* title) {
    switch (value.kind()) {
      case data::Value::Kind::Null: return 0;
      case data::Value::Kind::Integer:
      case data::Value::Kind::Float: return writeNumber(sheet, row, col, value.toFloat(), title);
      case data::Value::Kind::DateTime:
        check(worksheet_write_number(sheet, row, col, value.toDateTime(), date_), title);
        return kWorkbookDateWidth;
      case data::Value::Kind::Text:
      case data::Value::Kind::Blob: break;
    }
    const QString text = value.toText();
    if (text.trimmed().isEmpty()) return 0;
    if (numberInText) {
      bool ok = false;
      const double number = text.trimmed().toDouble(&ok);
      if (ok) return writeNumber(sheet, row, col, number, title);
    }
    const bool lines = text.contains(u'\n');
    check(worksheet_write_string(sheet, row, col, text.toUtf8().constData(), lines ? wrapped_ : plain_), title);
    return textWidth(text);
  }

  double writeNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double number, const char* title) {
    check(worksheet_write_number(sheet, row, col, number, plain_), title);
    return static_cast<double>(QString::number(number, 'g', 15).size());
  }

  void check(lxw_error error, const char* title) const {
    if (error != LXW_NO_ERROR)
      throw report::ReportError(QStringLiteral("Workbook '%1', sheet \"%2\": %3")
                                    .arg(name_, QString::fromUtf8(title), QString::fromUtf8(lxw_strerror(error))));
  }

  QString name_;
  lxw_workbook* book_ = nullptr;
  lxw_format* heading_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* wrapped_ = nullptr;
  lxw_format* plain_ = nullptr;
};

// An empty file of its own in folder, named after base, for the library to
// write: its path. Throws ReportError naming name.
QString stageWorkbook(const QString& folder, const QString& base, const QString& name) {
  for (;;) {
    QFile file(folder + QStringLiteral("/.") + base +
               QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    if (!file.exists())  // not a clash of names
      throw report::ReportError(QStringLiteral("Workbook '%1' cannot be written: %2").arg(name, file.errorString()));
  }
}

// Writes the three sheets of data to path.
void writeWorkbook(TReportData& data, const QString& path, const QString& name) {
  WorkbookFile book(path, name);
  book.AddSheet("Relatório", data.cds_Relatorio, kWorkbookReportColumns);
  book.AddSheet("Motivos de Desclassificação", data.cdsLegenda, kWorkbookReasonColumns);
  book.AddSheet("Habilitações", data.cdsLegendaHabilitacoes, kWorkbookDestinationColumns);
  book.Close();
}

// Removes a staged file when the write it belongs to fails.
class StagedWorkbook {
 public:
  explicit StagedWorkbook(QString path) : path_(std::move(path)) {}
  ~StagedWorkbook() {
    if (!path_.isEmpty()) QFile::remove(path_);
  }
  StagedWorkbook(const StagedWorkbook&) = delete;
  StagedWorkbook& operator=(const StagedWorkbook&) = delete;
  const QString& Path() const { return path_; }
  // Keeps the file: it has taken its target's name.
  void Release() { path_.clear(); }

 private:
  QString path_;
};

}  // namespace

void ReportWorkbook::Write(TReportData& data, const QString& fileName) {
  const report::OutputTarget target = report::OutputTarget::Resolve(fileName);
  const QString name = target.DisplayName();
  if (target.IsStream()) {
    StagedWorkbook staged(stageWorkbook(QDir::tempPath(), QStringLiteral("r01-workbook"), name));
    writeWorkbook(data, staged.Path(), name);
    QFile file(staged.Path());
    if (!file.open(QIODevice::ReadOnly))
      throw report::ReportError(QStringLiteral("Workbook '%1' cannot be read back: %2").arg(name, file.errorString()));
    target.WriteStream(file.readAll(), QStringLiteral("Workbook"));
    return;
  }
  const QFileInfo path(target.Path());
  StagedWorkbook staged(stageWorkbook(path.absolutePath(), path.fileName(), name));
  writeWorkbook(data, staged.Path(), name);
  // A replaced file keeps its permissions.
  if (path.exists()) QFile::setPermissions(staged.Path(), QFile::permissions(target.Path()));
  if (std::rename(QFile::encodeName(staged.Path()).constData(), QFile::encodeName(target.Path()).constData()) != 0)
    throw report::ReportError(
        QStringLiteral("Workbook '%1' cannot be written: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
  staged.Release();
}

}  // namespace r01::reports
