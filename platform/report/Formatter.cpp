/*
 * Turns numbers, date-times and data values into display text under a format string. Value
 * dispatches on the value's kind and hands over to Number or DateTime, while text that takes
 * neither path comes back as held. Number splits the format with sections(), picks one section by
 * sign and rounding, and lets applySection build the digits from its parsed form. DateTime walks
 * its format once, writing a field or a literal for each run of equal characters. Separators and
 * default date patterns come from the ReportFormats argument.
 */
#include "platform/report/Formatter_p.h"

#include "platform/data/DateTime.h"
#include "platform/data/Value.h"

#include <QLocale>

#include <cmath>

namespace r01::report {

namespace {

// One section of a number format, parsed.
struct NumberSection {
  QString prefix;
  QString suffix;
  int minInt = 0;   // '0's before the point
  int minFrac = 0;  // '0's after the point
  int maxFrac = 0;  // '0's and '#'s after the point
  bool thousands = false;
  bool hasDigits = false;
};

// Text before the digits goes to the prefix and text after them to the suffix. A second group of
// digit characters is plain suffix, so "0 0" has one digit position and the suffix " 0".
// "#,##0.00" gives minInt 1, minFrac 2, maxFrac 2 and thousands set.
NumberSection parseSection(const QString& s) {
  NumberSection out;
  bool inDigits = false, afterDigits = false, afterPoint = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = s.indexOf(c, i + 1);
      const QString lit = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
      (inDigits || afterDigits ? out.suffix : out.prefix) += lit;
      if (inDigits) afterDigits = true, inDigits = false;
      // Stops on the closing quote, which the loop's own increment then skips; an unclosed quote
      // takes the rest of the section.
      i = end < 0 ? s.size() : end;
      continue;
    }
    // A point or comma belongs to the digits when it sits among or just before them.
    const bool nextIsDigit = i + 1 < s.size() && (s[i + 1] == u'0' || s[i + 1] == u'#');
    const bool digitChar = c == u'0' || c == u'#' || ((c == u',' || c == u'.') && (inDigits || nextIsDigit));
    if (digitChar && !afterDigits) {
      inDigits = true;
      out.hasDigits = true;
      if (c == u'.')
        afterPoint = true;
      else if (c == u',')
        out.thousands = !afterPoint || out.thousands;
      else if (afterPoint) {
        ++out.maxFrac;
        // A '0' forces every fractional place up to its own, so "0.#0" shows two decimals although
        // it holds a '#'.
        if (c == u'0') out.minFrac = out.maxFrac;
      } else if (c == u'0')
        ++out.minInt;
      continue;
    }
    if (inDigits) afterDigits = true, inDigits = false;
    (afterDigits ? out.suffix : out.prefix) += c;
  }
  return out;
}

// Splits a format into sections at ';' outside quotes.
QStringList sections(const QString& format) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      out << cur;
      cur.clear();
      continue;
    }
    // Quotes stay in the section because parseSection needs them to recognise literals.
    cur += c;
  }
  out << cur;
  return out;
}

QString applySection(double magnitude, const NumberSection& s, const ReportFormats& f) {
  if (!s.hasDigits) return s.prefix + s.suffix;
  // Round half away from zero at maxFrac digits.
  const double scale = std::pow(10.0, s.maxFrac);
  const double rounded = std::round(magnitude * scale) / scale;
  QString digits = QString::number(rounded, 'f', s.maxFrac);
  QString intPart = digits, frac;
  const qsizetype dot = digits.indexOf(u'.');
  if (dot >= 0) {
    intPart = digits.left(dot);
    frac = digits.mid(dot + 1);
  }
  while (frac.size() > s.minFrac && frac.endsWith(u'0')) frac.chop(1);
  // With no '0' before the point a lone integer zero is dropped, so "#.##" writes 0.5 as ".5". A
  // value of 0 would then leave nothing, which the fallback to "0" below covers.
  if (intPart == QLatin1String("0") && s.minInt == 0) intPart.clear();
  while (intPart.size() < s.minInt) intPart.prepend(u'0');
  if (s.thousands) {
    // Working from the right keeps the remaining insert positions valid: 1234567 is cut at 4, then
    // at 1, giving 1,234,567. The test i > 0 prevents a leading separator.
    for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, f.thousandSeparator);
  }
  QString out = intPart;
  if (!frac.isEmpty()) out += f.decimalSeparator + frac;
  if (out.isEmpty()) out = QStringLiteral("0");
  return s.prefix + out + s.suffix;
}

// Appends n as at least `width` digits (n >= 0).
void appendNumber(QString& out, int n, int width) {
  char buf[16];
  int len = 0;
  // The do loop makes 0 yield one digit; digits are gathered lowest first and written back in
  // reverse.
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && len < 15);
  for (int i = len; i < width; ++i) out += u'0';
  while (len > 0) out += QLatin1Char(buf[--len]);
}

int countRun(const QString& s, qsizetype i, QChar c) {
  int n = 0;
  while (i + n < s.size() && s[i + n].toLower() == c) ++n;
  return n;
}

}  // namespace

