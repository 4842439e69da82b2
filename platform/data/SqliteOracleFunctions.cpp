// Oracle built-ins for the embedded SQLite engine.
//
// Statements are written in Oracle SQL; the SQLite dialect renames the
// built-ins the engine lacks and this file supplies them as SQL functions
// that behave as Oracle's do:
//
//   ORA_SYSDATE()             the local date-time, truncated to the second
//   ORA_USER()                the session user, upper-cased
//   TO_CHAR(x)                a number in Oracle's default text form
//                             (15, -3, .5, -.25, 1.5); a text unchanged
//   TO_CHAR(x, fmt)           a date, or a number, through a format model
//   TO_DATE(text [, fmt])     a text read through a format model into a date
//   ORA_TRIM(x)               blanks removed at both ends (TRIM)
//   ORA_SUBSTR(s, pos [, n])  part of a text counted in characters (SUBSTR)
//   ORA_ROUND(x [, n])        decimal rounding, halves away from zero (ROUND)
//
// Oracle makes no difference between an empty text and NULL, so an empty
// text argument counts as NULL and a text result that would be empty is NULL.
// Any NULL argument gives NULL. Errors are reported as SQL errors whose
// message names the function as the statement's author wrote it.
//
// Dates. The engine stores Oracle's DATE as the canonical text
// "YYYY-MM-DD HH:MM:SS"; TO_DATE and ORA_SYSDATE produce that text and
// TO_CHAR(date, fmt) reads it, all through DateTimeConv. Date format models
// (TO_CHAR and TO_DATE) know these elements, in any letter case:
//   YYYY, YY, MM, DD, HH24, HH12 and HH (hour 1-12), MI, SS, AM and PM,
//   the separators - / : . , ; and blank, and "double-quoted text".
// Anything else in a date format is an error. In TO_CHAR, AM/PM is written
// in upper case when the element's first letter is upper case. TO_DATE reads
// as Oracle does without FX: numeric elements take up to their width in
// digits (so '5/3/2024' fits 'dd/mm/yyyy'), blanks before an element are
// skipped, any punctuation stands for any non-blank separator, A.M. and P.M.
// are read for AM and PM, and input that ends early leaves the remaining
// elements at their defaults. The defaults are Oracle's: the current year
// and month from the clock, day 1, 00:00:00. YY takes the clock's century.
// HH without AM/PM is taken as it stands (12 is noon). An element given twice
// or HH24 together with AM/PM is an error.
//
// Numbers are 64-bit integers or doubles here while Oracle computes in
// decimal. To round and print as Oracle would, a double is first read as the
// decimal of 15 significant digits (DBL_DIG) nearest to it: the most a double
// carries faithfully, and few enough that binary artefacts disappear
// (0.1 + 0.2 prints as .3 and ROUND(2.675, 2) gives 2.68). Whole doubles
// within the 64-bit range are taken exactly, and from 1e15 on, where 15 digits
// would cut into the integer part, a double is read in its shortest exact
// form. Default text longer than 40 characters switches to scientific form
// (1E+50). ROUND keeps whole numbers whole: an integer argument, or a result
// rounded to n <= 0 places that fits 64 bits, comes back as an integer; text
// that reads as a number is converted, any other text (a date) is an error.
//
// TO_CHAR(x, fmt) picks the kind of format by x: a number takes a number
// format, a text must be a date. Number formats are the simple digit masks:
// an optional FM prefix, then 9 (a digit, blank when a leading zero),
// 0 (a digit, zero shown), ',' (group separator) and at most one '.'.
// Other number elements are an error. Without FM the result has a leading
// column for the sign; a value too wide for the mask prints as '#'s.
//
// ORA_SYSDATE reads the clock on every call, so rows of one statement may
// see different seconds.

#include "SqliteOracleFunctions.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "DataError.h"
#include "DateTime.h"

