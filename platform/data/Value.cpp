/*
 * Converts a value held in a variant to the type a caller asks for, and orders two values. The
 * index of the held alternative picks the branch: 0 null, 1 whole number, 2 floating, 3 text, 4
 * date-time, 5 bytes, so these numbers must stay in step with the variant's declaration. Null
 * converts to zero or to an empty result, and a conversion that cannot be made throws
 * ConversionError.
 */
#include "platform/data/Value.h"

#include "platform/data/DataError.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace r01::data {

QString Value::formatDouble(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
  // the error code needs no check.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);  // shortest round-trip
  return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

std::int64_t Value::toInteger() const {
  switch (v_.index()) {
    case 0: return 0;
    case 1: return std::get<1>(v_);
    case 2: {
      double d = std::get<2>(v_);
      // The limit lies just below 2^63 (about 9.223e18), since casting a double outside the 64-bit
      // range is undefined. NaN would pass the size test, so isfinite has to catch it.
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        throw ConversionError(QStringLiteral("Number %1 does not fit a whole number").arg(formatDouble(d)));
      return static_cast<std::int64_t>(std::trunc(d));
    }
    case 3: {
      bool ok = false;
      const QString t = std::get<3>(v_).trimmed();
      // Reading as a whole number first keeps all 64 bits: 9007199254740993 would become
      // 9007199254740992 through a double. Text such as "2.9" fails here and is cut to 2 below.
      qlonglong n = t.toLongLong(&ok);
      if (ok) return n;
      double d = t.toDouble(&ok);
      if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(std::trunc(d));
      throw ConversionError(QStringLiteral("'%1' is not a valid whole number").arg(std::get<3>(v_)));
    }
    case 4: return static_cast<std::int64_t>(std::trunc(std::get<4>(v_).v));
    default: throw ConversionError(QStringLiteral("A binary value cannot be read as a whole number"));
  }
}

double Value::toFloat() const {
  switch (v_.index()) {
    case 0: return 0.0;
    case 1: return static_cast<double>(std::get<1>(v_));
    case 2: return std::get<2>(v_);
    case 3: {
      bool ok = false;
      double d = std::get<3>(v_).trimmed().toDouble(&ok);
      if (!ok) throw ConversionError(QStringLiteral("'%1' is not a valid floating-point value").arg(std::get<3>(v_)));
      return d;
    }
    case 4: return std::get<4>(v_).v;
    default: throw ConversionError(QStringLiteral("A binary value cannot be read as a number"));
  }
}

QString Value::toText() const {
  switch (v_.index()) {
    case 0: return {};
    case 1: return QString::number(std::get<1>(v_));
    case 2: return formatDouble(std::get<2>(v_));
    case 3: return std::get<3>(v_);
    case 4: return DateTimeConv::toCanonicalText(std::get<4>(v_).v);
    // Latin-1 maps each byte to one character, so this cannot fail whatever the bytes are.
    default: return QString::fromLatin1(std::get<5>(v_));
  }
}

// Numbers are taken as the TDateTime value itself, without a range check; text must be in the
// canonical date form.
TDateTime Value::toDateTime() const {
  switch (v_.index()) {
    case 0: return 0.0;
    case 1: return static_cast<double>(std::get<1>(v_));
    case 2: return std::get<2>(v_);
    case 3: {
      if (auto d = DateTimeConv::fromCanonicalText(std::get<3>(v_))) return *d;
      throw ConversionError(QStringLiteral("'%1' is not a valid date and time").arg(std::get<3>(v_)));
    }
    case 4: return std::get<4>(v_).v;
    default: throw ConversionError(QStringLiteral("A binary value cannot be read as a date and time"));
  }
}

QByteArray Value::toBlob() const {
  switch (v_.index()) {
    case 0: return {};
    case 5: return std::get<5>(v_);
    default: return toText().toUtf8();
  }
}

// Returns -1, 0 or 1. Nulls equal each other and precede everything else, and whole and floating
// numbers compare by value. Other mixed kinds order by index: numbers, text, date-times, bytes.
int Value::compare(const Value& a, const Value& b) {
  const auto ia = a.v_.index(), ib = b.v_.index();
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (ia == 0 || ib == 0) return sign(ia == 0 ? 0 : 1, ib == 0 ? 0 : 1);
  if (ia == 1 && ib == 1) return sign(std::get<1>(a.v_), std::get<1>(b.v_));
  if ((ia == 1 || ia == 2) && (ib == 1 || ib == 2)) {
    if (ia == 2 && ib == 2) return sign(std::get<2>(a.v_), std::get<2>(b.v_));
    // One side whole, one floating: compare exactly where doubles cannot.
    const bool aInt = ia == 1;
    const std::int64_t i = aInt ? std::get<1>(a.v_) : std::get<1>(b.v_);
    const double d = aInt ? std::get<2>(b.v_) : std::get<2>(a.v_);
    int r;
    if (std::isnan(d))
      r = 1;  // NaN after every number
    else if (d >= 9.3e18)
      r = -1;
    else if (d <= -9.3e18)
      r = 1;
    else {
      // Comparing with the floor avoids rounding the whole number to a double. For 3 against 3.5
      // the floors tie and the leftover fraction gives -1; for -3 against -3.5 the floor is -4,
      // which gives 1.
      const double t = std::floor(d);
      const auto ti = static_cast<std::int64_t>(t);
      r = i < ti ? -1 : (i > ti ? 1 : (d > t ? -1 : 0));
    }
    // r places the whole number relative to the floating one, so it is negated when a is the
    // floating side.
    return aInt ? r : -r;
  }
  if (ia != ib) return sign(ia, ib);
  switch (ia) {
    case 3: {
      const int c = QString::compare(std::get<3>(a.v_), std::get<3>(b.v_), Qt::CaseSensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 4: return sign(std::get<4>(a.v_).v, std::get<4>(b.v_).v);
    default: {
      const QByteArray& x = std::get<5>(a.v_);
      const QByteArray& y = std::get<5>(b.v_);
      // Only the common length is compared; if that part is equal, the shorter array comes first.
      const int c = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
      return c != 0 ? (c < 0 ? -1 : 1) : sign(x.size(), y.size());
    }
  }
}

}  // namespace r01::data
