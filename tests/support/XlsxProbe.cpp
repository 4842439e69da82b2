// Reading a workbook back: each part through "unzip -p", then the XML of
// the workbook (sheet names and their relationship ids), its relationships
// (the sheet parts), the shared strings, the styles (number format per
// cell style) and every sheet.

#include "tests/support/XlsxProbe.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>

namespace r01::testing {

namespace {

// The (row, column) of a reference such as "B12", both from 0; (-1, -1) when malformed.
std::pair<int, int> cellPosition(QStringView ref) {
  int column = 0;
  qsizetype i = 0;
  // Letters are base-26 digits running from A=1 to Z=26, with no zero. "AB12" gives 1*26+2=28, so
  // column 27 and row 11 once both are counted from 0.
  for (; i < ref.size() && ref[i].isLetter(); ++i) column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
  bool ok = false;
  const int row = ref.mid(i).toInt(&ok);
  // Rejects a reference without letters ("12"), without a valid number ("B") or with row 0.
  if (i == 0 || !ok || row < 1) return {-1, -1};
  return {row - 1, column - 1};
}

// The text of the element the reader is on, <t> children joined (rich text runs included).
QString textOf(QXmlStreamReader& xml) {
  // The reader must be on the start of the enclosing element. It is left on that element's end
  // tag, so the caller's loop carries on with what follows.
  QString text;
  const QString end = xml.name().toString();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"t")
      text += xml.readElementText();
    else if (xml.isEndElement() && xml.name() == end)
      break;
  }
  return text;
}

// Built-in number formats the workbooks may use by id.
QString builtInFormat(int id) { return id == 0 ? QStringLiteral("General") : QStringLiteral("builtin:%1").arg(id); }

}  // namespace

// Both indexes count from 0, so B12 is At(11, 1). The pointer refers into the sheet's own map and
// must not outlive it.
const XlsxProbe::Cell* XlsxProbe::Sheet::At(int row, int column) const {
  const auto it = cells.find({row, column});
  return it == cells.end() ? nullptr : &it->second;
}

QStringList XlsxProbe::SheetNames() const {
  QStringList names;
  for (const Sheet& s : sheets_) names << s.name;
  return names;
}

// Returns an empty array on failure, which gives the XML loops no elements to visit. Only the
// first failure is recorded here, and that of an optional part not at all.
QByteArray XlsxProbe::part(const QString& name, bool optional) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path_, name});
  if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
    if (error_.isEmpty() && !optional)
      error_ = QStringLiteral("unzip -p %1 %2 failed: %3")
                   .arg(path_, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
    return {};
  }
  return unzip.readAllStandardOutput();
}

