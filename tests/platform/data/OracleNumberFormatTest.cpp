#include <gtest/gtest.h>

#include <string>

#include "platform/data/OracleDecimal_p.h"
#include "platform/data/OracleNumberFormat_p.h"

using r01::data::OracleDecimal;
using r01::data::OracleNumberFormat;

namespace {

// One value through one mask: the text, or "error" for a refused mask.
struct Case {
  double value;
  const char* mask;
  const char* expected;
};

TEST(OracleNumberFormat, FormatsThroughDigitMasks) {
  const Case cases[] = {
      // Width kept, sign column in front, group separators only between digits.
      {1234567.891, "9,999,999.99", " 1,234,567.89"},
      {-1234, "9,999", "-1,234"},
      {5, "0,000", " 0,005"},
      {5, "9,990", "     5"},
      {0, "9,990", "     0"},
      {-99, "99", "-99"},
      {0.5, ".99", " .50"},
      {0.5, "99", "  1"},         // no fraction slots: rounded to whole
      {0.4, "99", "  0"},         // a number shows at least one digit
      {-0.004, "0.00", " 0.00"},  // rounds to zero, which has no sign
      {0.25, "9.9", "  .3"},
      // FM: no padding, no sign column, trailing zeros kept only where the mask says 0.
      {1234, "FM9,999", "1,234"},
      {-5, "FM999", "-5"},
      {1.5, "FM9.900", "1.500"},
      {1.5, "FM9.099", "1.5"},
      {1.5, "fM9.999", "1.5"},
      {0.5, "FM.99", ".5"},
      // Too wide: '#' over the mask's width and the sign column.
      {1000, "999", "####"},
      {99.995, "99.99", "######"},
      {-1000, "FM999", "####"},
      // Refused masks.
      {1, "", "error"},
      {1, "FM", "error"},
      {1, ",", "error"},
      {1, "9.9.9", "error"},
      {1, "9D99", "error"},
      {1, "9G999", "error"},
      {1, "S999", "error"},
      {1, "999MI", "error"},
      {1, "9,99.9,", "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " through '" + c.mask + "'");
    std::string out = "untouched";
    QString why;
    const bool ok = OracleNumberFormat::format(OracleDecimal::fromDouble(c.value), QString::fromUtf8(c.mask), out, why);
    if (std::string(c.expected) == "error") {
      EXPECT_FALSE(ok) << out;
      EXPECT_EQ(out, "untouched");
      EXPECT_TRUE(why.contains(QStringLiteral("not a supported number format"))) << why.toStdString();
    } else {
      EXPECT_TRUE(ok) << why.toStdString();
      EXPECT_EQ(out, c.expected);
    }
  }
}

}  // namespace
