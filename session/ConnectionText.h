#pragma once
// The connection-parameter text the host hands over: 8-bit Windows-1252
// text of NAME=VALUE lines (CR LF, lone CR or lone LF end a line). The name
// is everything before the first "=", the value everything after it;
// nothing is trimmed; names compare without case; the first occurrence of
// a name wins; lines without "=" are ignored; a name that does not occur
// reads as empty.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace r01::session {

/// A parsed connection-parameter text.
class ConnectionText {
 public:
  /// Parses text (nullptr reads as empty).
  static ConnectionText Parse(const char* text);
  /// Parses already converted text.
  static ConnectionText ParseText(const QString& text);
  /// The value of name (without case), empty when absent.
  QString Value(const QString& name) const;
  /// Builds a text from pairs, in Windows-1252 with CR LF (for tools acting as the host).
  static QByteArray Compose(const std::vector<std::pair<QString, QString>>& pairs);

 private:
  std::vector<std::pair<QString, QString>> items_;
};

}  // namespace r01::session