// The order matters: relationship ids from the workbook lead to the sheet parts, and shared
// strings and styles must be loaded before the cells that refer to them by index. Problems end up
// in error_ instead of being thrown. The loops also stop at malformed XML, because atEnd is true
// after a parse error.
XlsxProbe::XlsxProbe(const QString& path) : path_(path) {
  // Sheet names and relationship ids, in workbook order.
  std::vector<std::pair<QString, QString>> listed;
  {
    QXmlStreamReader xml(part(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
      xml.readNext();
      // The relationship id is looked up by namespace, so it is found whatever prefix the workbook
      // uses and is not confused with sheetId.
      if (xml.isStartElement() && xml.name() == u"sheet")
        listed.emplace_back(
            xml.attributes().value(QLatin1String("name")).toString(),
            xml.attributes()
                .value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                       QLatin1String("id"))
                .toString());
    }
  }
  std::map<QString, QString> targets;
  {
    QXmlStreamReader xml(part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"Relationship")
        targets[xml.attributes().value(QLatin1String("Id")).toString()] =
            xml.attributes().value(QLatin1String("Target")).toString();
    }
  }
  QStringList shared;
  {
    // Optional, because a workbook with only numbers or inline strings can do without this part.
    QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml"), true));
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"si") shared << textOf(xml);
    }
  }
  std::vector<QString> styleFormats;  // by cell style index
  {
    std::map<int, QString> formats;
    QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
    // xf elements also appear under cellStyleXfs. A cell's style index counts those in cellXfs
    // alone, so taking in the others would shift every format.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"numFmt")
        formats[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
            xml.attributes().value(QLatin1String("formatCode")).toString();
      else if (xml.isStartElement() && xml.name() == u"cellXfs")
        inCellXfs = true;
      else if (xml.isEndElement() && xml.name() == u"cellXfs")
        inCellXfs = false;
      else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
        const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
        // Custom formats are already known here, since numFmts precedes cellXfs in the styles
        // part. An id with no custom format falls back to the built-in name: 0 gives "General", 14
        // gives "builtin:14".
        styleFormats.push_back(formats.count(id) ? formats[id] : builtInFormat(id));
      }
    }
  }
  for (const auto& [name, id] : listed) {
    Sheet sheet;
    sheet.name = name;
    // Targets are taken as relative to xl/: worksheets/sheet1.xml is read as
    // xl/worksheets/sheet1.xml.
    QXmlStreamReader xml(part(QStringLiteral("xl/") + targets[id]));
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      // A pane that is merely split leaves frozenTopLeft unset.
      if (xml.name() == u"pane" && xml.attributes().value(QLatin1String("state")) == u"frozen") {
        sheet.frozenTopLeft = xml.attributes().value(QLatin1String("topLeftCell")).toString();
      } else if (xml.name() == u"col") {
        const int first = xml.attributes().value(QLatin1String("min")).toInt();
        const int last = xml.attributes().value(QLatin1String("max")).toInt();
        // One col element covers an inclusive range counted from 1: min 2 and max 4 set widths 1,
        // 2 and 3.
        for (int c = first; c <= last; ++c)
          sheet.widths[c - 1] = xml.attributes().value(QLatin1String("width")).toDouble();
      } else if (xml.name() == u"c") {
        const QString ref = xml.attributes().value(QLatin1String("r")).toString();
        const auto position = cellPosition(ref);
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        // A missing style attribute reads as 0, the first cell style.
        const int style = xml.attributes().value(QLatin1String("s")).toInt();
        Cell cell;
        cell.numberFormat =
            style >= 0 && static_cast<size_t>(style) < styleFormats.size() ? styleFormats[style] : builtInFormat(0);
        QString value;
        bool formula = false;
        // Consumes the cell's children up to its end tag, so the outer loop resumes at the next
        // cell.
        while (!xml.atEnd()) {
          xml.readNext();
          if (xml.isStartElement() && xml.name() == u"v")
            value = xml.readElementText();
          else if (xml.isStartElement() && xml.name() == u"is")
            value = textOf(xml);
          else if (xml.isStartElement() && xml.name() == u"f")
            formula = true;
          else if (xml.isEndElement() && xml.name() == u"c")
            break;
        }
        // Formula cells are reported as an error and not stored, so At returns nullptr for them;
        // the rest of the sheet is still read.
        if (formula) {
          error_ = QStringLiteral("sheet %1 cell %2 holds a formula").arg(name, ref);
          continue;
        }
        // For type "s" the value is an index into the shared strings, not the text; an index
        // outside the list gives a null text.
        if (type == u"s") {
          const int index = value.toInt();
          cell.text = index >= 0 && index < shared.size() ? shared[index] : QString();
        } else if (type == u"inlineStr" || type == u"str") {
          cell.text = value;
        } else {
          // A cell without a type is a number. One with no value either, such as a blank that is
          // only styled, is stored as 0.
          cell.type = Cell::Type::Number;
          cell.number = value.toDouble();
        }
        if (position.first < 0) continue;
        sheet.cells[position] = cell;
        // Counts up to the last stored row, gaps included: a sheet holding only B12 has a rowCount
        // of 12.
        sheet.rowCount = std::max(sheet.rowCount, position.first + 1);
      }
    }
    // A part that could not be read also ends in a parse error, so the earlier message from unzip
    // is kept as the real cause. The sheet is still added, with whatever was read, to keep
    // workbook order.
    if (xml.hasError() && error_.isEmpty()) error_ = QStringLiteral("sheet %1: %2").arg(name, xml.errorString());
    sheets_.push_back(std::move(sheet));
  }
  if (listed.empty() && error_.isEmpty()) error_ = QStringLiteral("%1 lists no sheet").arg(path);
}

}  // namespace r01::testing
