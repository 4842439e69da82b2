#pragma once
// A numeric value as the embedded engine holds it (a 64-bit integer or a
// double) with the Oracle readings the built-ins need: Oracle's implicit
// conversion of text to a number, Oracle's default text of a number, the
// exact decimal behind it (OracleDecimal) and a count or position cut to a
// safe range. Everything is constant time or linear in the text; the class
// has no engine dependency.

#include "platform/data/OracleDecimal_p.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace r01::data {

/// An integer or a double, as the engine gives a numeric value.
class OracleNumber {
 public:
  /// True when the value is the integer, false when it is the double.
  bool whole = false;
  /// The value when whole.
  std::int64_t integer = 0;
  /// The value when not whole (may be NaN or infinite).
  double real = 0.0;

  /// Reads a number from text as Oracle's implicit conversion does: blanks
  /// around, optional sign, digits with an optional point, optional exponent.
  /// Plain integers that fit 64 bits stay whole; anything else becomes a
  /// double and must be finite. Nothing for any other text.
  static std::optional<OracleNumber> parse(std::string_view text);

  /// Oracle's default text of a double (see OracleDecimal::text); "NaN",
  /// "Inf" and "-Inf" for the values that have no decimal.
  static std::string text(double v);

  /// The exact decimal of the value; the value must be finite.
  OracleDecimal decimal() const {
    return whole ? OracleDecimal::fromInteger(integer) : OracleDecimal::fromDouble(real);
  }

  /// Truncated toward zero, limited to +-1e15 (enough for any position or
  /// count); 0 for NaN.
  std::int64_t truncated() const;
};

}  // namespace r01::data
