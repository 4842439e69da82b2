/*
 * Prints a decimal through a digit mask. The mask is split at its first point and checked, the
 * value is rounded to the fraction slots, and the integer digits are then laid into the mask from
 * right to left before the sign is put in front.
 */
#include "platform/data/OracleNumberFormat_p.h"

#include <algorithm>

namespace r01::data {

bool OracleNumberFormat::format(const OracleDecimal& value, const QString& format, std::string& out, QString& why) {
  std::string mask = format.toStdString();
  const bool fm = format.startsWith(QStringLiteral("FM"), Qt::CaseInsensitive);
  if (fm) mask.erase(0, 2);
  const std::size_t pointAt = mask.find('.');
  const bool hasPoint = pointAt != std::string::npos;
  const std::string intMask = mask.substr(0, pointAt);
  const std::string fracMask = hasPoint ? mask.substr(pointAt + 1) : std::string();
  const bool intOk = intMask.find_first_not_of("90,") == std::string::npos;
  // A second point ends up in this half and is rejected here, as is a comma after the point.
  const bool fracOk = fracMask.find_first_not_of("90") == std::string::npos;
  const auto intSlots =
      static_cast<int>(std::count_if(intMask.begin(), intMask.end(), [](char c) { return c != ','; }));
  const auto fracSlots = static_cast<int>(fracMask.size());
  if (!intOk || !fracOk || intSlots + fracSlots == 0) {
    why = QStringLiteral("is not a supported number format (FM, 9, 0, ',' and '.' are)");
    return false;
  }

  OracleDecimal d = value;
  // Rounding precedes the width check because a carry can add a digit: 99.95 in 99.9 becomes
  // 100.0, too wide for two slots, and prints five '#'.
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
    // Fraction mask 909 keeps two places, so 2.5 goes from 500 to 50.
    const std::size_t keep = lastZero == std::string::npos ? 0 : lastZero + 1;
    while (fraction.size() > keep && fraction.back() == '0') fraction.pop_back();
  }
  // Mask 9,099 has 4 slots with the first 0 in slot 1, so at least 3 digits show and 7 prints as
  // 007.
  int shown = std::max(static_cast<int>(intDigits.size()), intSlots - firstZero);
  if (shown == 0 && fraction.empty()) shown = 1;  // a number shows at least one digit
  const std::string padded = std::string(static_cast<std::size_t>(shown) - intDigits.size(), '0') + intDigits;

  std::string body(intMask.size(), ' ');
  int placed = 0;  // digits placed, counting from the right
  for (int i = static_cast<int>(intMask.size()) - 1; i >= 0; --i) {
    if (intMask[i] == ',') {
      // A comma appears only if digits remain to its left: in 9,999 the value 999 leaves it blank.
      if (placed < shown) body[i] = ',';
    } else {
      if (placed < shown) body[i] = padded[static_cast<std::size_t>(shown - 1 - placed)];
      ++placed;
    }
  }
  if (hasPoint) body += '.' + fraction;
  const std::size_t leading = std::min(body.find_first_not_of(' '), body.size());
  const std::string sign = d.negative ? "-" : (fm ? "" : " ");
  // The sign sits right against the first visible character: -12 in 9999 gives two blanks, then
  // -12.
  out = (fm ? std::string() : body.substr(0, leading)) + sign + body.substr(leading);
  return true;
}

}  // namespace r01::data
