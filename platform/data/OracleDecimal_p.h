#pragma once
// A decimal number as Oracle computes with it, for the Oracle built-ins the
// embedded engine lacks. The engine holds numbers as 64-bit integers or
// doubles; to round and print as Oracle would, a double is first read as the
// decimal of 15 significant digits (DBL_DIG) nearest to it: the most a double
// carries faithfully, and few enough that binary artefacts disappear
// (0.1 + 0.2 prints as .3 and rounding 2.675 to 2 places gives 2.68). Whole
// doubles within the 64-bit range are taken exactly, and from 1e15 on, where
// 15 digits would cut into the integer part, a double is read in its shortest
// exact form.
//
// The value is 0.<digits> x 10^point: 2.675 is {"2675", 1}, 0.05 is {"5", -1},
// 1500 is {"15", 4}. Digits carry no leading or trailing zeros and zero has
// none. Every operation is linear in the number of digits; the class is a
// plain value with no engine dependency.

#include <cstdint>
#include <optional>
#include <string>

namespace r01::data {

/// Sign, significant digits and point position of a decimal number.
class OracleDecimal {
 public:
  /// True for a negative value (never for zero).
  bool negative = false;
  /// Significant digits, no leading or trailing zeros; empty for zero.
  std::string digits;
  /// Position of the decimal point relative to the first digit.
  int point = 0;

  /// The exact decimal of a 64-bit integer.
  static OracleDecimal fromInteger(std::int64_t v);

  /// The decimal of 15 significant digits nearest to a finite double; whole
  /// values within the 64-bit range exactly; from 1e15 on the shortest exact
  /// form. The result for NaN or infinity is unspecified.
  static OracleDecimal fromDouble(double v);

  /// True for zero.
  bool isZero() const { return digits.empty(); }

  /// Strips leading and trailing zero digits (adjusting the point) and makes
  /// zero canonical (no digits, not negative, point 0).
  void normalize();

  /// Rounds to `places` decimal places (negative: to tens, hundreds, ...),
  /// halves away from zero.
  void round(int places);

  /// The value as a 64-bit integer when it is whole and fits.
  std::optional<std::int64_t> toInteger() const;

  /// The nearest double.
  double toDouble() const;

  /// Digits before the point, "" when the integer part is zero.
  std::string integerDigits() const;

  /// The first `count` digits after the point, zero-padded.
  std::string fractionDigits(int count) const;

  /// Oracle's default text: no point for whole numbers, no leading zero
  /// before the point, no trailing zeros (15, -3, .5, -.25); text longer than
  /// 40 characters switches to scientific form (1E+50).
  std::string text() const;
};

}  // namespace r01::data
