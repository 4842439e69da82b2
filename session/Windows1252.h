#pragma once
// The 8-bit text the host speaks: the connection-parameter text arrives in
// it and the log files are written in it. Windows-1252 is Latin-1 except
// for 0x80-0x9F, which hold typographic characters (the euro sign, quotes,
// dashes...); five of those codes are unassigned.

#include <QByteArray>
#include <QString>

namespace r01::session {

/// Windows-1252 conversion.
class Windows1252 {
 public:
  /// Bytes to text; an unassigned byte becomes the control character of the same value.
  static QString Decode(const QByteArray& bytes);
  /// Text to bytes; a character the code page lacks becomes '?'.
  static QByteArray Encode(const QString& text);
  /// True when Encode keeps every character of text (Decode gives it back).
  static bool Encodable(const QString& text);
};

}  // namespace r01::session