QString Formatter::Number(double value, const QString& format, const ReportFormats& f) {
  if (!std::isfinite(value)) return QString::number(value);
  if (format.isEmpty()) {
    QString t = data::Value::formatDouble(value);
    return t.replace(u'.', f.decimalSeparator);
  }
  const QStringList parts = sections(format);
  const NumberSection pos = parseSection(parts[0]);
  // A value that rounds to zero uses the zero section when there is one.
  const double scale = std::pow(10.0, pos.maxFrac);
  // Judged at the positive section's precision: -0.004 under "0.00" scales to -0.4 in value, 0.4
  // in magnitude, and rounds to 0, so it prints "0.00" without a minus.
  const bool zero = std::round(std::fabs(value) * scale) == 0;
  if (zero && parts.size() >= 3 && !parts[2].isEmpty()) return applySection(0, parseSection(parts[2]), f);
  if (value < 0 && !zero) {
    // The negative section gets the bare magnitude, so -5 under "0;(0)" gives "(5)"; without such
    // a section a minus goes before the prefix.
    if (parts.size() >= 2 && !parts[1].isEmpty()) return applySection(-value, parseSection(parts[1]), f);
    return u'-' + applySection(-value, pos, f);
  }
  return applySection(std::fabs(value), pos, f);
}

QString Formatter::DateTime(const QDateTime& value, const QString& format, const ReportFormats& f) {
  if (!value.isValid()) return {};
  return DateTime(value.date(), value.time(), format, f);
}

QString Formatter::DateTime(QDate d, QTime t, const QString& format, const ReportFormats& f) {
  if (!d.isValid() || !t.isValid()) return {};
  if (format.isEmpty()) {
    QString fmt = f.shortDateFormat;
    if (t != QTime(0, 0)) fmt += u' ' + f.longTimeFormat;
    return DateTime(d, t, fmt, f);
  }
  QString out;
  out.reserve(format.size() + 8);
  bool afterHour = false;
  // The marker may come after the hour, so the whole format is searched before the loop. Hours 0
  // and 12 then both show as 12, and 13 as 1.
  const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
  const int hour = twelveHour ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour();
  for (qsizetype i = 0; i < format.size();) {
    const QChar ch = format[i];
    const QChar lower = ch.toLower();
    if (ch == u'"' || ch == u'\'') {
      const qsizetype end = format.indexOf(ch, i + 1);
      out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
      i = end < 0 ? format.size() : end + 1;
      continue;
    }
    // Checked before run counting, otherwise the 'm' in the marker would be read as a month or
    // minute.
    if (QStringView(format).mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
      i += 5;
      continue;
    }
    const int n = countRun(format, i, lower);
    switch (lower.unicode()) {
      case 'd':
        if (n >= 4)
          out += QLocale::c().dayName(d.dayOfWeek(), QLocale::LongFormat);
        else if (n == 3)
          out += QLocale::c().dayName(d.dayOfWeek(), QLocale::ShortFormat);
        else
          appendNumber(out, d.day(), n == 2 ? 2 : 1);
        break;
      case 'm':
        if (afterHour && n <= 2)
          appendNumber(out, t.minute(), n == 2 ? 2 : 1);
        else if (n >= 4)
          out += QLocale::c().monthName(d.month(), QLocale::LongFormat);
        else if (n == 3)
          out += QLocale::c().monthName(d.month(), QLocale::ShortFormat);
        else
          appendNumber(out, d.month(), n == 2 ? 2 : 1);
        break;
      case 'y':
        if (n <= 2)
          appendNumber(out, d.year() % 100, 2);
        else
          appendNumber(out, d.year(), 4);
        break;
      case 'h': appendNumber(out, hour, n >= 2 ? 2 : 1); break;
      case 'n': appendNumber(out, t.minute(), n >= 2 ? 2 : 1); break;
      case 's': appendNumber(out, t.second(), n >= 2 ? 2 : 1); break;
      case 'z': appendNumber(out, t.msec(), n >= 3 ? 3 : 1); break;
      case '/': out += f.dateSeparator; break;
      case ':': out += f.timeSeparator; break;
      default: out += QString(n, ch); break;
    }
    // Punctuation and quoted text leave the flag set, so "hh:mm" reads minutes. A letter run other
    // than h clears it, so in "hh:mm dd.mm" the last mm is the month.
    if (lower == u'h')
      afterHour = true;
    else if (lower.isLetter())
      afterHour = false;
    i += n;
  }
  return out;
}

QString Formatter::Value(const data::Value& v, bool isDate, const QString& format, const ReportFormats& f) {
  using Kind = data::Value::Kind;
  const auto dateTime = [&](data::TDateTime value) {
    QDate d;
    QTime t;
    return data::DateTimeConv::split(value, d, t) ? DateTime(d, t, format, f) : QString();
  };
  switch (v.kind()) {
    case Kind::Null: return {};
    case Kind::DateTime: return dateTime(v.toDateTime());
    case Kind::Integer:
    case Kind::Float:
      if (isDate) return dateTime(v.toFloat());
      return Number(v.toFloat(), format, f);
    case Kind::Text:
      if (isDate) {
        // Text that does not convert to a date falls through and is shown as held.
        if (auto dt = data::DateTimeConv::fromCanonicalText(v.toText())) return dateTime(*dt);
      } else if (!format.isEmpty()) {
        bool ok = false;
        const double d = v.toText().trimmed().toDouble(&ok);
        if (ok) return Number(d, format, f);
      }
      return v.toText();
    case Kind::Blob: return v.toText();
  }
  // Every case above returns, so this serves only a kind that has no case.
  return v.toText();
}

}  // namespace r01::report