namespace r01::data {

namespace {

using Context = SqliteOracleFunctions::Context;

// ---------------------------------------------------------------------------
// Results

void resultText(sqlite3_context* ctx, const std::string& text) {
  if (text.empty()) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* ctx, const QString& text) { resultText(ctx, text.toStdString()); }

void resultError(sqlite3_context* ctx, const QString& message) {
  const QByteArray utf8 = message.toUtf8();
  sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

QString quoted(const std::string& text) { return QLatin1Char('\'') + QString::fromStdString(text) + QLatin1Char('\''); }
QString quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// ---------------------------------------------------------------------------
// Decimal numbers

// A decimal number: sign, significant digits and the position of the point.
// The value is 0.<digits> x 10^point; 2.675 is {"2675", 1}, 0.05 is {"5", -1},
// 1500 is {"15", 4}. Zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros
  int point = 0;

  static Decimal fromInteger(std::int64_t v) {
    Decimal d;
    d.negative = v < 0;
    const std::uint64_t magnitude = d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    if (magnitude != 0) d.digits = std::to_string(magnitude);
    d.point = static_cast<int>(d.digits.size());
    d.normalize();
    return d;
  }

  // The decimal of 15 significant digits nearest to a finite double; whole
  // values within the 64-bit range exactly. From 1e15 on, 15 digits would cut
  // into the integer part, so the shortest exact form is taken instead.
  static Decimal fromDouble(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18) return fromInteger(static_cast<std::int64_t>(v));
    char buf[64];
    const auto res = std::fabs(v) < 1e15 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14)
                                         : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));  // [-]d.ddddddddddddddde[+-]xx
    Decimal d;
    std::size_t i = 0;
    if (s[i] == '-') {
      d.negative = true;
      ++i;
    }
    const std::size_t e = s.find('e');
    for (; i < e; ++i)
      if (s[i] != '.') d.digits += s[i];
    std::size_t expStart = e + 1;
    if (s[expStart] == '+') ++expStart;
    int exponent = 0;
    std::from_chars(s.data() + expStart, s.data() + s.size(), exponent);
    d.point = exponent + 1;
    d.normalize();
    return d;
  }

  bool isZero() const { return digits.empty(); }

  void normalize() {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
      digits.clear();
      negative = false;
      point = 0;
      return;
    }
    digits.erase(0, first);
    point -= static_cast<int>(first);
    digits.erase(digits.find_last_not_of('0') + 1);
  }

  // Rounds to `places` decimal places (negative: to tens, hundreds, ...),
  // halves away from zero.
  void round(int places) {
    const long keep = static_cast<long>(point) + places;
    if (keep >= static_cast<long>(digits.size())) return;
    const bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(keep > 0 ? static_cast<std::size_t>(keep) : 0);
    if (up) {
      long i = static_cast<long>(digits.size()) - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[static_cast<std::size_t>(i)];
      }
    }
    normalize();
  }

  // The value as a 64-bit integer when it is whole and fits.
  std::optional<std::int64_t> toInteger() const {
    if (isZero()) return 0;
    if (static_cast<int>(digits.size()) > point || point > 19) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (int i = 0; i < point; ++i) {
      const unsigned digit = i < static_cast<int>(digits.size()) ? static_cast<unsigned>(digits[i] - '0') : 0;
      if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
      magnitude = magnitude * 10 + digit;
    }
    constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
    if (!negative) {
      if (magnitude > kMaxPositive) return std::nullopt;
      return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return static_cast<std::int64_t>(0 - magnitude);
  }

  double toDouble() const {
    if (isZero()) return 0.0;
    const std::string text = (negative ? "-0." : "0.") + digits + 'e' + std::to_string(point);
    double v = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
  }

  // Digits before the point, "" when the integer part is zero.
  std::string integerDigits() const {
    if (point <= 0) return {};
    std::string s = digits.substr(0, static_cast<std::size_t>(point));
    s.append(static_cast<std::size_t>(point) - s.size(), '0');
    return s;
  }

  // The first `count` digits after the point.
  std::string fractionDigits(int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) {
      const long index = static_cast<long>(point) + i;
      s += index >= 0 && index < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
    }
    return s;
  }

  // Oracle's default text: no point for whole numbers, no leading zero
  // before the point, no trailing zeros.
  std::string text() const {
    if (isZero()) return "0";
    const int fraction = std::max(0, static_cast<int>(digits.size()) - point);
    std::string s = negative ? "-" : "";
    s += integerDigits();
    if (fraction > 0) s += '.' + fractionDigits(fraction);
    if (s.size() <= 40) return s;
    s = negative ? "-" : "";
    s += digits[0];
    if (digits.size() > 1) s += '.' + digits.substr(1);
    const int exponent = point - 1;
    s += exponent < 0 ? "E-" : "E+";
    s += std::to_string(std::abs(exponent));
    return s;
  }
};

