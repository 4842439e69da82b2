// "r01 render --out FILE.xlsx": the workbook read back (unzip and the XML
// of its parts) against what "r01 rows" and "r01 legend" print for the same
// generated day: every row in order, each cell of the right type and value,
// the headings, the sheet names, the frozen heading row and the date
// format; and the output rules (a link stays a link, nothing is left beside
// the file, a FIFO takes the workbook).

#include "hostdb/DemoDayGenerator.h"
#include "platform/data/Connection.h"
#include "tests/support/CommandOutcome.h"
#include "tests/support/FifoReader.h"
#include "tests/support/HostDatabaseFixture.h"
#include "tests/support/XlsxProbe.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

using namespace r01;
using r01::testing::CommandOutcome;
using r01::testing::XlsxProbe;

namespace {

const QDate kWorkbookDay(2024, 3, 15);

// One CSV field as "r01 rows" prints it: quoted (a text) or not (a number,
// a date-time, or a null when empty).
struct CsvField {
  QString text;
  bool quoted = false;
};

// The records of CSV text, the header line included.
std::vector<std::vector<CsvField>> parseCsv(const QString& csv) {
  std::vector<std::vector<CsvField>> records;
  std::vector<CsvField> record;
  CsvField field;
  bool inQuotes = false;
  for (qsizetype i = 0; i < csv.size(); ++i) {
    const QChar c = csv[i];
    if (inQuotes) {
      if (c == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"') {
        field.text += c;
        ++i;
      } else if (c == u'"') {
        inQuotes = false;
      } else {
        field.text += c;
      }
    } else if (c == u'"') {
      inQuotes = field.quoted = true;
    } else if (c == u',') {
      record.push_back(field);
      field = {};
    } else if (c == u'\n') {
      record.push_back(field);
      records.push_back(record);
      record.clear();
      field = {};
    } else {
      field.text += c;
    }
  }
  return records;
}

// The day count since 1899-12-30 of "YYYY-MM-DD HH:MM:SS".
double serialOf(const QString& text) {
  const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A sheet column: its heading and the CSV column it shows.
struct SheetColumn {
  const char* heading;
  const char* field;
  bool lotNumber = false;  // a text holding the lot number, written as a number
};

// What was checked, so that a day without blanks, dates or texts cannot pass unnoticed.
struct Seen {
  int blanks = 0, dates = 0, texts = 0, numbers = 0;
};

// Compares sheet with csv, column by column; every mismatch is a failure.
void expectSheetMatches(const XlsxProbe::Sheet& sheet, const QString& csv, const std::vector<SheetColumn>& columns,
                        Seen& seen) {
  const auto records = parseCsv(csv);
  ASSERT_FALSE(records.empty()) << sheet.name.toStdString();
  const std::vector<CsvField>& header = records.front();
  EXPECT_EQ(sheet.rowCount, static_cast<int>(records.size())) << sheet.name.toStdString() << ": rows";
  EXPECT_EQ(sheet.frozenTopLeft, QStringLiteral("A2")) << sheet.name.toStdString();
  for (size_t c = 0; c < columns.size(); ++c) {
    const int col = static_cast<int>(c);
    const XlsxProbe::Cell* heading = sheet.At(0, col);
    ASSERT_TRUE(heading) << sheet.name.toStdString() << " heading " << c;
    EXPECT_EQ(heading->text, QString::fromUtf8(columns[c].heading));
    EXPECT_GT(sheet.widths.count(col) ? sheet.widths.at(col) : 0.0, 5.0) << columns[c].heading;
    size_t source = header.size();
    for (size_t h = 0; h < header.size(); ++h)
      if (header[h].text == QLatin1String(columns[c].field)) source = h;
    ASSERT_LT(source, header.size()) << columns[c].field;
    for (size_t r = 1; r < records.size(); ++r) {
      const CsvField& expected = records[r][source];
      const XlsxProbe::Cell* cell = sheet.At(static_cast<int>(r), col);
      const std::string where = sheet.name.toStdString() + " row " + std::to_string(r + 1) + " " + columns[c].field +
                                " '" + expected.text.toStdString() + "'";
      if (expected.text.trimmed().isEmpty()) {
        EXPECT_FALSE(cell) << where << ": a blank cell";
        ++seen.blanks;
        continue;
      }
      ASSERT_TRUE(cell) << where << ": the cell is missing";
      if (expected.quoted && !columns[c].lotNumber) {
        EXPECT_EQ(cell->type, XlsxProbe::Cell::Type::Text) << where;
        EXPECT_EQ(cell->text, expected.text) << where;
        ++seen.texts;
      } else if (!expected.quoted && expected.text.contains(u':')) {
        EXPECT_EQ(cell->type, XlsxProbe::Cell::Type::Number) << where;
        EXPECT_NEAR(cell->number, serialOf(expected.text), 1e-9) << where;
        EXPECT_EQ(cell->numberFormat, QStringLiteral("dd/mm/yyyy hh:mm")) << where;
        ++seen.dates;
      } else {
        EXPECT_EQ(cell->type, XlsxProbe::Cell::Type::Number) << where;
        EXPECT_DOUBLE_EQ(cell->number, expected.text.toDouble()) << where;
        ++seen.numbers;
      }
    }
  }
  // Nothing beyond the columns.
  for (const auto& [position, cell] : sheet.cells)
    EXPECT_LT(position.second, static_cast<int>(columns.size())) << sheet.name.toStdString() << " extra column";
}

// A generated day on kWorkbookDay: lots of several rows, arrivals, disqualifications and destinations.
class host_RenderWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    hostdb::DemoDayGenerator::Options options;
    options.animals = 1500;
    options.date = kWorkbookDay;
    hostdb::DemoDayGenerator::Generate(*host.Connect(), options);
  }
  QStringList args(const QString& command) const {
    return {command, "--db", host.Path(), "--company", "1", "--line", "101", "--date", "2024-03-15"};
  }
  r01::testing::HostDatabaseFixture host;
};

