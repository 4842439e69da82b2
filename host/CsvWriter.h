#pragma once
// Writes a data set as CSV, the format every command that prints rows
// uses:
//   - a header line with the field names, quoted only when a name holds a
//     comma, a double quote or a line break (or is empty);
//   - one line per record; lines end with LF; fields are separated by ',';
//   - null: an empty field (so "" is an empty text and nothing is null);
//   - text: always in double quotes, a double quote inside doubled; commas
//     and line breaks stay inside the quotes as they are;
//   - numbers: unquoted, whole numbers as their digits, other values in the
//     shortest form that reads back as the same double, with '.' (15.0
//     prints as 15);
//   - date-times: unquoted, YYYY-MM-DD HH:MM:SS;
//   - binary: in double quotes, as lower-case hexadecimal, two digits a byte.
// The value's kind decides the form; the data layer has already converted
// each value to its field's type.

#include "platform/data/DataSet.h"
#include "platform/data/Value.h"

#include <QString>
#include <QStringView>
#include <QTextStream>

namespace r01::host {

/// Writes data sets as CSV text.
class CsvWriter {
 public:
  /// A writer appending to out.
  explicit CsvWriter(QTextStream& out);

  /// Writes the header and every record from the first; returns the number
  /// of records written. The cursor is left at the end.
  int write(r01::data::DataSet& data);
  /// Writes the header line of data's fields.
  void writeHeader(r01::data::DataSet& data);
  /// Writes the current record of data as one line.
  void writeRecord(r01::data::DataSet& data);

  /// One value as a CSV field.
  static QString field(const r01::data::Value& value);
  /// text in double quotes, inner double quotes doubled.
  static QString quote(QStringView text);

 private:
  QTextStream& out_;
};

}  // namespace r01::host
