#pragma once
// A field is a named column of a data set, read (and, in edit state,
// written) at the data set's current record. Fields are created when their
// data set opens and destroyed when it closes; hold them no longer.

#include "platform/data/DataType.h"
#include "platform/data/Value.h"

#include <QString>

namespace r01::data {

class DataSet;

/// Per-field flags a provider uses when it writes changes back.
enum ProviderFlag : unsigned {
  pfInUpdate = 1u << 0,  ///< the field is written by updates
  pfInWhere = 1u << 1,   ///< the field takes part in the WHERE of updates and deletes
  pfInKey = 1u << 2,     ///< the field is part of the key
  pfHidden = 1u << 3,    ///< the field is not sent to clients
};
/// A set of ProviderFlag values.
using TProviderFlags = unsigned;

/// One column of a data set, accessed at the current record.
class Field {
 public:
  /// A field of owner at column index with the given (mapped) type.
  Field(DataSet* owner, int index, QString name, ColumnType type);

  /// The column name as the engine reports it.
  const QString& FieldName() const { return name_; }
  /// Position in the data set, from 0.
  int Index() const { return index_; }
  /// The field's data type after the connection's map rules.
  DataType GetDataType() const { return type_.type; }
  /// Precision, scale and size as described.
  const ColumnType& Type() const { return type_; }

  /// Provider flags of the field (pfInUpdate and pfInWhere by default).
  TProviderFlags ProviderFlags = pfInUpdate | pfInWhere;
  /// Whether the field must hold a value (false by default).
  bool Required = false;

  /// The value at the current record (or in the edit buffer).
  const Value& AsValue() const;
  /// True when the current value is null.
  bool IsNull() const { return AsValue().isNull(); }
  /// The value as a double (null gives 0).
  double AsFloat() const { return AsValue().toFloat(); }
  /// The value as a whole number (null gives 0).
  qint64 AsInteger() const { return AsValue().toInteger(); }
  /// The value as text (null gives "").
  QString AsString() const { return AsValue().toText(); }
  /// The value as a TDateTime (null gives 0).
  TDateTime AsDateTime() const { return AsValue().toDateTime(); }
  /// The value as bytes.
  QByteArray AsBytes() const { return AsValue().toBlob(); }

  /// Assigns a value, converted to the field's type; only in edit state.
  /// Throws UsageError outside edit state, ConversionError for a value that
  /// does not convert.
  void SetValue(const Value& v);
  /// Assigns a double.
  void SetAsFloat(double v) { SetValue(Value::real(v)); }
  /// Assigns a whole number.
  void SetAsInteger(qint64 v) { SetValue(Value::integer(v)); }
  /// Assigns a text.
  void SetAsString(const QString& v) { SetValue(Value::text(v)); }
  /// Assigns a date-time.
  void SetAsDateTime(TDateTime v) { SetValue(Value::dateTime(v)); }
  /// Assigns null.
  void Clear() { SetValue(Value()); }

  /// A raw engine value converted to a field of type t (used when loading rows).
  /// Throws ConversionError naming nothing; callers add the context.
  static Value Coerce(const Value& raw, const ColumnType& t);

 private:
  DataSet* owner_;
  int index_;
  QString name_;
  ColumnType type_;
};

}  // namespace r01::data
