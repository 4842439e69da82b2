#pragma once
// Display formats of data texts, sums and system variables, written as the
// layouts write them.
//
// Numbers: up to three sections "positive;negative;zero". In a section,
// '0' is a digit always shown, '#' a digit shown when significant, '.' the
// decimal point (written as ReportFormats::decimalSeparator), ',' anywhere
// in the integer part asks for thousands separators; text in quotes and any
// other character is copied. Rounding is half away from zero.
// Examples: "#,##0.00" writes 1234.5 as "1,234.50"; "0" writes 2.5 as "3".
//
// Dates and times: d dd (day), ddd dddd (weekday name), m mm (month), mmm
// mmmm (month name), yy yyyy (year), h hh (hour), n nn (minute), s ss
// (second), z zzz (milliseconds), "am/pm" (which turns hours to a 12-hour
// clock); 'm' right after an hour is a minute; '/' and ':' are the date and
// time separators; text in quotes is copied. Names are English.

#include "platform/report/ReportTypes.h"

#include <QDateTime>
#include <QString>

namespace r01::data {
class Value;
}

namespace r01::report {

/// Text forms of numbers, dates and values.
class Formatter {
 public:
  /// A number in a number format; an empty format gives the shortest
  /// round-trip form with the decimal separator.
  static QString Number(double value, const QString& format, const ReportFormats& formats);
  /// A date-time in a date format; an empty format gives the short date,
  /// followed by the long time when the time of day is not midnight.
  static QString DateTime(const QDateTime& value, const QString& format, const ReportFormats& formats);
  /// The same for a date and a time of day; an invalid one gives "".
  static QString DateTime(QDate date, QTime time, const QString& format, const ReportFormats& formats);
  /// A field value: null gives ""; numbers and date-times (isDate, or a
  /// date-time value) go through the formats above; text is shown as held,
  /// and a numeric text is formatted as a number when a format is given.
  static QString Value(const data::Value& value, bool isDate, const QString& format, const ReportFormats& formats);
};

}  // namespace r01::report
