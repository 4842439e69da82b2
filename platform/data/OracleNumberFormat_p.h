#pragma once
// Number format models of TO_CHAR(number, fmt): the simple digit masks.
// A mask is an optional FM prefix (in any letter case), then
//   9   a digit, blank when it is a leading zero
//   0   a digit, zero shown (leading zeros show from the first 0 on)
//   ,   the group separator, shown only between digits
//   .   the decimal point, at most once
// Other number elements are an error. The value is rounded to the mask's
// fraction places, halves away from zero. Without FM the result has a
// leading column for the sign (blank for a positive value) and keeps the
// mask's width; FM drops the padding and the trailing fraction zeros that
// stand in 9 positions. A value too wide for the mask prints as '#' over the
// mask's width plus one. Cost is linear in the mask and the value's digits;
// no engine dependency.

#include "platform/data/OracleDecimal_p.h"

#include <QString>

#include <string>

namespace r01::data {

/// Formats decimals through Oracle number masks.
class OracleNumberFormat {
 public:
  /// Formats value (finite) through format into out. Returns false, with
  /// why completing the sentence "format '<fmt>' ...", when the format is
  /// not a supported mask; out is then unchanged.
  static bool format(const OracleDecimal& value, const QString& format, std::string& out, QString& why);
};

}  // namespace r01::data
