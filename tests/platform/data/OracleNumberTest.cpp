/*
 * Checks how OracleNumber reads text, prints doubles, truncates and turns into a decimal. A value
 * is either whole, held in a 64-bit integer, or real, held in a double, and the flag `whole` says
 * which of the two fields counts. The parsing, printing and truncating tests run tables of cases,
 * and the trace in each loop names the failing row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/data/OracleNumber_p.h"

using r01::data::OracleNumber;

namespace {

TEST(OracleNumber, ReadsTextAsOraclesImplicitConversion) {
  enum Kind { None, Integer, Real };
  const struct {
    const char* text;
    Kind kind;
    std::int64_t integer;
    double real;
  } cases[] = {
      {" 12 ", Integer, 12, 0},
      {"+5", Integer, 5, 0},
      {"-0", Integer, 0, 0},
      {"-9223372036854775808", Integer, std::numeric_limits<std::int64_t>::min(), 0},
      {"9223372036854775808", Real, 0, 9223372036854775808.0},  // past 64 bits: a double
      {"1.", Real, 0, 1.0},
      {".5", Real, 0, 0.5},
      {"-2.5e-1", Real, 0, -0.25},
      {"1E3", Real, 0, 1000.0},
      {"", None, 0, 0},
      {"   ", None, 0, 0},
      {".", None, 0, 0},
      {"-", None, 0, 0},
      {"+-1", None, 0, 0},
      {"1e", None, 0, 0},
      {"1e+", None, 0, 0},
      {"1 2", None, 0, 0},
      {"0x10", None, 0, 0},
      {"1e400", None, 0, 0},  // not finite
      {"2024-03-15", None, 0, 0},
      {"\t1", None, 0, 0},  // only blanks are skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<OracleNumber> n = OracleNumber::parse(c.text);
    // Ends the test on a mismatch, since the checks below dereference `n`; a row expecting None
    // goes no further than this.
    ASSERT_EQ(n.has_value(), c.kind != None);
    if (!n) continue;
    EXPECT_EQ(n->whole, c.kind == Integer);
    if (c.kind == Integer) {
      EXPECT_EQ(n->integer, c.integer);
    } else {
      // Exact comparison works here because each expected real, such as -0.25 or 2^63, is exactly
      // representable as a double.
      EXPECT_EQ(n->real, c.real);
    }
  }
}

TEST(OracleNumber, PrintsDoublesInDefaultTextIncludingTheValuesWithoutDecimal) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5"},
      {-0.25, "-.25"},
      {15.0, "15"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OracleNumber::text(c.value), c.text);
  }
}

TEST(OracleNumber, TruncatesTowardZeroWithinAQuadrillion) {
  // Results saturate at this bound in both directions. The bound must apply before any cast, as
  // converting 1e300 to a 64-bit integer is undefined.
  constexpr std::int64_t kLimit = 1'000'000'000'000'000;
  const struct {
    // Rows fill the fields by position: whole, integer, real.
    OracleNumber number;
    std::int64_t expected;
  } cases[] = {
      {{true, 5, 0.0}, 5},
      {{true, std::numeric_limits<std::int64_t>::max(), 0.0}, kLimit},
      {{true, std::numeric_limits<std::int64_t>::min(), 0.0}, -kLimit},
      {{false, 0, 2.9}, 2},
      {{false, 0, -2.9}, -2},
      {{false, 0, 1e300}, kLimit},
      {{false, 0, -std::numeric_limits<double>::infinity()}, -kLimit},
      {{false, 0, std::nan("")}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number.whole ? std::to_string(c.number.integer) : std::to_string(c.number.real));
    EXPECT_EQ(c.number.truncated(), c.expected);
  }
}

TEST(OracleNumber, DecimalOfAWholeNumberIsExact) {
  // A detour through double would show here: 2^63 - 1 needs 63 bits, a double has 53, and the text
  // would end in 808.
  const OracleNumber whole{true, std::numeric_limits<std::int64_t>::max(), 0.0};
  EXPECT_EQ(whole.decimal().text(), "9223372036854775807");
  // The sum is 0.30000000000000004 as a double, so ".3" requires rounding to fewer than 17
  // significant digits.
  const OracleNumber real{false, 0, 0.1 + 0.2};
  EXPECT_EQ(real.decimal().text(), ".3");
}

}  // namespace
