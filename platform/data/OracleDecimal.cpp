/*
 * Turns integers and doubles into a sign, a digit string and a point position, rounds that string
 * digit by digit, and reads it back as an integer, a double or text. Both factories and round()
 * end in normalize(), and the readers lean on the form it leaves: an empty string means zero, and
 * a digit past the point means a real fraction. Code that sets the fields itself has to call
 * normalize() before using them.
 */
#include "platform/data/OracleDecimal_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace r01::data {

OracleDecimal OracleDecimal::fromInteger(std::int64_t v) {
  OracleDecimal d;
  d.negative = v < 0;
  // Negating in unsigned arithmetic also covers INT64_MIN, whose magnitude 2^63 has no signed
  // form.
  const std::uint64_t magnitude = d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  if (magnitude != 0) d.digits = std::to_string(magnitude);
  d.point = static_cast<int>(d.digits.size());
  d.normalize();
  return d;
}

OracleDecimal OracleDecimal::fromDouble(double v) {
  // 9.2e18 lies just below 2^63, so the cast cannot overflow.
  if (v == std::trunc(v) && std::fabs(v) < 9.2e18) return fromInteger(static_cast<std::int64_t>(v));
  char buf[64];
  const auto res = std::fabs(v) < 1e15 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14)
                                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));  // [-]d.ddddddddddddddde[+-]xx
  OracleDecimal d;
  std::size_t i = 0;
  if (s[i] == '-') {
    d.negative = true;
    ++i;
  }
  const std::size_t e = s.find('e');
  for (; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  std::size_t expStart = e + 1;
  // std::from_chars reads a minus sign but rejects a plus.
  if (s[expStart] == '+') ++expStart;
  int exponent = 0;
  std::from_chars(s.data() + expStart, s.data() + s.size(), exponent);
  // Scientific form has one digit before its point, hence the plus one: 2.5e-03 gives digits 25
  // and point -2.
  d.point = exponent + 1;
  d.normalize();
  return d;
}

void OracleDecimal::normalize() {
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

void OracleDecimal::round(int places) {
  // Number of leading digits that survive. For 2.675 to 2 places it is 1 + 2 = 3, and digits[3], a
  // 5, turns 267 into 268. When it is negative, the first dropped digit is an implied 0, so the
  // result is zero.
  const long keep = static_cast<long>(point) + places;
  if (keep >= static_cast<long>(digits.size())) return;
  const bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
  digits.resize(keep > 0 ? static_cast<std::size_t>(keep) : 0);
  if (up) {
    long i = static_cast<long>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    // The carry ran off the front: 9.99 to 1 place goes 99, 00, 100 while point moves from 1 to 2,
    // giving 10. An emptied string also lands here, so 0.5 to 0 places becomes 1.
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  normalize();
}

std::optional<std::int64_t> OracleDecimal::toInteger() const {
  if (isZero()) return 0;
  if (static_cast<int>(digits.size()) > point || point > 19) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (int i = 0; i < point; ++i) {
    // Positions past the stored digits are the trailing zeros normalize() stripped.
    const unsigned digit = i < static_cast<int>(digits.size()) ? static_cast<unsigned>(digits[i] - '0') : 0;
    if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
  if (!negative) {
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  // The negative side reaches one further, to 2^63, which the subtraction below wraps to
  // INT64_MIN.
  if (magnitude > kMaxPositive + 1) return std::nullopt;
  return static_cast<std::int64_t>(0 - magnitude);
}

double OracleDecimal::toDouble() const {
  if (isZero()) return 0.0;
  const std::string text = (negative ? "-0." : "0.") + digits + 'e' + std::to_string(point);
  double v = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::string OracleDecimal::integerDigits() const {
  if (point <= 0) return {};
  std::string s = digits.substr(0, static_cast<std::size_t>(point));
  s.append(static_cast<std::size_t>(point) - s.size(), '0');
  return s;
}

std::string OracleDecimal::fractionDigits(int count) const {
  std::string s;
  for (int i = 0; i < count; ++i) {
    // A negative index is a zero between the point and the first digit: 0.05 with count 3 reads
    // -1, 0, 1 and gives 050.
    const long index = static_cast<long>(point) + i;
    s += index >= 0 && index < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
  }
  return s;
}

std::string OracleDecimal::text() const {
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

}  // namespace r01::data