// TO_CHAR's default text of a double.
std::string numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  return Decimal::fromDouble(v).text();
}

// ---------------------------------------------------------------------------
// Arguments

// What reading an argument gave: a value, NULL (or Oracle's empty text), or
// an error already reported to SQLite.
enum class Arg { Value, Null, Error };

// A numeric argument.
struct Number {
  bool whole = false;
  std::int64_t integer = 0;
  double real = 0.0;

  Decimal decimal() const { return whole ? Decimal::fromInteger(integer) : Decimal::fromDouble(real); }

  // Truncated toward zero, limited to +-1e15 (enough for any position or count).
  std::int64_t truncated() const {
    if (whole) return std::clamp<std::int64_t>(integer, -1'000'000'000'000'000, 1'000'000'000'000'000);
    if (std::isnan(real)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(real), -1e15, 1e15));
  }
};

// Reads a number from text as Oracle's implicit conversion does: blanks
// around, optional sign, digits with an optional point, optional exponent.
std::optional<Number> parseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;
  const auto digitsAt = [&] {
    std::size_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++n;
    return n;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa = digitsAt();
  bool simple = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digitsAt();
    simple = false;
  }
  if (mantissa == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digitsAt() == 0) return std::nullopt;
    simple = false;
  }
  if (i != text.size()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  Number n;
  const char* end = text.data() + text.size();
  if (simple) {
    const auto res = std::from_chars(text.data(), end, n.integer);
    if (res.ec == std::errc() && res.ptr == end) {
      n.whole = true;
      return n;
    }
  }
  const auto res = std::from_chars(text.data(), end, n.real);
  if (res.ec != std::errc() || res.ptr != end || !std::isfinite(n.real)) return std::nullopt;
  return n;
}

std::string_view rawText(sqlite3_value* v) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
  const int bytes = sqlite3_value_bytes(v);
  return text ? std::string_view(text, static_cast<std::size_t>(bytes)) : std::string_view();
}

// A numeric argument; text is converted, a date or other text is an error.
Arg readNumber(sqlite3_context* ctx, sqlite3_value* v, const char* function, Number& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Arg::Null;
    case SQLITE_INTEGER:
      out.whole = true;
      out.integer = sqlite3_value_int64(v);
      return Arg::Value;
    case SQLITE_FLOAT:
      out.whole = false;
      out.real = sqlite3_value_double(v);
      return Arg::Value;
    case SQLITE_TEXT: {
      const std::string_view text = rawText(v);
      if (text.empty()) return Arg::Null;
      if (auto n = parseNumber(text)) {
        out = *n;
        return Arg::Value;
      }
      resultError(ctx,
                  QStringLiteral("%1: %2 is not a number").arg(QLatin1String(function), quoted(std::string(text))));
      return Arg::Error;
    }
    default:
      resultError(ctx, QStringLiteral("%1: a binary value is not a number").arg(QLatin1String(function)));
      return Arg::Error;
  }
}

// A text argument as UTF-8; numbers in TO_CHAR's default form.
Arg readText(sqlite3_context* ctx, sqlite3_value* v, const char* function, std::string& out) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Arg::Null;
    case SQLITE_INTEGER: out = Decimal::fromInteger(sqlite3_value_int64(v)).text(); return Arg::Value;
    case SQLITE_FLOAT: out = numberText(sqlite3_value_double(v)); return Arg::Value;
    case SQLITE_TEXT: out = std::string(rawText(v)); return out.empty() ? Arg::Null : Arg::Value;
    default:
      resultError(ctx, QStringLiteral("%1: a binary value is not supported").arg(QLatin1String(function)));
      return Arg::Error;
  }
}

