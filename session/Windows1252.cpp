/*
 * Converts between Windows-1252 bytes and QString over one 32-entry table, which Decode indexes by
 * byte and Encode searches by character. Bytes outside the table's range have the same value as
 * their Unicode character, so they are copied.
 */
#include "session/Windows1252.h"

namespace r01::session {

namespace {
// Unicode of 0x80..0x9F; 0 marks the unassigned codes.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString Windows1252::Decode(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
      out += QChar(kHigh[b - 0x80]);
    else
      out += QChar(static_cast<char16_t>(b));
  }
  return out;
}

QByteArray Windows1252::Encode(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    // Stays '?' unless the table holds the character: U+20AC is found at index 0 and gives 0x80.
    char mapped = '?';
    for (int i = 0; i < 32; ++i) {
      if (kHigh[i] == u && u != 0) {
        mapped = static_cast<char>(0x80 + i);
        break;
      }
    }
    // U+0081 goes back to byte 0x81, but U+0080 stays '?', since byte 0x80 decodes to U+20AC.
    if (u >= 0x80 && u <= 0x9F) {
      // An unassigned code decoded as its control character goes back as it came.
      if (kHigh[u - 0x80] == 0) mapped = static_cast<char>(u);
    }
    out += mapped;
  }
  return out;
}

// A '?' already in the text survives the round trip; one put in for a lost character makes the
// comparison fail.
bool Windows1252::Encodable(const QString& text) { return Decode(Encode(text)) == text; }

}  // namespace r01::session
