/*
 * Checks the decimal type that stands between doubles or integers and Oracle's number text. A
 * value is a sign, a string of digits and a point position, read as 0.digits times ten to the
 * power of point, so "15" with point 4 is 1500. The tests build values from doubles, integers or
 * these raw parts, round them in place, and take them out again as text, digit runs, a 64-bit
 * integer or a double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/data/OracleDecimal_p.h"

using r01::data::OracleDecimal;

namespace {

// 0.1 + 0.2 is 0.30000000000000004 as a double; cut to fifteen significant digits and stripped of
// trailing zeros it becomes .3. The text has no zero before the point, and negative zero loses its
// sign.
TEST(OracleDecimal, ReadsDoublesAsTheirFifteenDigitDecimal) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, ".3"},
      {1.0 / 3, ".333333333333333"},
      {-0.0, "0"},
      {2.675, "2.675"},
      {1e-7, ".0000001"},
      {123456789012345678.0, "123456789012345680"},  // whole: taken exactly as the double holds it
      {1e15 + 0.5, "1000000000000000.5"},            // past 1e15: shortest exact form, no cut
      {1.5e50, "1.5E+50"},
      {-1e-50, "-1E-50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OracleDecimal::fromDouble(c.value).text(), c.text);
  }
}

// Rounding works on the decimal digits, not on the binary value: the double 2.675 lies slightly
// below 2.675 and would otherwise give 2.67. Negative places round left of the point, so 1250 at
// -2 gives 1300 and 49 gives 0. Places far outside the digits, such as -1000 and 1000, must work
// too.
TEST(OracleDecimal, RoundsHalvesAwayFromZeroAtAnyPlace) {
  const struct {
    double value;
    int places;
    const char* text;
  } cases[] = {
      {2.675, 2, "2.68"},  {-2.675, 2, "-2.68"}, {9.995, 2, "10"},  {0.4, 0, "0"},     {-0.5, 0, "-1"},
      {1250, -2, "1300"},  {49, -2, "0"},        {999, -3, "1000"}, {5, -1, "10"},     {0.05, -1, "0"},
      {0.0005, 3, ".001"}, {1.25, 5, "1.25"},    {0, 2, "0"},       {0.5, -1000, "0"}, {7, 1000, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.places));
    OracleDecimal d = OracleDecimal::fromDouble(c.value);
    d.round(c.places);
    EXPECT_EQ(d.text(), c.text);
    if (d.isZero()) {
      EXPECT_FALSE(d.negative) << "zero carries no sign";
    }
  }
}

TEST(OracleDecimal, GivesAnIntegerOnlyWhenWholeAndWithinSixtyFourBits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    // The negative range reaches one further than the positive, so the digits 9223372036854775808
    // fit only with a minus sign. "1" with point 20 is ten to the 19th, too large, and "15" with
    // point 1 is 1.5, not whole.
    OracleDecimal value;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {OracleDecimal::fromInteger(kMax), kMax},
      {OracleDecimal::fromInteger(kMin), kMin},
      {OracleDecimal::fromInteger(0), 0},
      {{false, "15", 4}, 1500},
      {{false, "9223372036854775808", 19}, std::nullopt},
      {{true, "9223372036854775808", 19}, kMin},
      {{true, "9223372036854775809", 19}, std::nullopt},
      {{false, "1", 20}, std::nullopt},
      {{false, "15", 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.value.negative ? "-" : "") + c.value.digits + " point " + std::to_string(c.value.point));
    EXPECT_EQ(c.value.toInteger(), c.expected);
  }
}

// integerDigits is empty for a value below one, so a caller wanting a leading zero must add it.
// fractionDigits fills up to the requested count on both sides: .5 gives "500" and .05 gives
// "050".
TEST(OracleDecimal, GivesDigitsAroundThePointAndTheNearestDouble) {
  OracleDecimal d = OracleDecimal::fromDouble(1234.5);
  EXPECT_EQ(d.integerDigits(), "1234");
  EXPECT_EQ(d.fractionDigits(3), "500");
  const OracleDecimal small = OracleDecimal::fromDouble(0.05);
  EXPECT_EQ(small.integerDigits(), "");
  EXPECT_EQ(small.fractionDigits(3), "050");
  EXPECT_EQ(OracleDecimal::fromInteger(1500).integerDigits(), "1500");

  d = OracleDecimal::fromDouble(2.675);
  d.round(2);
  // Exact equality is intended: the decimal 2.68 must convert to the same double as the literal.
  EXPECT_EQ(d.toDouble(), 2.68);
  EXPECT_EQ(OracleDecimal::fromDouble(-1e-300).toDouble(), -1e-300);
  EXPECT_EQ(OracleDecimal().toDouble(), 0.0);
}

}  // namespace
