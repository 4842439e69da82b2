#pragma once
// A named statement parameter: a data type and a value. A parameter whose
// value was never assigned is bound as null when it has a data type, and
// is an error naming it when it has neither. Empty text binds as null, as
// Oracle reads ''.

#include "platform/data/DataType.h"
#include "platform/data/Value.h"

#include <QString>

namespace r01::data {

/// One named parameter of a query.
class Param {
 public:
  /// A parameter named name (as first written in the statement).
  explicit Param(QString name) : name_(std::move(name)) {}

  /// The name as written.
  const QString& Name() const { return name_; }
  /// The declared data type (Unknown until set or assigned).
  DataType GetDataType() const { return type_; }
  /// Declares the data type without a value: the parameter binds as null.
  void SetDataType(DataType t) { type_ = t; }
  /// True once a value (or null via Clear) was assigned.
  bool Assigned() const { return assigned_; }
  /// The value (null until assigned).
  const Value& AsValue() const { return value_; }
  /// True when the value is null.
  bool IsNull() const { return value_.isNull(); }

  /// Assigns a floating-point number (type Double).
  void SetAsFloat(double v) { set(DataType::Double, Value::real(v)); }
  /// Assigns a whole number (type Int32, or Int64 when it does not fit).
  void SetAsInteger(qint64 v);
  /// Assigns a date-time (type DateTime).
  void SetAsDateTime(TDateTime v) { set(DataType::DateTime, Value::dateTime(v)); }
  /// Assigns a text (type WideString); '' is null.
  void SetAsString(const QString& v) { set(DataType::WideString, v.isEmpty() ? Value() : Value::text(v)); }
  /// Assigns binary content (type Blob); empty bytes are null.
  void SetAsBlob(const QByteArray& v) { set(DataType::Blob, v.isEmpty() ? Value() : Value::blob(v)); }
  /// Assigns null, keeping the data type.
  void Clear() {
    value_ = Value();
    assigned_ = true;
  }

  /// The value to bind; throws UsageError naming the parameter when it has
  /// neither a value nor a data type.
  Value BindValue() const;

 private:
  void set(DataType t, Value v) {
    type_ = t;
    value_ = std::move(v);
    assigned_ = true;
  }
  QString name_;
  DataType type_ = DataType::Unknown;
  Value value_;
  bool assigned_ = false;
};

}  // namespace r01::data
