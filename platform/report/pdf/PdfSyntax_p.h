#pragma once
// Small pieces of PDF syntax the PDF device writes many times: numbers in
// the shortest fixed-point form, hexadecimal strings and dates.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace r01::report {

/// PDF syntax helpers.
class PdfSyntax {
 public:
  /// Writes value rounded to three decimals without trailing zeros into
  /// buf (room for 32 characters); returns the number of characters.
  static int FormatNumber(char* buf, double value);
  /// Appends value rounded to three decimals without trailing zeros
  /// ("12", "-0.5", "841.89"), followed by the character after unless it
  /// is 0; a value that is not finite is written as 0.
  static void AppendNumber(QByteArray& out, double value, char after = 0);
  /// Appends value rounded to the nearest whole number.
  static void AppendInt(QByteArray& out, qint64 value);
  /// Appends code as four hexadecimal digits.
  static void AppendHex4(QByteArray& out, quint32 code);
  /// A text string in UTF-16BE with byte-order mark, as "<FEFF...>".
  static QByteArray TextString(const QString& text);
  /// A date in PDF form ("D:20240315083000Z"), in UTC.
  static QByteArray Date(const QDateTime& when);
};

}  // namespace r01::report
