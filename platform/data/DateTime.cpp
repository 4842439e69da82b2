#include "DateTime.h"

#include <cmath>

namespace r01::data {

namespace {
constexpr qint64 kMsPerDay = 86'400'000;

// Days and milliseconds of the day for a TDateTime, rounded to the millisecond.
bool split(TDateTime value, qint64& days, qint64& ms) {
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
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
  return days >= 0 ? days + frac : days - frac;
}

TDateTime DateTimeConv::fromQDateTime(const QDateTime& dt) { return encode(dt.date(), dt.time()); }

QDateTime DateTimeConv::toQDateTime(TDateTime value) {
  qint64 days = 0, ms = 0;
  if (!split(value, days, ms)) return {};
  const QDate date = epoch().addDays(days);
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate DateTimeConv::toQDate(TDateTime value) { return toQDateTime(value).date(); }

TDateTime DateTimeConv::roundToSecond(TDateTime value) {
  qint64 days = 0, ms = 0;
  if (!split(value, days, ms)) return value;
  qint64 secs = (ms + 500) / 1000;
  const QDate date = epoch().addDays(days);
  if (secs >= 86400) return encode(date.addDays(1));
  return encode(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(secs * 1000)));
}

QString DateTimeConv::toCanonicalText(TDateTime value) {
  const QDateTime dt = toQDateTime(roundToSecond(value));
  if (!dt.isValid()) return {};
  return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<TDateTime> DateTimeConv::fromCanonicalText(QStringView text) {
  auto digits = [&](int pos, int n, int& out) {
    if (pos + n > text.size()) return false;
    int v = 0;
    for (int i = 0; i < n; ++i) {
      const QChar c = text[pos + i];
      if (!c.isDigit() || c.unicode() > '9') return false;
      v = v * 10 + (c.unicode() - '0');
    }
    out = v;
    return true;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!digits(0, 4, y) || text.size() < 10 || text[4] != u'-' || !digits(5, 2, mo) || text[7] != u'-' ||
      !digits(8, 2, d))
    return std::nullopt;
  int pos = 10;
  if (pos < text.size()) {
    if ((text[pos] != u' ' && text[pos] != u'T') || !digits(pos + 1, 2, h) || pos + 3 >= text.size() ||
        text[pos + 3] != u':' || !digits(pos + 4, 2, mi))
      return std::nullopt;
    pos += 6;
    if (pos < text.size()) {
      if (text[pos] != u':' || !digits(pos + 1, 2, s)) return std::nullopt;
      pos += 3;
      if (pos < text.size()) {
        if (text[pos] != u'.' || pos + 1 >= text.size()) return std::nullopt;
        int n = 0, frac = 0;
        for (int i = pos + 1; i < text.size(); ++i, ++n) {
          const QChar c = text[i];
          if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
          if (n < 3) frac = frac * 10 + (c.unicode() - '0');
        }
        for (int k = n; k < 3; ++k) frac *= 10;
        ms = frac;
      }
    }
  }
  const QDate date(y, mo, d);
  const QTime time(h, mi, s, ms);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return encode(date, time);
}

}  // namespace r01::data
