/*
 * Converts between day-count doubles, Qt dates and canonical text. Reading a double starts in
 * splitDaysMs, which separates whole days from rounded milliseconds; encode is the reverse and
 * must keep the same sign rule. Text output is rounded to the second before it is formatted. Text
 * input in UTF-16 or UTF-8 shares one template, which works out the day number by arithmetic
 * without building a Qt date.
 */
#include "platform/data/DateTime.h"

#include <cmath>

namespace r01::data {

namespace {
constexpr qint64 kMsPerDay = 86'400'000;

// Days and milliseconds of the day for a TDateTime, rounded to the millisecond.
bool splitDaysMs(TDateTime value, qint64& days, qint64& ms) {
  // The bound keeps the cast to qint64 defined and is only coarse; split applies the exact year
  // limits.
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
  // Truncation, not floor, fits the sign rule: -2.75 gives day -2 and 0.75, which is 18:00. Both
  // -0.25 and 0.25 read as day 0 at 06:00.
  double whole = std::trunc(value);
  double frac = std::fabs(value - whole);
  days = static_cast<qint64>(whole);
  ms = std::llround(frac * kMsPerDay);
  if (ms >= kMsPerDay) {  // rounding carried into the next day
    ms -= kMsPerDay;
    days += 1;  // the calendar day after, whatever the sign
  }
  return true;
}
}  // namespace

TDateTime DateTimeConv::encode(const QDate& date, const QTime& time) {
  const double days = static_cast<double>(epoch().daysTo(date));
  const double frac = time.isValid() ? time.msecsSinceStartOfDay() / double(kMsPerDay) : 0.0;
  // Before the epoch the fraction is subtracted: day -2 at 18:00 becomes -2.75, while adding would
  // give -1.25, which reads as day -1 at 06:00.
  return days >= 0 ? days + frac : days - frac;
}

TDateTime DateTimeConv::fromQDateTime(const QDateTime& dt) { return encode(dt.date(), dt.time()); }

bool DateTimeConv::split(TDateTime value, QDate& date, QTime& time) {
  qint64 days = 0, ms = 0;
  if (!splitDaysMs(value, days, ms)) return false;
  const QDate d = epoch().addDays(days);
  if (!d.isValid() || d.year() < 1 || d.year() > 9999) return false;
  date = d;
  time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
  return true;
}

QDateTime DateTimeConv::toQDateTime(TDateTime value) {
  QDate date;
  QTime time;
  if (!split(value, date, time)) return {};
  // In UTC: the wall-clock fields stay as they are. As local time, a value
  // in a daylight-saving gap of the machine's zone (a midnight that never
  // happened) would be invalid, and every one would cost a zone lookup.
  return QDateTime(date, time, Qt::UTC);
}

QDate DateTimeConv::toQDate(TDateTime value) { return toQDateTime(value).date(); }

TDateTime DateTimeConv::roundToSecond(TDateTime value) {
  qint64 days = 0, ms = 0;
  // An unsplittable value comes back unchanged, and toCanonicalText then returns empty text for
  // it.
  if (!splitDaysMs(value, days, ms)) return value;
  qint64 secs = (ms + 500) / 1000;
  const QDate date = epoch().addDays(days);
  // A QTime cannot hold 24:00:00: 86,399,600 ms rounds to 86400 seconds, so the result is midnight
  // of the next date.
  if (secs >= 86400) return encode(date.addDays(1));
  return encode(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(secs * 1000)));
}

QString DateTimeConv::toCanonicalText(TDateTime value) {
  // The format drops milliseconds, so without rounding first 10:00:00.700 would read 10:00:00
  // instead of 10:00:01.
  const QDateTime dt = toQDateTime(roundToSecond(value));
  if (!dt.isValid()) return {};
  return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years.
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<qint64>(doe) - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The canonical-text parser over UTF-16 or UTF-8 code units.
template <typename Ch>
std::optional<TDateTime> parseCanonical(const Ch* text, qsizetype n) {
  auto digits = [&](qsizetype pos, int count, int& out) {
    if (pos + count > n) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
      const auto c = static_cast<unsigned>(text[pos + i]);
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<int>(c - '0');
    }
    out = v;
    return true;
  };
  auto is = [&](qsizetype pos, char c) {
    return pos < n && static_cast<unsigned>(text[pos]) == static_cast<unsigned>(c);
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // Lengths 11 to 15 are refused here, so a date with a partial time such as "2024-01-05 10"
  // fails.
  if (!digits(0, 4, y) || !is(4, '-') || !digits(5, 2, mo) || !is(7, '-') || !digits(8, 2, d) || (n > 10 && n < 16))
    return std::nullopt;
  if (n > 10) {
    if ((!is(10, ' ') && !is(10, 'T')) || !digits(11, 2, h) || !is(13, ':') || !digits(14, 2, mi)) return std::nullopt;
    if (n > 16) {
      if (!is(16, ':') || !digits(17, 2, s)) return std::nullopt;
      if (n > 19) {
        // A point with no digit after it is refused.
        if (!is(19, '.') || n == 20) return std::nullopt;
        int frac = 0, count = 0;
        // Digits past the third are checked but dropped: .1239 gives 123 ms, and .5 is padded to
        // 500.
        for (qsizetype i = 20; i < n; ++i, ++count) {
          const auto c = static_cast<unsigned>(text[i]);
          if (c < '0' || c > '9') return std::nullopt;
          if (count < 3) frac = frac * 10 + static_cast<int>(c - '0');
        }
        for (int k = count; k < 3; ++k) frac *= 10;
        ms = frac;
      }
    }
  }
  static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month test must precede the monthDays lookup, which it keeps within the table.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] + (mo == 2 && leap(y) ? 1 : 0) || h > 23 ||
      mi > 59 || s > 59)
    return std::nullopt;
  constexpr qint64 kEpochFrom1970 = -25569;  // 1899-12-30
  // Subtracting the negative offset adds it: 1970-01-01 is 0 + 25569.
  const double days =
      static_cast<double>(daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - kEpochFrom1970);
  const double frac = (((h * 60 + mi) * 60 + s) * 1000 + ms) / double(kMsPerDay);
  // Same sign rule as encode, so both routes give one value for the same date and time.
  return days >= 0 ? days + frac : days - frac;
}
}  // namespace

std::optional<TDateTime> DateTimeConv::fromCanonicalText(QStringView text) {
  return parseCanonical(text.utf16(), text.size());
}

std::optional<TDateTime> DateTimeConv::fromCanonicalUtf8(const char* text, qsizetype length) {
  return parseCanonical(reinterpret_cast<const unsigned char*>(text), length);
}

}  // namespace r01::data
