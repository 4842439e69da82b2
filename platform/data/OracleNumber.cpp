/*
 * Reads numbers from text, prints doubles and cuts values down to a bounded integer. parse()
 * checks the whole syntax by hand first and only then lets std::from_chars convert, so spellings
 * that function also takes, such as inf or nan, never reach it.
 */
#include "platform/data/OracleNumber_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace r01::data {

std::optional<OracleNumber> OracleNumber::parse(std::string_view text) {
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
    // Digits on both sides count together, so "5." and ".5" pass while a lone point fails.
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
  // std::from_chars rejects a leading plus.
  if (text.front() == '+') text.remove_prefix(1);
  OracleNumber n;
  const char* end = text.data() + text.size();
  // An integer too large for 64 bits falls through and is read as a double.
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

std::string OracleNumber::text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  return OracleDecimal::fromDouble(v).text();
}

std::int64_t OracleNumber::truncated() const {
  if (whole) return std::clamp<std::int64_t>(integer, -1'000'000'000'000'000, 1'000'000'000'000'000);
  // NaN would pass through the clamp, and casting it is undefined; infinities are cut to the limit
  // before the cast.
  if (std::isnan(real)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::trunc(real), -1e15, 1e15));
}

}  // namespace r01::data
