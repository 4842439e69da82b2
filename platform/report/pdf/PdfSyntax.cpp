/*
 * Formats numbers, hexadecimal strings and dates in PDF syntax, without locale or exponent. Digits
 * are built backwards from the end of a small stack buffer, then copied out in one piece.
 */
#include "platform/report/pdf/PdfSyntax_p.h"

#include <cmath>

namespace r01::report {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
}

namespace {
// Writes the digits of v backwards ending at end; returns the first one.
char* digitsBackwards(char* end, quint64 v) {
  // The test comes last so that 0 still yields one digit.
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  return end;
}
}  // namespace

void PdfSyntax::AppendInt(QByteArray& out, qint64 value) {
  char buf[24];
  char* end = buf + sizeof buf;
  const bool negative = value < 0;
  // Adding 1 before negating keeps the smallest qint64 from overflowing: -5 becomes 4, then 5.
  char* p = digitsBackwards(end, negative ? static_cast<quint64>(-(value + 1)) + 1 : static_cast<quint64>(value));
  if (negative) *--p = '-';
  out.append(p, end - p);
}

int PdfSyntax::FormatNumber(char* buf, double value) {
  // The limit keeps the thousandths, at most 1e18, within a qint64.
  if (!std::isfinite(value) || std::fabs(value) > 1e15) value = 0;
  const double scaled = value * 1000.0;  // rounded half away from zero, as llround does
  const qint64 thousandths = static_cast<qint64>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  // The sign is read after rounding, so -0.0004 prints as "0" and not as "-0".
  const bool negative = thousandths < 0;
  const quint64 magnitude = negative ? static_cast<quint64>(-thousandths) : static_cast<quint64>(thousandths);
  char tmp[32];
  char* const end = tmp + sizeof tmp;
  char* p = end;
  int frac = static_cast<int>(magnitude % 1000);
  if (frac != 0) {
    int len = 3;
    while (frac % 10 == 0) frac /= 10, --len;
    // The loop counts len digits rather than stopping at 0, which keeps leading zeros: 0.050
    // leaves frac 5 and len 2, hence ".05".
    for (int i = 0; i < len; ++i, frac /= 10) *--p = static_cast<char>('0' + frac % 10);
    *--p = '.';
  }
  p = digitsBackwards(p, magnitude / 1000);
  if (negative) *--p = '-';
  const int n = static_cast<int>(end - p);
  for (int i = 0; i < n; ++i) buf[i] = p[i];
  return n;
}

void PdfSyntax::AppendNumber(QByteArray& out, double value, char after) {
  char buf[33];
  int n = FormatNumber(buf, value);
  if (after) buf[n++] = after;
  out.append(buf, n);
}

void PdfSyntax::AppendHex4(QByteArray& out, quint32 code) {
  const char d[4] = {kHex[(code >> 12) & 0xF], kHex[(code >> 8) & 0xF], kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
  out.append(d, 4);
}

QByteArray PdfSyntax::TextString(const QString& text) {
  QByteArray out = "<FEFF";
  // QChar already holds UTF-16 units, so surrogate pairs pass through unchanged.
  for (QChar c : text) AppendHex4(out, c.unicode());
  out.append('>');
  return out;
}

QByteArray PdfSyntax::Date(const QDateTime& when) {
  return "D:" + when.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + 'Z';
}

}  // namespace r01::report
