/*
 * Turns a date format into a list of tokens and uses that list to write date-times as text or to
 * read text as date-times. parse builds the list; format and read walk it in order and leave it
 * unchanged. checkReadable must have accepted the format before read is called, because read
 * stores one value per field and does not look for conflicts itself. Reading has two phases: the
 * tokens first collect numbers into an array indexed by field, then defaults are filled in and
 * ranges checked before the result is encoded.
 */
#include "platform/data/OracleDateFormat_p.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <iterator>

namespace r01::data {

namespace {

bool isSeparator(QChar c) { return QStringView(u" -/:.,;").contains(c); }

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

}  // namespace

std::optional<OracleDateFormat> OracleDateFormat::parse(const QString& format, QString& why) {
  // Longer names first where one begins another.
  static constexpr struct {
    const char* name;
    Element element;
  } kElementNames[] = {
      {"YYYY", Element::Year4}, {"YY", Element::Year2},    {"MM", Element::Month},    {"MI", Element::Minute},
      {"DD", Element::Day},     {"HH24", Element::Hour24}, {"HH12", Element::Hour12}, {"HH", Element::Hour12},
      {"SS", Element::Second},  {"AM", Element::Meridian}, {"PM", Element::Meridian},
  };
  OracleDateFormat result;
  std::vector<Token>& tokens = result.tokens_;
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    if (isSeparator(c)) {
      tokens.push_back({Element::Separator, QString(c)});
      ++i;
      continue;
    }
    if (c == u'"') {
      const qsizetype close = format.indexOf(u'"', i + 1);
      if (close < 0) {
        why = QStringLiteral("has an unterminated quoted text");
        return std::nullopt;
      }
      tokens.push_back({Element::Quoted, format.mid(i + 1, close - i - 1)});
      i = close + 1;
      continue;
    }
    bool matched = false;
    // The first entry that fits is final, with no second try: YYY is taken as YY and then fails on
    // the remaining Y.
    for (const auto& [name, element] : kElementNames) {
      const QLatin1String n(name);
      if (QStringView(format).mid(i).startsWith(n, Qt::CaseInsensitive)) {
        // The spelling is kept because format takes the case of AM/PM from it and error messages
        // quote it.
        tokens.push_back({element, format.mid(i, n.size())});
        i += n.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      // Letters and digits that follow are taken into the message, so MON is reported whole and
      // not as M.
      qsizetype end = i + 1;
      while (end < format.size() && format[end].isLetterOrNumber()) ++end;
      why = QStringLiteral("has an unsupported element %1").arg(quoted(format.mid(i, end - i)));
      return std::nullopt;
    }
  }
  return result;
}

QString OracleDateFormat::format(const QDateTime& dt) const {
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString out;
  for (const Token& token : tokens_) {
    switch (token.element) {
      case Element::Year4: out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); break;
      case Element::Year2: out += twoDigits(d.year() % 100); break;
      case Element::Month: out += twoDigits(d.month()); break;
      case Element::Day: out += twoDigits(d.day()); break;
      case Element::Hour24: out += twoDigits(t.hour()); break;
      // Hours 0 and 12 both print as 12, and 13 prints as 01.
      case Element::Hour12: out += twoDigits(t.hour() % 12 == 0 ? 12 : t.hour() % 12); break;
      case Element::Minute: out += twoDigits(t.minute()); break;
      case Element::Second: out += twoDigits(t.second()); break;
      case Element::Meridian: {
        const QString m = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        out += token.text[0].isUpper() ? m : m.toLower();
        break;
      }
      case Element::Separator:
      case Element::Quoted: out += token.text; break;
    }
  }
  return out;
}

OracleDateFormat::Field OracleDateFormat::fieldOf(Element e) {
  switch (e) {
    case Element::Year4:
    case Element::Year2: return FYear;
    case Element::Month: return FMonth;
    case Element::Day: return FDay;
    case Element::Hour24:
    case Element::Hour12: return FHour;
    case Element::Minute: return FMinute;
    case Element::Second: return FSecond;
    // Separator and Quoted would also land here, so callers filter them out first.
    default: return FMeridian;
  }
}

bool OracleDateFormat::checkReadable(QString& why) const {
  bool seen[FieldCount] = {};
  bool hour24 = false;
  for (const Token& token : tokens_) {
    if (token.element == Element::Separator || token.element == Element::Quoted) continue;
    const Field f = fieldOf(token.element);
    // Elements are compared by field, so YYYY with YY or HH24 with HH12 counts as a repeat.
    if (seen[f]) {
      why = QStringLiteral("sets the same field twice (%1)").arg(token.text);
      return false;
    }
    seen[f] = true;
    hour24 = hour24 || token.element == Element::Hour24;
  }
  // Tested after the loop because AM/PM may stand before or after the hour.
  if (hour24 && seen[FMeridian]) {
    why = QStringLiteral("mixes HH24 with AM/PM");
    return false;
  }
  return true;
}

