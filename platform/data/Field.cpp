/*
 * Gives a column of a data set typed access to the current record. A Field stores no value itself:
 * reads and writes go through its owner by column index, so the owner must outlive it. Writes pass
 * through Coerce, which brings a value to the column's type and can also be used without a field.
 */
#include "platform/data/Field.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSet.h"

#include <cmath>
#include <limits>

namespace r01::data {

Field::Field(DataSet* owner, int index, QString name, ColumnType type)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type) {}

const Value& Field::AsValue() const { return owner_->CurrentValue(index_); }

void Field::SetValue(const Value& v) {
  // Conversion runs before the owner is touched, so a value that fails leaves the record as it
  // was. Coerce knows no column, hence the rethrow that adds the name.
  Value c;
  try {
    c = Coerce(v, type_);
  } catch (const ConversionError& e) {
    throw ConversionError(QStringLiteral("Field '%1': %2").arg(name_, e.message()));
  }
  owner_->SetCurrentValue(index_, std::move(c));
}

Value Field::Coerce(const Value& raw, const ColumnType& t) {
  // Null skips the conversions, which would otherwise turn it into 0 or empty text.
  if (raw.isNull()) return raw;
  auto ranged = [&](qint64 lo, qint64 hi) {
    const qint64 n = raw.toInteger();
    if (n < lo || n > hi)
      throw ConversionError(QStringLiteral("value %1 is out of range for %2").arg(n).arg(dataTypeName(t.type)));
    return Value::integer(n);
  };
  switch (t.type) {
    case DataType::Boolean: return Value::integer(raw.toInteger() != 0 ? 1 : 0);
    case DataType::SByte: return ranged(-128, 127);
    case DataType::Int16: return ranged(-32768, 32767);
    case DataType::Int32: return ranged(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case DataType::Int64: return Value::integer(raw.toInteger());
    case DataType::Double: return raw.kind() == Value::Kind::Float ? raw : Value::real(raw.toFloat());
    case DataType::BCD:
    case DataType::FmtBCD:
      // Whole-number decimals stay exact as integers; others are held as doubles.
      if (t.scale == 0 && raw.kind() == Value::Kind::Integer) return raw;
      if (t.scale == 0 && raw.kind() == Value::Kind::Float) {
        const double d = raw.toFloat();
        // 12.0 becomes the integer 12, while 12.5 stays a double. The bound lies below 2^53, up to
        // which a double holds each whole number exactly, and it keeps infinities and values too
        // large for qint64 out of the cast.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return Value::integer(static_cast<qint64>(d));
      }
      return raw.kind() == Value::Kind::Float ? raw : Value::real(raw.toFloat());
    case DataType::WideString:
    case DataType::WideMemo: return raw.kind() == Value::Kind::Text ? raw : Value::text(raw.toText());
    case DataType::DateTime:
    case DataType::DateTimeStamp: return raw.kind() == Value::Kind::DateTime ? raw : Value::dateTime(raw.toDateTime());
    case DataType::Blob: return raw.kind() == Value::Kind::Blob ? raw : Value::blob(raw.toBlob());
    case DataType::Unknown: return raw;
  }
  return raw;
}

}  // namespace r01::data
