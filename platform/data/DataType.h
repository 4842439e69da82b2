#pragma once
// Field data types and the connection's data-type map rules. A driver
// describes each result column by a source type with precision and scale;
// the connection's map rules then turn it into the field's target type.
// The module's connection uses the rule table standardMapRules() returns.

#include <QString>

#include <optional>
#include <vector>

namespace r01::data {

/// Data types of columns, parameters and fields.
enum class DataType {
  Unknown,
  Boolean,
  SByte,  ///< signed 8-bit integer
  Int16,
  Int32,
  Int64,
  Double,
  BCD,         ///< decimal of up to 18 digits and scale up to 4
  FmtBCD,      ///< any other decimal, up to 38 digits
  WideString,  ///< text of bounded size
  WideMemo,    ///< text of unbounded size
  DateTime,
  DateTimeStamp,
  Blob,
};

/// The type name as the original platform spells it ("dtFmtBCD", ...).
QString dataTypeName(DataType t);

/// True for the integer types (SByte to Int64).
bool isIntegerType(DataType t);
/// True for integer, floating and decimal types.
bool isNumericType(DataType t);
/// True for DateTime and DateTimeStamp.
bool isDateTimeType(DataType t);
/// True for WideString and WideMemo.
bool isTextType(DataType t);

/// A column's description as a driver reports it, before map rules.
struct ColumnType {
  DataType type = DataType::Unknown;  ///< the driver's type
  int precision = 0;                  ///< digits, for decimals
  int scale = 0;                      ///< digits after the point, for decimals
  int size = 0;                       ///< characters, for bounded text
};

/// Reads an Oracle-style declared type ("NUMBER(10,2)", "VARCHAR2(60)",
/// "DATE", "BLOB", ...) as the source type a driver reports for it:
/// NUMBER(p,s) is BCD when p <= 18 and s <= 4, else FmtBCD; NUMBER without
/// precision is FmtBCD(38,38) (a floating decimal); INTEGER is NUMBER(38);
/// FLOAT, BINARY_DOUBLE, REAL and DOUBLE are Double; (N)VARCHAR2, (N)CHAR,
/// VARCHAR and TEXT are WideString; CLOB is WideMemo; DATE is DateTime;
/// TIMESTAMP is DateTimeStamp; BLOB is Blob. Case is ignored.
/// Returns nothing for an empty or unrecognised declaration.
std::optional<ColumnType> parseDeclaredType(const QString& declared);

/// One data-type map rule: a source type with inclusive precision and scale
/// ranges (a range of -1..-1 matches every value) and the target type.
struct MapRule {
  DataType source;
  int precisionMin;
  int precisionMax;
  int scaleMin;
  int scaleMax;
  DataType target;
};

/// The module connection's rules: FmtBCD 0..38/1..38 -> Double; BCD 0..2/0
/// -> SByte; BCD 3..4/0 -> Int16; BCD 5..8/0 -> Int32; DateTime -> DateTimeStamp.
const std::vector<MapRule>& standardMapRules();

/// The column's type after the first matching rule; unchanged when none matches.
ColumnType applyMapRules(const ColumnType& column, const std::vector<MapRule>& rules);

}  // namespace r01::data
