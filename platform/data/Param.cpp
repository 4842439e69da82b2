/*
 * Sizes integers on assignment and stops untyped, unassigned parameters at binding.
 */
#include "platform/data/Param.h"

#include "platform/data/DataError.h"

#include <limits>

namespace r01::data {

void Param::SetAsInteger(qint64 v) {
  // Both bounds are inclusive: 2147483647 stays Int32, 2147483648 becomes Int64.
  const bool fits = v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
  set(fits ? DataType::Int32 : DataType::Int64, Value::integer(v));
}

Value Param::BindValue() const {
  // After Clear() even an Unknown type passes, because assigned_ is true.
  if (!assigned_ && type_ == DataType::Unknown)
    throw UsageError(QStringLiteral("Parameter '%1' has no value and no data type").arg(name_));
  return value_;
}

}  // namespace r01::data
