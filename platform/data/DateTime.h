#pragma once
// Date-times cross every interface of the module as a TDateTime: a double
// count of days since 1899-12-30, the fraction being the time of day
// (0.125 is three hours). For values before the epoch the fraction still
// counts forward from midnight (-1.25 is 1899-12-29 06:00). Every conversion
// between TDateTime and Qt's types or the text form the engines store lives
// in this class, so the rules sit in one place.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

namespace r01::data {

/// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

/// Conversions between TDateTime, Qt date types and the canonical
/// "YYYY-MM-DD HH:MM:SS" text that the embedded engine stores.
class DateTimeConv {
 public:
  /// The epoch, day 0.
  static QDate epoch() { return QDate(1899, 12, 30); }

  /// Builds a TDateTime from a date and a time (milliseconds kept).
  static TDateTime encode(const QDate& date, const QTime& time = QTime(0, 0));

  /// Builds a TDateTime from a local QDateTime (its wall-clock fields).
  static TDateTime fromQDateTime(const QDateTime& dt);

  /// Splits a TDateTime into its calendar date and time of day, rounded to
  /// the millisecond, consulting no time zone (values are wall-clock times).
  /// Returns false, leaving date and time untouched, for non-finite values or
  /// values outside the years 1..9999.
  static bool split(TDateTime value, QDate& date, QTime& time);

  /// The same split as a QDateTime in UTC (the fields as they are, whatever
  /// the machine's time zone, so no daylight-saving gap can shift or void
  /// them). Returns an invalid QDateTime for non-finite values or values
  /// outside the years 1..9999.
  static QDateTime toQDateTime(TDateTime value);

  /// The calendar date part of a TDateTime.
  static QDate toQDate(TDateTime value);

  /// Canonical text "YYYY-MM-DD HH:MM:SS", rounded to the whole second
  /// (the engines keep no fraction of a second, as Oracle's DATE).
  static QString toCanonicalText(TDateTime value);

  /// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" or
  /// "YYYY-MM-DD HH:MM:SS.fff" (a 'T' may stand for the blank).
  /// Returns nothing for any other text or an impossible date or time.
  static std::optional<TDateTime> fromCanonicalText(QStringView text);

  /// The same parse over UTF-8 bytes, for drivers reading engine text.
  static std::optional<TDateTime> fromCanonicalUtf8(const char* text, qsizetype length);

  /// The value rounded to the whole second.
  static TDateTime roundToSecond(TDateTime value);
};

}  // namespace r01::data