const Context* contextOf(sqlite3_context* ctx) { return static_cast<const Context*>(sqlite3_user_data(ctx)); }

QDateTime clockNow(const Context* context) {
  return context && context->clock ? context->clock() : QDateTime::currentDateTime();
}

// ---------------------------------------------------------------------------
// Date format models

enum class Element { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, Meridian, Separator, Quoted };

struct Token {
  Element element;
  QString text;  // as written in the format; the text itself for Quoted
};

struct ElementName {
  const char* name;
  Element element;
};

// Longer names first where one begins another.
constexpr ElementName kElementNames[] = {
    {"YYYY", Element::Year4}, {"YY", Element::Year2},    {"MM", Element::Month},    {"MI", Element::Minute},
    {"DD", Element::Day},     {"HH24", Element::Hour24}, {"HH12", Element::Hour12}, {"HH", Element::Hour12},
    {"SS", Element::Second},  {"AM", Element::Meridian}, {"PM", Element::Meridian},
};

bool isSeparator(QChar c) { return QStringView(u" -/:.,;").contains(c); }

// Splits a date format into its elements; on failure `why` says what is wrong.
bool tokenizeDateFormat(const QString& format, std::vector<Token>& tokens, QString& why) {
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
        return false;
      }
      tokens.push_back({Element::Quoted, format.mid(i + 1, close - i - 1)});
      i = close + 1;
      continue;
    }
    bool matched = false;
    for (const auto& [name, element] : kElementNames) {
      const QLatin1String n(name);
      if (QStringView(format).mid(i).startsWith(n, Qt::CaseInsensitive)) {
        tokens.push_back({element, format.mid(i, n.size())});
        i += n.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      qsizetype end = i + 1;
      while (end < format.size() && format[end].isLetterOrNumber()) ++end;
      why = QStringLiteral("has an unsupported element %1").arg(quoted(format.mid(i, end - i)));
      return false;
    }
  }
  return true;
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString formatDate(const QDateTime& dt, const std::vector<Token>& tokens) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString out;
  for (const Token& token : tokens) {
    switch (token.element) {
      case Element::Year4: out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')); break;
      case Element::Year2: out += twoDigits(d.year() % 100); break;
      case Element::Month: out += twoDigits(d.month()); break;
      case Element::Day: out += twoDigits(d.day()); break;
      case Element::Hour24: out += twoDigits(t.hour()); break;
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

// The fields a format sets; Year4 and Year2 both set the year, Hour24 and
// Hour12 the hour.
enum Field { FYear, FMonth, FDay, FHour, FMinute, FSecond, FMeridian, FieldCount };

Field fieldOf(Element e) {
  switch (e) {
    case Element::Year4:
    case Element::Year2: return FYear;
    case Element::Month: return FMonth;
    case Element::Day: return FDay;
    case Element::Hour24:
    case Element::Hour12: return FHour;
    case Element::Minute: return FMinute;
    case Element::Second: return FSecond;
    default: return FMeridian;
  }
}

// Checks that a format can be read: no field twice, no HH24 with AM/PM.
bool checkReadableFormat(const std::vector<Token>& tokens, QString& why) {
  bool seen[FieldCount] = {};
  bool hour24 = false;
  for (const Token& token : tokens) {
    if (token.element == Element::Separator || token.element == Element::Quoted) continue;
    const Field f = fieldOf(token.element);
    if (seen[f]) {
      why = QStringLiteral("sets the same field twice (%1)").arg(token.text);
      return false;
    }
    seen[f] = true;
    hour24 = hour24 || token.element == Element::Hour24;
  }
  if (hour24 && seen[FMeridian]) {
    why = QStringLiteral("mixes HH24 with AM/PM");
    return false;
  }
  return true;
}

int elementWidth(Element e) { return e == Element::Year4 ? 4 : 2; }

// Reads `input` through a checked format into canonical date text.
bool parseDate(const QString& input, const std::vector<Token>& tokens, const Context* context, QString& out,
               QString& why) {
  int value[FieldCount];
  std::fill(std::begin(value), std::end(value), -1);
  bool twoDigitYear = false, twelveHour = false, readAny = false;
  qsizetype pos = 0;
  const qsizetype n = input.size();
  const auto skipBlanks = [&] {
    while (pos < n && input[pos] == u' ') ++pos;
  };
  for (const Token& token : tokens) {
    skipBlanks();
    if (pos >= n) break;
    switch (token.element) {
      case Element::Separator:
        if (token.text != QStringLiteral(" ")) {
          const QChar c = input[pos];
          if (c.isLetterOrNumber()) {
            why = QStringLiteral("a separator is expected at position %1").arg(pos + 1);
            return false;
          }
          ++pos;
        }
        break;
      case Element::Quoted: {
        const QString literal = token.text.trimmed();
        if (!QStringView(input).mid(pos).startsWith(literal, Qt::CaseInsensitive)) {
          why = QStringLiteral("\"%1\" is expected at position %2").arg(literal).arg(pos + 1);
          return false;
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
          return false;
        }
        readAny = true;
        break;
      }
      default: {
        int v = 0, digits = 0;
        while (pos < n && digits < elementWidth(token.element) && input[pos] >= u'0' && input[pos] <= u'9') {
          v = v * 10 + (input[pos].unicode() - '0');
          ++pos;
          ++digits;
        }
        if (digits == 0) {
          why = QStringLiteral("a number for %1 is expected at position %2").arg(token.text.toUpper()).arg(pos + 1);
          return false;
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
    return false;
  }
  if (!readAny) {
    why = QStringLiteral("it holds no date");
    return false;
  }

  QDate today;
  if (value[FYear] < 0 || value[FMonth] < 0 || twoDigitYear) {
    today = clockNow(context).date();
    if (!today.isValid()) {
      why = QStringLiteral("the clock gave no valid date for the missing fields");
      return false;
    }
  }
  int year = value[FYear] < 0 ? today.year() : value[FYear];
  if (twoDigitYear) year += today.year() / 100 * 100;
  if (year < 1 || year > 9999) {
    why = QStringLiteral("the year must be between 1 and 9999");
    return false;
  }
  const int month = value[FMonth] < 0 ? today.month() : value[FMonth];
  if (month < 1 || month > 12) {
    why = QStringLiteral("the month must be between 1 and 12");
    return false;
  }
  const int lastDay = QDate(year, month, 1).daysInMonth();
  const int day = value[FDay] < 0 ? 1 : value[FDay];
  if (day < 1 || day > lastDay) {
    why = QStringLiteral("the day must be between 1 and %1 for that month").arg(lastDay);
    return false;
  }
  int hour = std::max(value[FHour], 0);
  if (twelveHour) {
    if (hour < 1 || hour > 12) {
      why = QStringLiteral("the hour must be between 1 and 12");
      return false;
    }
    if (value[FMeridian] >= 0) hour = hour % 12 + (value[FMeridian] == 1 ? 12 : 0);
  } else if (hour > 23) {
    why = QStringLiteral("the hour must be between 0 and 23");
    return false;
  }
  const int minute = std::max(value[FMinute], 0);
  if (minute > 59) {
    why = QStringLiteral("the minutes must be between 0 and 59");
    return false;
  }
  const int second = std::max(value[FSecond], 0);
  if (second > 59) {
    why = QStringLiteral("the seconds must be between 0 and 59");
    return false;
  }
  out = DateTimeConv::toCanonicalText(DateTimeConv::encode(QDate(year, month, day), QTime(hour, minute, second)));
  return true;
}

// ---------------------------------------------------------------------------
// Number format models

// Formats a finite number with a simple digit mask (see the overview).
bool formatNumber(const Decimal& value, const QString& format, std::string& out, QString& why) {
  std::string mask = format.toStdString();
  const bool fm = format.startsWith(QStringLiteral("FM"), Qt::CaseInsensitive);
  if (fm) mask.erase(0, 2);
  const std::size_t pointAt = mask.find('.');
  const bool hasPoint = pointAt != std::string::npos;
  const std::string intMask = mask.substr(0, pointAt);
  const std::string fracMask = hasPoint ? mask.substr(pointAt + 1) : std::string();
  const bool intOk = intMask.find_first_not_of("90,") == std::string::npos;
  const bool fracOk = fracMask.find_first_not_of("90") == std::string::npos;
  const auto intSlots =
      static_cast<int>(std::count_if(intMask.begin(), intMask.end(), [](char c) { return c != ','; }));
  const auto fracSlots = static_cast<int>(fracMask.size());
  if (!intOk || !fracOk || intSlots + fracSlots == 0) {
    why = QStringLiteral("is not a supported number format (FM, 9, 0, ',' and '.' are)");
    return false;
  }

  Decimal d = value;
  d.round(fracSlots);
  const std::string intDigits = d.integerDigits();
  if (static_cast<int>(intDigits.size()) > intSlots) {
    out.assign(mask.size() + 1, '#');
    return true;
  }
  // Leading zeros show from the first 0 in the mask; a zero needs one digit.
  int firstZero = intSlots;
  for (int slot = 0, i = 0; i < static_cast<int>(intMask.size()); ++i) {
    if (intMask[i] == ',') continue;
    if (intMask[i] == '0') {
      firstZero = slot;
      break;
    }
    ++slot;
  }
  std::string fraction = d.fractionDigits(fracSlots);
  if (fm) {  // FM drops trailing zeros that stand in 9 positions
    const std::size_t lastZero = fracMask.find_last_of('0');
    const std::size_t keep = lastZero == std::string::npos ? 0 : lastZero + 1;
    while (fraction.size() > keep && fraction.back() == '0') fraction.pop_back();
  }
  int shown = std::max(static_cast<int>(intDigits.size()), intSlots - firstZero);
  if (shown == 0 && fraction.empty()) shown = 1;  // a number shows at least one digit
  const std::string padded = std::string(static_cast<std::size_t>(shown) - intDigits.size(), '0') + intDigits;

  std::string body(intMask.size(), ' ');
  int placed = 0;  // digits placed, counting from the right
  for (int i = static_cast<int>(intMask.size()) - 1; i >= 0; --i) {
    if (intMask[i] == ',') {
      if (placed < shown) body[i] = ',';
    } else {
      if (placed < shown) body[i] = padded[static_cast<std::size_t>(shown - 1 - placed)];
      ++placed;
    }
  }
  if (hasPoint) body += '.' + fraction;
  const std::size_t leading = std::min(body.find_first_not_of(' '), body.size());
  const std::string sign = d.negative ? "-" : (fm ? "" : " ");
  out = (fm ? std::string() : body.substr(0, leading)) + sign + body.substr(leading);
  return true;
}

// ---------------------------------------------------------------------------
// The SQL functions

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  const QDateTime now = clockNow(contextOf(ctx));
  const QTime t = now.time();
  const QString text =
      now.isValid()
          ? DateTimeConv::toCanonicalText(DateTimeConv::encode(now.date(), QTime(t.hour(), t.minute(), t.second())))
          : QString();
  if (text.isEmpty()) {
    resultError(ctx, QStringLiteral("SYSDATE: the clock gave no valid date-time"));
    return;
  }
  resultText(ctx, text);
}

void oraUser(sqlite3_context* ctx, int, sqlite3_value**) {
  const Context* context = contextOf(ctx);
  resultText(ctx, context ? context->user.toUpper() : QString());
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const int type = sqlite3_value_type(argv[0]);
  if (argc == 1) {
    std::string text;
    const Arg arg = readText(ctx, argv[0], "TO_CHAR", text);
    if (arg == Arg::Value) resultText(ctx, text);
    if (arg == Arg::Null) sqlite3_result_null(ctx);
    return;
  }
  std::string format;
  const Arg formatArg = readText(ctx, argv[1], "TO_CHAR", format);
  if (formatArg == Arg::Error) return;
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    if (formatArg == Arg::Null) {
      sqlite3_result_null(ctx);
      return;
    }
    Number number;
    readNumber(ctx, argv[0], "TO_CHAR", number);
    std::string out;
    QString why;
    const bool finite = number.whole || std::isfinite(number.real);
    if (!formatNumber(finite ? number.decimal() : Decimal(), QString::fromStdString(format), out, why)) {
      resultError(ctx, QStringLiteral("TO_CHAR: format %1 %2").arg(quoted(format), why));
      return;
    }
    if (!finite) out.assign(out.size(), '#');
    resultText(ctx, out);
    return;
  }
  std::string text;
  const Arg textArg = readText(ctx, argv[0], "TO_CHAR", text);
  if (textArg == Arg::Error) return;
  if (textArg == Arg::Null || formatArg == Arg::Null) {
    sqlite3_result_null(ctx);
    return;
  }
  const std::optional<TDateTime> date = DateTimeConv::fromCanonicalText(QString::fromStdString(text));
  if (!date) {
    resultError(ctx, QStringLiteral("TO_CHAR: %1 is not a date (YYYY-MM-DD HH:MM:SS)").arg(quoted(text)));
    return;
  }
  std::vector<Token> tokens;
  QString why;
  if (!tokenizeDateFormat(QString::fromStdString(format), tokens, why)) {
    resultError(ctx, QStringLiteral("TO_CHAR: date format %1 %2").arg(quoted(format), why));
    return;
  }
  resultText(ctx, formatDate(DateTimeConv::toQDateTime(DateTimeConv::roundToSecond(*date)), tokens));
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string text, format;
  const Arg textArg = readText(ctx, argv[0], "TO_DATE", text);
  if (textArg == Arg::Error) return;
  const Arg formatArg = argc > 1 ? readText(ctx, argv[1], "TO_DATE", format) : Arg::Value;
  if (formatArg == Arg::Error) return;
  if (textArg == Arg::Null || formatArg == Arg::Null) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString input = QString::fromStdString(text);
  if (argc == 1) {
    const std::optional<TDateTime> date = DateTimeConv::fromCanonicalText(input);
    if (!date) {
      resultError(ctx,
                  QStringLiteral("TO_DATE: %1 is not a date of the form YYYY-MM-DD[ HH:MM[:SS]]").arg(quoted(text)));
      return;
    }
    resultText(ctx, DateTimeConv::toCanonicalText(*date));
    return;
  }
  std::vector<Token> tokens;
  QString why, out;
  if (!tokenizeDateFormat(QString::fromStdString(format), tokens, why) || !checkReadableFormat(tokens, why)) {
    resultError(ctx, QStringLiteral("TO_DATE: date format %1 %2").arg(quoted(format), why));
    return;
  }
  if (!parseDate(input, tokens, contextOf(ctx), out, why)) {
    resultError(ctx,
                QStringLiteral("TO_DATE: %1 does not match the format %2: %3").arg(quoted(text), quoted(format), why));
    return;
  }
  resultText(ctx, out);
}

void oraTrim(sqlite3_context* ctx, int, sqlite3_value** argv) {
  std::string text;
  if (readText(ctx, argv[0], "TRIM", text) == Arg::Error) return;
  const std::size_t first = text.find_first_not_of(' ');
  resultText(ctx,
             first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string text;
  Number position, length;
  for (const Arg arg : {readText(ctx, argv[0], "SUBSTR", text), readNumber(ctx, argv[1], "SUBSTR", position),
                        argc > 2 ? readNumber(ctx, argv[2], "SUBSTR", length) : Arg::Value}) {
    if (arg == Arg::Error) return;
    if (arg == Arg::Null) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  // Byte offsets of the characters (UTF-8 lead bytes).
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  const auto count = static_cast<std::int64_t>(starts.size());
  std::int64_t first = position.truncated();  // 1-based
  if (first == 0) first = 1;
  if (first < 0) first += count + 1;
  if (first < 1 || first > count) {
    sqlite3_result_null(ctx);
    return;
  }
  std::int64_t end = count;  // 1-based, inclusive
  if (argc > 2) {
    const std::int64_t n = length.truncated();
    if (n < 1) {
      sqlite3_result_null(ctx);
      return;
    }
    end = std::min(count, first - 1 + n);
  }
  const std::size_t from = starts[static_cast<std::size_t>(first - 1)];
  const std::size_t to = end < count ? starts[static_cast<std::size_t>(end)] : text.size();
  resultText(ctx, text.substr(from, to - from));
}

void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  Number x, n;
  const Arg xArg = readNumber(ctx, argv[0], "ROUND", x);
  if (xArg == Arg::Error) return;
  const Arg nArg = argc > 1 ? readNumber(ctx, argv[1], "ROUND", n) : Arg::Value;
  if (nArg == Arg::Error) return;
  if (xArg == Arg::Null || nArg == Arg::Null) {
    sqlite3_result_null(ctx);
    return;
  }
  const int places = argc > 1 ? static_cast<int>(std::clamp<std::int64_t>(n.truncated(), -1000, 1000)) : 0;
  if (!x.whole && !std::isfinite(x.real)) {
    sqlite3_result_double(ctx, x.real);
    return;
  }
  if (x.whole && places >= 0) {
    sqlite3_result_int64(ctx, x.integer);
    return;
  }
  Decimal d = x.decimal();
  d.round(places);
  if (x.whole || places <= 0) {
    if (const auto whole = d.toInteger()) {
      sqlite3_result_int64(ctx, *whole);
      return;
    }
  }
  sqlite3_result_double(ctx, d.toDouble());
}

// UPPER and LOWER over every letter, as Oracle's (the engine's own change
// only a-z). Null and numbers as the engine's: null stays null, a number
// becomes its text.
template <bool Upper>
void changeCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(argv[0]));
  const QByteArray out = (Upper ? text.toUpper() : text.toLower()).toUtf8();
  sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Keeps C++ exceptions (a throwing clock, memory) from crossing into SQLite.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
  try {
    F(ctx, argc, argv);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "unexpected failure in an SQL function", -1);
  }
}

struct Registration {
  const char* name;
  int argc;
  bool deterministic;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
};

// TO_DATE with a format reads the clock for missing fields, so it is not
// deterministic; ORA_USER reads the caller's context, which may change.
constexpr Registration kRegistrations[] = {
    {"ORA_SYSDATE", 0, false, guarded<oraSysdate>}, {"ORA_USER", 0, false, guarded<oraUser>},
    {"TO_CHAR", 1, true, guarded<toChar>},          {"TO_CHAR", 2, true, guarded<toChar>},
    {"TO_DATE", 1, true, guarded<toDate>},          {"TO_DATE", 2, false, guarded<toDate>},
    {"ORA_TRIM", 1, true, guarded<oraTrim>},        {"ORA_SUBSTR", 2, true, guarded<oraSubstr>},
    {"ORA_SUBSTR", 3, true, guarded<oraSubstr>},    {"ORA_ROUND", 1, true, guarded<oraRound>},
    {"ORA_ROUND", 2, true, guarded<oraRound>},
    {"UPPER", 1, true, guarded<changeCase<true>>},  {"LOWER", 1, true, guarded<changeCase<false>>},
};

}  // namespace

void SqliteOracleFunctions::install(sqlite3* db, const Context* context) {
  if (!db) throw DataError(QStringLiteral("Cannot install the Oracle functions: no database connection"));
  for (const Registration& r : kRegistrations) {
    const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(db, r.name, r.argc, flags, const_cast<Context*>(context), r.function,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
      throw DataError(QStringLiteral("Cannot install the SQL function %1: %2")
                          .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errmsg(db))));
  }
  // LIKE tells upper from lower case, as Oracle's does.
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, &error) != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    throw DataError(QStringLiteral("Cannot make LIKE case-sensitive: %1").arg(message));
  }
}

}  // namespace r01::data