std::optional<TDateTime> OracleDateFormat::read(const QString& input, const std::function<QDateTime()>& now,
                                                QString& why) const {
  int value[FieldCount];
  // -1 marks a field the input did not set; digits cannot produce it, so 0 remains a real value.
  std::fill(std::begin(value), std::end(value), -1);
  bool twoDigitYear = false, twelveHour = false, readAny = false;
  qsizetype pos = 0;
  const qsizetype n = input.size();
  const auto skipBlanks = [&] {
    while (pos < n && input[pos] == u' ') ++pos;
  };
  for (const Token& token : tokens_) {
    skipBlanks();
    // Input may stop here: "2024" read through YYYY-MM-DD leaves month and day at -1.
    if (pos >= n) break;
    switch (token.element) {
      case Element::Separator:
        // A blank separator needs no step of its own, since skipBlanks has already passed any
        // blanks; it is also satisfied when there are none.
        if (token.text != QStringLiteral(" ")) {
          const QChar c = input[pos];
          if (c.isLetterOrNumber()) {
            why = QStringLiteral("a separator is expected at position %1").arg(pos + 1);
            return std::nullopt;
          }
          ++pos;
        }
        break;
      case Element::Quoted: {
        // Blanks around the literal are dropped because skipBlanks runs before each token and
        // would already have consumed them.
        const QString literal = token.text.trimmed();
        if (!QStringView(input).mid(pos).startsWith(literal, Qt::CaseInsensitive)) {
          why = QStringLiteral("\"%1\" is expected at position %2").arg(literal).arg(pos + 1);
          return std::nullopt;
        }
        pos += literal.size();
        break;
      }
      case Element::Meridian: {
        const QStringView rest = QStringView(input).mid(pos);
        bool matched = false;
        for (const char* m : {"A.M.", "P.M.", "AM", "PM"}) {
          if (rest.startsWith(QLatin1String(m), Qt::CaseInsensitive)) {
            value[FMeridian] = m[0] == 'P' ? 1 : 0;
            pos += static_cast<qsizetype>(qstrlen(m));
            matched = true;
            break;
          }
        }
        if (!matched) {
          why = QStringLiteral("AM or PM is expected at position %1").arg(pos + 1);
          return std::nullopt;
        }
        readAny = true;
        break;
      }
      default: {
        int v = 0, digits = 0;
        const int width = token.element == Element::Year4 ? 4 : 2;
        // The width limit lets elements stand without separators: 20240305 through YYYYMMDD gives
        // 2024, 3 and 5.
        while (pos < n && digits < width && input[pos] >= u'0' && input[pos] <= u'9') {
          v = v * 10 + (input[pos].unicode() - '0');
          ++pos;
          ++digits;
        }
        if (digits == 0) {
          why = QStringLiteral("a number for %1 is expected at position %2").arg(token.text.toUpper()).arg(pos + 1);
          return std::nullopt;
        }
        value[fieldOf(token.element)] = v;
        twoDigitYear = twoDigitYear || token.element == Element::Year2;
        twelveHour = twelveHour || token.element == Element::Hour12;
        readAny = true;
        break;
      }
    }
  }
  skipBlanks();
  if (pos < n) {
    why = QStringLiteral("the text goes on after the format ends (%1)").arg(quoted(input.mid(pos)));
    return std::nullopt;
  }
  if (!readAny) {
    why = QStringLiteral("it holds no date");
    return std::nullopt;
  }

  QDate today;
  // A missing day needs no clock, as it defaults to 1.
  if (value[FYear] < 0 || value[FMonth] < 0 || twoDigitYear) {
    today = (now ? now() : QDateTime::currentDateTime()).date();
    if (!today.isValid()) {
      why = QStringLiteral("the clock gave no valid date for the missing fields");
      return std::nullopt;
    }
  }
  int year = value[FYear] < 0 ? today.year() : value[FYear];
  // With a clock in 2024, 99 gives 99 + 2000 = 2099, not 1999.
  if (twoDigitYear) year += today.year() / 100 * 100;
  if (year < 1 || year > 9999) {
    why = QStringLiteral("the year must be between 1 and 9999");
    return std::nullopt;
  }
  const int month = value[FMonth] < 0 ? today.month() : value[FMonth];
  if (month < 1 || month > 12) {
    why = QStringLiteral("the month must be between 1 and 12");
    return std::nullopt;
  }
  // Year and month must be in range before this, since daysInMonth gives 0 for an invalid date.
  const int lastDay = QDate(year, month, 1).daysInMonth();
  const int day = value[FDay] < 0 ? 1 : value[FDay];
  if (day < 1 || day > lastDay) {
    why = QStringLiteral("the day must be between 1 and %1 for that month").arg(lastDay);
    return std::nullopt;
  }
  int hour = std::max(value[FHour], 0);
  // twelveHour is set only when an hour was read, so input that ends before HH keeps hour 0
  // instead of failing the 1 to 12 check.
  if (twelveHour) {
    if (hour < 1 || hour > 12) {
      why = QStringLiteral("the hour must be between 1 and 12");
      return std::nullopt;
    }
    // The remainder turns 12 into 0 before PM adds 12: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
    // Done here, it works wherever AM/PM stands in the format.
    if (value[FMeridian] >= 0) hour = hour % 12 + (value[FMeridian] == 1 ? 12 : 0);
  } else if (hour > 23) {
    why = QStringLiteral("the hour must be between 0 and 23");
    return std::nullopt;
  }
  const int minute = std::max(value[FMinute], 0);
  if (minute > 59) {
    why = QStringLiteral("the minutes must be between 0 and 59");
    return std::nullopt;
  }
  const int second = std::max(value[FSecond], 0);
  if (second > 59) {
    why = QStringLiteral("the seconds must be between 0 and 59");
    return std::nullopt;
  }
  // By now each part is in range, so both the QDate and the QTime are valid.
  return DateTimeConv::encode(QDate(year, month, day), QTime(hour, minute, second));
}

}  // namespace r01::data