TEST_F(host_RenderWorkbook, SheetsHoldTheRowsAndLegendsAsRowsAndLegendPrintThem) {
  const QString file = host.FilePath(QStringLiteral("r01.xlsx"));
  const CommandOutcome render =
      CommandOutcome::Dispatch(args(QStringLiteral("render")) << QStringLiteral("--out") << file);
  ASSERT_EQ(render.status, 0) << render.err.toStdString();
  EXPECT_EQ(render.out, file + u'\n');
  const CommandOutcome rows = CommandOutcome::Dispatch(args(QStringLiteral("rows")));
  ASSERT_EQ(rows.status, 0) << rows.err.toStdString();
  const CommandOutcome reasons =
      CommandOutcome::Dispatch(args(QStringLiteral("legend")) << QStringLiteral("--kind") << QStringLiteral("motivos"));
  ASSERT_EQ(reasons.status, 0) << reasons.err.toStdString();
  const CommandOutcome destinations = CommandOutcome::Dispatch(
      args(QStringLiteral("legend")) << QStringLiteral("--kind") << QStringLiteral("habilitacoes"));
  ASSERT_EQ(destinations.status, 0) << destinations.err.toStdString();

  const XlsxProbe book(file);
  ASSERT_TRUE(book.Error().isEmpty()) << book.Error().toStdString();
  ASSERT_EQ(book.SheetNames(), QStringList({QStringLiteral("Relatório"), QStringLiteral("Motivos de Desclassificação"),
                                            QStringLiteral("Habilitações")}));
  Seen report, legends;
  expectSheetMatches(book.Sheets()[0], rows.out,
                     {{"Lote", "SEQUENCIA", true},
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
                      {"NC\nQtde  - Motivo", "QTDE_MOTIVO_NC"}},
                     report);
  expectSheetMatches(book.Sheets()[1], reasons.out,
                     {{"Código", "MOTIVO"}, {"Descrição", "DESCRICAO"}, {"Qtde", "QTDE"}}, legends);
  expectSheetMatches(book.Sheets()[2], destinations.out,
                     {{"Código", "SIGLA"}, {"Descrição", "DESCRICAO"}, {"Qtde", "QTDE"}}, legends);
  // The day exercised every kind of cell.
  EXPECT_GT(report.blanks, 0);
  EXPECT_GT(report.dates, 0);
  EXPECT_GT(report.texts, 0);
  EXPECT_GT(report.numbers, 0);
  EXPECT_GT(legends.texts, 0);
  EXPECT_GT(legends.numbers, 0);
  EXPECT_GT(book.Sheets()[1].rowCount, 1);
  EXPECT_GT(book.Sheets()[2].rowCount, 1);
}

// A link keeps being a link and its target takes the workbook; nothing is
// left beside it; a FIFO receives the whole workbook.
TEST_F(host_RenderWorkbook, ReplacesLinkTargetsWholeAndStreamsIntoAFifo) {
  QDir dir(host.FilePath(QStringLiteral("out")));
  ASSERT_TRUE(dir.mkpath(QStringLiteral("real")));
  const QString target = dir.filePath(QStringLiteral("real/day.xlsx"));
  {
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous workbook");
  }
  const QString link = dir.filePath(QStringLiteral("link.xlsx"));
  ASSERT_TRUE(QFile::link(QStringLiteral("real/day.xlsx"), link));
  const CommandOutcome o = CommandOutcome::Dispatch(args(QStringLiteral("render")) << QStringLiteral("--out") << link);
  ASSERT_EQ(o.status, 0) << o.err.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(XlsxProbe(target).Error(), QString());
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("day.xlsx")}));

  const QString fifo = dir.filePath(QStringLiteral("pipe.xlsx"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  r01::testing::FifoReader reader(fifo);
  const CommandOutcome streamed =
      CommandOutcome::Dispatch(args(QStringLiteral("render")) << QStringLiteral("--out") << fifo);
  ASSERT_EQ(streamed.status, 0) << streamed.err.toStdString();
  const QByteArray bytes = reader.Bytes();
  const QString copy = dir.filePath(QStringLiteral("copy.xlsx"));
  {
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  const XlsxProbe fromFifo(copy);
  ASSERT_EQ(fromFifo.Error(), QString());
  EXPECT_EQ(fromFifo.Sheets().at(0).rowCount, XlsxProbe(target).Sheets().at(0).rowCount);
  EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

}  // namespace
