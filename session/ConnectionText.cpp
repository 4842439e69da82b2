/*
 * Splits the host's parameter text into name and value pairs kept in order of appearance, which is
 * what lets Value return the first match. Parse decodes the bytes and hands them to ParseText;
 * Compose goes the other way.
 */
#include "session/ConnectionText.h"

#include "session/Windows1252.h"

namespace r01::session {

ConnectionText ConnectionText::Parse(const char* text) {
  return ParseText(text ? Windows1252::Decode(QByteArray(text)) : QString());
}

ConnectionText ConnectionText::ParseText(const QString& text) {
  ConnectionText out;
  qsizetype start = 0;
  const qsizetype n = text.size();
  auto line = [&](qsizetype end) {
    const QStringView l = QStringView(text).mid(start, end - start);
    const qsizetype eq = l.indexOf(u'=');
    if (eq >= 0) out.items_.emplace_back(l.left(eq).toString(), l.mid(eq + 1).toString());
  };
  for (qsizetype i = 0; i < n; ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      line(i);
      // CR LF counts as one line end: in "A=1\r\nB=2" the LF is stepped over, so start lands on
      // the B.
      if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // A last line without a line end still counts.
  if (start < n) line(n);
  return out;
}

QString ConnectionText::Value(const QString& name) const {
  for (const auto& [k, v] : items_)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

QByteArray ConnectionText::Compose(const std::vector<std::pair<QString, QString>>& pairs) {
  QString text;
  for (const auto& [k, v] : pairs) text += k + u'=' + v + QStringLiteral("\r\n");
  return Windows1252::Encode(text);
}

}  // namespace r01::session
