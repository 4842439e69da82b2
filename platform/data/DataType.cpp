/*
 * Turns a declared column type into a source type and then, through a rule table, into the type a
 * field gets. parseDeclaredType matches the text against one pattern and sorts it by name,
 * splitting decimals by precision and scale. applyMapRules takes such a description and replaces
 * only its type. NUMBER(5), for example, parses as BCD with precision 5 and scale 0, and the
 * standard rules make it Int32.
 */
#include "platform/data/DataType.h"

#include <QRegularExpression>

namespace r01::data {

QString dataTypeName(DataType t) {
  switch (t) {
    case DataType::Unknown: return QStringLiteral("dtUnknown");
    case DataType::Boolean: return QStringLiteral("dtBoolean");
    case DataType::SByte: return QStringLiteral("dtSByte");
    case DataType::Int16: return QStringLiteral("dtInt16");
    case DataType::Int32: return QStringLiteral("dtInt32");
    case DataType::Int64: return QStringLiteral("dtInt64");
    case DataType::Double: return QStringLiteral("dtDouble");
    case DataType::BCD: return QStringLiteral("dtBCD");
    case DataType::FmtBCD: return QStringLiteral("dtFmtBCD");
    case DataType::WideString: return QStringLiteral("dtWideString");
    case DataType::WideMemo: return QStringLiteral("dtWideMemo");
    case DataType::DateTime: return QStringLiteral("dtDateTime");
    case DataType::DateTimeStamp: return QStringLiteral("dtDateTimeStamp");
    case DataType::Blob: return QStringLiteral("dtBlob");
  }
  return QStringLiteral("dtUnknown");
}

bool isIntegerType(DataType t) {
  return t == DataType::SByte || t == DataType::Int16 || t == DataType::Int32 || t == DataType::Int64;
}
bool isNumericType(DataType t) {
  return isIntegerType(t) || t == DataType::Double || t == DataType::BCD || t == DataType::FmtBCD;
}
bool isDateTimeType(DataType t) { return t == DataType::DateTime || t == DataType::DateTimeStamp; }
bool isTextType(DataType t) { return t == DataType::WideString || t == DataType::WideMemo; }

std::optional<ColumnType> parseDeclaredType(const QString& declared) {
  // Captures the name, the first number and an optional signed scale; a CHAR or BYTE unit, as in
  // VARCHAR2(60 CHAR), is accepted and dropped.
  static const QRegularExpression re(
      QStringLiteral(
          R"(^\s*([A-Za-z_][A-Za-z0-9_ ]*?)\s*(?:\(\s*(\d+)\s*(?:(?:,\s*(-?\d+))|\s+(?:CHAR|BYTE))?\s*\))?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(declared);
  if (!m.hasMatch()) return std::nullopt;
  // Collapsing inner blanks lets two-word names such as DOUBLE PRECISION match however they are
  // spaced.
  const QString name = m.captured(1).toUpper().simplified();
  const bool hasP = m.capturedLength(2) > 0;
  const int p = hasP ? m.captured(2).toInt() : 0;
  const int s = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
  auto decimal = [](int prec, int scale) {
    ColumnType c;
    // NUMBER(10,2) gives BCD; NUMBER(20), NUMBER(10,5) and the negative scale of NUMBER(5,-2) give
    // FmtBCD.
    c.type = (prec <= 18 && scale >= 0 && scale <= 4) ? DataType::BCD : DataType::FmtBCD;
    c.precision = prec;
    c.scale = scale;
    return c;
  };
  if (name == u"NUMBER" || name == u"NUMERIC" || name == u"DECIMAL") {
    // Scale 38 puts a bare NUMBER inside the first standard rule's 1..38, so it ends as Double.
    if (!hasP) return ColumnType{DataType::FmtBCD, 38, 38, 0};
    return decimal(p, s);
  }
  // Precision 38 is over 18, so this is FmtBCD with scale 0, which no standard rule changes.
  if (name == u"INTEGER" || name == u"INT" || name == u"SMALLINT") return decimal(38, 0);
  if (name == u"FLOAT" || name == u"BINARY_DOUBLE" || name == u"BINARY_FLOAT" || name == u"REAL" || name == u"DOUBLE" ||
      name == u"DOUBLE PRECISION")
    return ColumnType{DataType::Double, 0, 0, 0};
  // CHAR and NCHAR without a length hold one character; for the other names size 0 means none was
  // declared.
  if (name == u"VARCHAR2" || name == u"NVARCHAR2" || name == u"VARCHAR" || name == u"CHAR" || name == u"NCHAR" ||
      name == u"TEXT")
    return ColumnType{DataType::WideString, 0, 0, hasP ? p : (name == u"CHAR" || name == u"NCHAR" ? 1 : 0)};
  if (name == u"CLOB" || name == u"NCLOB" || name == u"LONG") return ColumnType{DataType::WideMemo, 0, 0, 0};
  if (name == u"DATE") return ColumnType{DataType::DateTime, 0, 0, 0};
  if (name == u"TIMESTAMP") return ColumnType{DataType::DateTimeStamp, 0, 0, 0};
  if (name == u"BLOB" || name == u"RAW" || name == u"LONG RAW") return ColumnType{DataType::Blob, 0, 0, hasP ? p : 0};
  return std::nullopt;
}

const std::vector<MapRule>& standardMapRules() {
  // BCD with precision above 8 or a nonzero scale matches no rule, so NUMBER(10,2) stays BCD.
  static const std::vector<MapRule> rules{
      {DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
      {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
      {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
      {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
      {DataType::DateTime, -1, -1, -1, -1, DataType::DateTimeStamp},
  };
  return rules;
}

ColumnType applyMapRules(const ColumnType& column, const std::vector<MapRule>& rules) {
  auto inRange = [](int v, int lo, int hi) { return (lo == -1 && hi == -1) || (v >= lo && v <= hi); };
  // The first match wins and its result is not mapped again, so order matters where ranges
  // overlap.
  for (const MapRule& r : rules) {
    if (r.source == column.type && inRange(column.precision, r.precisionMin, r.precisionMax) &&
        inRange(column.scale, r.scaleMin, r.scaleMax)) {
      ColumnType out = column;
      out.type = r.target;
      return out;
    }
  }
  return column;
}

}  // namespace r01::data
