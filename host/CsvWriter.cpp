/*
 * Streams a data set to CSV record by record, without collecting rows in memory here. write drives
 * the cursor and calls writeHeader and writeRecord, which use only the current position and can
 * also be called alone. Each value passes through field, which picks the form by the value's kind
 * and leaves escaping to quote.
 */
#include "host/CsvWriter.h"

#include "platform/data/DateTime.h"

namespace r01::host {

using r01::data::DataSet;
using r01::data::Value;

CsvWriter::CsvWriter(QTextStream& out) : out_(out) {}

int CsvWriter::write(DataSet& data) {
  writeHeader(data);
  int records = 0;
  // Starting with First makes the result independent of where the cursor stood; an empty set gives
  // the header and 0.
  for (data.First(); !data.Eof(); data.Next()) {
    writeRecord(data);
    ++records;
  }
  return records;
}

void CsvWriter::writeHeader(DataSet& data) {
  for (int i = 0; i < data.FieldCount(); ++i) {
    if (i > 0) out_ << u',';
    const QString& name = data.Fields(i).FieldName();
    const bool plain = !name.isEmpty() && !name.contains(u',') && !name.contains(u'"') && !name.contains(u'\n') &&
                       !name.contains(u'\r');
    out_ << (plain ? name : quote(name));
  }
  out_ << u'\n';
}

void CsvWriter::writeRecord(DataSet& data) {
  for (int i = 0; i < data.FieldCount(); ++i) {
    if (i > 0) out_ << u',';
    out_ << field(data.Fields(i).AsValue());
  }
  out_ << u'\n';
}

QString CsvWriter::field(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Integer: return QString::number(value.toInteger());
    case Value::Kind::Float: return Value::formatDouble(value.toFloat());
    case Value::Kind::Text: return quote(value.toText());
    case Value::Kind::DateTime: return r01::data::DateTimeConv::toCanonicalText(value.toDateTime());
    // The bytes 0A FF become "0aff", quotes included.
    case Value::Kind::Blob: return quote(QString::fromLatin1(value.toBlob().toHex()));
  }
  return {};
}

QString CsvWriter::quote(QStringView text) {
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  for (QChar c : text) {
    // The text a"b comes out as "a""b".
    if (c == u'"') out += u'"';
    out += c;
  }
  out += u'"';
  return out;
}

}  // namespace r01::host
