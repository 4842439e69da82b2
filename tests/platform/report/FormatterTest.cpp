/*
 * Checks how numbers, dates and field values become text under a display format and a set of
 * separators. Each test runs a table of cases through one static Formatter function, which gets
 * its separators as an argument. The field value cases depend on both the kind of the value and a
 * flag that marks the field as a date.
 */
#include "platform/data/Value.h"
#include "platform/report/Formatter_p.h"

#include <gtest/gtest.h>

using namespace r01::report;

namespace {

ReportFormats Brazilian() {
  ReportFormats f;
  f.decimalSeparator = u',';
  f.thousandSeparator = u'.';
  return f;
}

TEST(Formatter, WritesNumbersInDisplayFormats) {
  struct Case {
    double value;
    const char* format;
    const char* c;   // with '.' and ','
    const char* br;  // with ',' and '.'
  };
  // Halves round away from zero here, 2.5 to 3. A second section formats negatives without their
  // sign, so -3 under 0;(0) gives (3), and a third serves zero.
  const Case cases[] = {
      {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
      {-1234567.891, "#,##0.00", "-1,234,567.89", "-1.234.567,89"},
      {2.5, "0", "3", "3"},
      {0.5, "#.##", ".5", ",5"},
      {0, "#,##0", "0", "0"},
      {7, "000", "007", "007"},
      {1.25, "0.0#", "1.25", "1,25"},
      {1.2, "0.0#", "1.2", "1,2"},
      {-3, "0;(0)", "(3)", "(3)"},
      {0, "0.00;-0.00;\"nil\"", "nil", "nil"},
      {12, "\"R$ \"#,##0.00", "R$ 12.00", "R$ 12,00"},
      {15, "", "15", "15"},
      {0.1, "", "0.1", "0,1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatter::Number(c.value, c.format, ReportFormats{}), QString::fromUtf8(c.c))
        << c.value << " " << c.format;
    EXPECT_EQ(Formatter::Number(c.value, c.format, Brazilian()), QString::fromUtf8(c.br)) << c.value << " " << c.format;
  }
}

TEST(Formatter, WritesDatesInDisplayFormats) {
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
  const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
  struct Case {
    QDateTime value;
    const char* format;
    const char* expected;
  };
  // In a format, mm is the month unless it follows an hour. An empty format leaves out the time at
  // midnight.
  const Case cases[] = {
      {when, "dd/mm/yyyy", "05/03/2024"},
      {when, "d/m/yy", "5/3/24"},
      {when, "hh:mm", "14:07"},  // minutes after an hour
      {when, "hh:nn:ss.zzz", "14:07:09.045"},
      {when, "dd \"de\" mmmm", "05 de March"},
      {when, "h:nn am/pm", "2:07 pm"},
      {when, "", "05/03/2024 14:07:09"},
      {midnight, "", "05/03/2024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Formatter::DateTime(c.value, c.format, ReportFormats{}), QString::fromUtf8(c.expected)) << c.format;
  ReportFormats dotted;
  dotted.dateSeparator = u'.';
  // The slash in the format stands for the configured separator and is not copied as it is.
  EXPECT_EQ(Formatter::DateTime(when, "dd/mm/yyyy", dotted), "05.03.2024");
}

TEST(Formatter, WritesFieldValuesByKind) {
  using r01::data::Value;
  const double day = r01::data::DateTimeConv::encode(QDate(2024, 3, 15));
  struct Case {
    Value value;
    bool isDate;
    const char* format;
    const char* expected;
  };
  // The flag makes a plain number or text read as a date; a dateTime value needs no flag. Text
  // that is not a number passes through unchanged, and an empty value gives empty text.
  const Case cases[] = {
      {Value(), false, "#,##0", ""},
      {Value::dateTime(day), false, "dd/mm/yyyy", "15/03/2024"},
      {Value::real(day), true, "dd/mm/yyyy", "15/03/2024"},
      {Value::text("2024-03-15 10:30:00"), true, "dd/mm/yyyy hh:nn", "15/03/2024 10:30"},
      {Value::text("1234.5"), false, "#,##0.0", "1,234.5"},
      {Value::text("SIF 123"), false, "#,##0", "SIF 123"},
      {Value::integer(42), false, "", "42"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Formatter::Value(c.value, c.isDate, c.format, ReportFormats{}), QString::fromUtf8(c.expected))
        << c.expected;
}

}  // namespace
