/*
 * Checks the conversion between dates held as a day count in a double, their canonical text and
 * QDateTime. Day 0 is 1899-12-30 and the fraction is the time of day.
 */
#include "platform/data/DateTime.h"

#include <gtest/gtest.h>

using r01::data::DateTimeConv;

namespace {

TEST(DateTime, DayCountsMatchTheCalendar) {
  struct Case {
    double value;
    const char* text;
  };
  // For negative values the whole part counts back but the fraction still runs forward: -1.25 is
  // one day before day 0, at 06:00.
  const Case cases[] = {
      {0.0, "1899-12-30 00:00:00"},
      {0.125, "1899-12-30 03:00:00"},
      {1.5, "1899-12-31 12:00:00"},
      {-1.25, "1899-12-29 06:00:00"},
      {45352.0, "2024-03-01 00:00:00"},
      {45352.5 + 1.0 / 86400 * 9, "2024-03-01 12:00:09"},
      // 08:15:59.6 rounds to the next second when stored
      {45352.0 + (8 * 3600 + 15 * 60 + 59.6) / 86400, "2024-03-01 08:16:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeConv::toCanonicalText(c.value), QString::fromLatin1(c.text)) << c.value;
    const auto back = DateTimeConv::fromCanonicalText(QString::fromLatin1(c.text));
    ASSERT_TRUE(back.has_value()) << c.text;
    // The text holds whole seconds, so the way back gives the rounded value, not the original.
    EXPECT_NEAR(*back, DateTimeConv::roundToSecond(c.value), 1e-9) << c.text;
  }
}

TEST(DateTime, ParsesOnlyTheCanonicalForms) {
  EXPECT_EQ(DateTimeConv::fromCanonicalText(u"2024-03-01"), 45352.0);
  EXPECT_NEAR(*DateTimeConv::fromCanonicalText(u"2024-03-01T06:00"), 45352.25, 1e-12);
  EXPECT_NEAR(*DateTimeConv::fromCanonicalText(u"2024-03-01 06:00:00.500"), 45352.25 + 0.5 / 86400, 1e-12);
  // Besides other layouts, this covers a day that does not exist, an hour past 23, trailing text
  // and missing leading zeros.
  for (const char16_t* bad :
       {u"", u"01/03/2024", u"2024-02-30", u"2024-03-01 25:00", u"2024-03-01 10:00:00x", u"2024-3-1"})
    EXPECT_FALSE(DateTimeConv::fromCanonicalText(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(DateTime, QtRoundTripAndInvalidValues) {
  const QDateTime dt(QDate(2026, 12, 15), QTime(23, 59, 59, 999));
  EXPECT_EQ(DateTimeConv::toQDateTime(DateTimeConv::fromQDateTime(dt)), dt);
  EXPECT_FALSE(DateTimeConv::toQDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
  // A day count beyond the calendar's range gives an invalid date and empty text.
  EXPECT_FALSE(DateTimeConv::toQDateTime(1e12).isValid());
  EXPECT_TRUE(DateTimeConv::toCanonicalText(1e12).isEmpty());
}

}  // namespace
