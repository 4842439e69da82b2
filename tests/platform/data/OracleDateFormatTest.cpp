/*
 * Puts Oracle date formats through their whole life: a format text is parsed once, and the parsed
 * format then either writes a date as text or reads a text as a date. Parsing refuses what it does
 * not know, while checkReadable separately refuses formats that can be written but not read
 * without ambiguity, so the tests of reading table rows call it before read. Failures are reported
 * as an empty or false result plus a reason in the caller's string, which the tests match by a
 * fragment. Reading takes the clock as a callable, so the tests supply fixed times and can count
 * the calls.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>
#include <string>

#include "platform/data/DateTime.h"
#include "platform/data/OracleDateFormat_p.h"

using r01::data::DateTimeConv;
using r01::data::OracleDateFormat;
using r01::data::TDateTime;

namespace {

// Gives gtest a type that it prints legibly and that compares with a const char* by content.
std::string text(const QString& s) { return s.toStdString(); }

// The reason quotes the offending part as the format spells it, so 'Month' keeps its case. In
// "HH23" the HH is accepted and only the 23 is refused; in "dd_mm" the underscore is no separator
// and is reported together with the letters after it.
TEST(OracleDateFormat, RefusesUnknownElementsAndUnclosedQuotes) {
  const struct {
    const char* format;
    const char* why;
  } cases[] = {
      {"YYYY-MON", "unsupported element 'MON'"}, {"DD/Month", "unsupported element 'Month'"},
      {"YYYY Q", "unsupported element 'Q'"},     {"HH23", "unsupported element '23'"},
      {"dd_mm", "unsupported element '_mm'"},    {"YYYY \"x", "unterminated quoted text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    QString why;
    EXPECT_FALSE(OracleDateFormat::parse(QString::fromUtf8(c.format), why));
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << text(why);
  }
}

// Element names ignore case, but the first letter of an AM/PM element decides the case written:
// "Pm" gives PM and "aM" gives am. Which of the two the format names does not matter, since 23:59
// under "hh am" is "11 pm". On the twelve-hour clock both 00:30 and 12:00 show hour 12, and the
// year 987 is padded to 0987.
TEST(OracleDateFormat, WritesEveryElement) {
  const struct {
    QDateTime at;
    const char* format;
    const char* expected;
  } cases[] = {
      {{QDate(2024, 3, 5), QTime(8, 7, 6)}, "YYYY-MM-DD HH24:MI:SS", "2024-03-05 08:07:06"},
      {{QDate(2005, 1, 1), QTime(0, 0)}, "yy/Yy", "05/05"},
      {{QDate(987, 1, 2), QTime(0, 0)}, "YYYY", "0987"},
      {{QDate(2024, 3, 5), QTime(0, 30)}, "HH12 HH AM", "12 12 AM"},
      {{QDate(2024, 3, 5), QTime(12, 0)}, "HH:MI Pm", "12:00 PM"},
      {{QDate(2024, 3, 5), QTime(23, 59)}, "hh am", "11 pm"},
      {{QDate(2024, 3, 5), QTime(9, 0)}, "aM", "am"},
      {{QDate(2024, 3, 5), QTime(9, 0)}, "DD.MM,YYYY;\"at\" HH24", "05.03,2024;at 09"},
      {{QDate(2024, 3, 5), QTime(9, 0)}, "\"\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    QString why;
    const std::optional<OracleDateFormat> format = OracleDateFormat::parse(QString::fromUtf8(c.format), why);
    // Must be an ASSERT, because the next line dereferences the optional. It leaves the whole
    // test, so the cases after a failed one do not run.
    ASSERT_TRUE(format) << text(why);
    EXPECT_EQ(text(format->format(c.at)), c.expected);
  }
}

// Every format here parses; only reading is in question. Elements that set the same field count as
// repeats even when spelled differently, as with YYYY and YY or HH24 and HH, and the reason names
// the second one. Quoted text sets no field, so "\"dd\" dd" holds a single day.
TEST(OracleDateFormat, ReadableOnlyWithoutRepeatedFieldsOrMixedHours) {
  const struct {
    const char* format;
    const char* why;  // nullptr: readable
  } cases[] = {
      {"dd/mm/yyyy hh24:mi:ss", nullptr},
      {"HH:MI AM", nullptr},
      {"\"dd\" dd", nullptr},
      {"YYYY YY", "twice (YY)"},
      {"HH24 HH", "twice (HH)"},
      {"AM PM", "twice (PM)"},
      {"HH24 PM", "mixes HH24 with AM/PM"},
      {"am hh24", "mixes HH24 with AM/PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    QString why;
    const std::optional<OracleDateFormat> format = OracleDateFormat::parse(QString::fromUtf8(c.format), why);
    ASSERT_TRUE(format) << text(why);
    EXPECT_EQ(format->checkReadable(why), c.why == nullptr);
    if (c.why) {
      EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << text(why);
    }
  }
}

// Reading, with the clock at 2024-07-09 14:05: expected is canonical date
// text, or "error <part of the reason>".
TEST(OracleDateFormat, ReadsAsOracleWithoutExactMatching) {
  // Positions in the reasons count from 1, so the x of "05x03" is at 3. The upper limit for the
  // day follows the month and year read: 29 for February 2024. Hour 12 with an AM marker becomes
  // 0, hence 12:30 A.M. gives 00:30. A text can match its format and still fail, as "/" does,
  // because no field was read from it.
  const struct {
    const char* input;
    const char* format;
    const char* expected;
  } cases[] = {
      {"5/3/2024 8:5", "dd/mm/yyyy hh24:mi", "2024-03-05 08:05:00"},
      {"05-03-2024", "dd/mm/yyyy", "2024-03-05 00:00:00"},         // any punctuation for any separator
      {"  05 / 03 /  2024", "dd/mm/yyyy", "2024-03-05 00:00:00"},  // blanks before elements skipped
      {"05032024", "ddmmyyyy", "2024-03-05 00:00:00"},             // elements take their width
      {"2024", "yyyy", "2024-07-01 00:00:00"},                     // month from the clock, day 1
      {"15", "dd", "2024-07-15 00:00:00"},
      {"99", "yy", "2099-07-01 00:00:00"},  // the clock's century
      {"12:30 A.M.", "hh:mi am", "2024-07-01 00:30:00"},
      {"12:30 pm", "HH12:MI AM", "2024-07-01 12:30:00"},
      {"12", "hh", "2024-07-01 12:00:00"},  // HH alone: as it stands
      {"Dia 05", "\"Dia\" dd", "2024-07-05 00:00:00"},
      {"dia 05", "\" Dia \"dd", "2024-07-05 00:00:00"},     // quoted text trimmed, case ignored
      {"05/03", "dd/mm/yyyy hh24", "2024-03-05 00:00:00"},  // ends early: defaults for the rest
      {"05/03/2024 ", "dd/mm/yyyy", "2024-03-05 00:00:00"},
      {"05/03/2024 x", "dd/mm/yyyy", "error goes on after the format ends ('x')"},
      {"05x03", "dd/mm", "error a separator is expected at position 3"},
      {"Day 05", "\"Dia\" dd", "error \"Dia\" is expected at position 1"},
      {"xx", "dd", "error a number for DD is expected at position 1"},
      {"08 QM", "HH AM", "error AM or PM is expected at position 4"},
      {"", "dd", "error holds no date"},
      {"/", "/", "error holds no date"},
      {"30/02/2024", "dd/mm/yyyy", "error the day must be between 1 and 29"},
      {"00/02/2024", "dd/mm/yyyy", "error the day must be between 1 and 29"},
      {"01/00/2024", "dd/mm/yyyy", "error the month must be between 1 and 12"},
      {"0000", "yyyy", "error the year must be between 1 and 9999"},
      {"00", "hh", "error the hour must be between 1 and 12"},
      {"24", "hh24", "error the hour must be between 0 and 23"},
      {"60", "mi", "error the minutes must be between 0 and 59"},
      {"60", "ss", "error the seconds must be between 0 and 59"},
  };
  // Fixed, so that the defaults can be written into the table. Its 14:05 appears in no expected
  // value: hours and minutes that the text leaves out become zero instead of coming from the
  // clock.
  const auto clock = [] { return QDateTime(QDate(2024, 7, 9), QTime(14, 5)); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " as " + c.format);
    QString why;
    const std::optional<OracleDateFormat> format = OracleDateFormat::parse(QString::fromUtf8(c.format), why);
    // The && keeps checkReadable from running on an empty optional. It also makes sure that an
    // expected error comes from read and not from a format that was refused earlier.
    ASSERT_TRUE(format && format->checkReadable(why)) << text(why);
    const std::optional<TDateTime> date = format->read(QString::fromUtf8(c.input), clock, why);
    const std::string expected = c.expected;
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test. The substr(6) below skips the six characters of "error ".
    if (expected.rfind("error ", 0) == 0) {
      // The dereference is reached only when the expectation fails, which is exactly when date
      // holds a value.
      EXPECT_FALSE(date) << text(DateTimeConv::toCanonicalText(*date));
      EXPECT_TRUE(why.contains(QString::fromStdString(expected.substr(6)))) << text(why);
    } else {
      ASSERT_TRUE(date) << text(why);
      EXPECT_EQ(text(DateTimeConv::toCanonicalText(*date)), expected);
    }
  }
}

// A two-digit year needs the clock for its century, a missing year or month for its value. Missing
// seconds do not, so the first case expects no call at all.
TEST(OracleDateFormat, AsksTheClockOnlyForWhatTheTextLeavesOut) {
  const struct {
    const char* input;
    const char* format;
    int clockCalls;
  } cases[] = {
      {"05/03/2024 08:15", "dd/mm/yyyy hh24:mi", 0},
      {"05/03/24", "dd/mm/yy", 1},
      {"05/03", "dd/mm", 1},
      {"2024", "yyyy", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    int calls = 0;
    // Captures calls by reference, so the count arrives here even if the callable is copied on its
    // way through read.
    const auto clock = [&calls] {
      ++calls;
      return QDateTime(QDate(2024, 7, 9), QTime(14, 5));
    };
    QString why;
    const std::optional<OracleDateFormat> format = OracleDateFormat::parse(QString::fromUtf8(c.format), why);
    ASSERT_TRUE(format);
    EXPECT_TRUE(format->read(QString::fromUtf8(c.input), clock, why)) << text(why);
    EXPECT_EQ(calls, c.clockCalls);
  }

  // A clock without a valid date fails only a text that needs it.
  QString why;
  const std::optional<OracleDateFormat> format = OracleDateFormat::parse(QStringLiteral("dd/mm"), why);
  ASSERT_TRUE(format);
  // The text has no year, so the clock must be asked, and a default-constructed QDateTime is
  // invalid. The read has to fail with a reason instead of building a date from it.
  EXPECT_FALSE(format->read(
      QStringLiteral("05/03"), [] { return QDateTime(); }, why));
  EXPECT_TRUE(why.contains(QStringLiteral("clock gave no valid date"))) << text(why);
}

}  // namespace
