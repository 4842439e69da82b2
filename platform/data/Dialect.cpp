#include "platform/data/Dialect.h"

#include "platform/data/SqlTokenizer.h"

#include <algorithm>

namespace r01::data {

int TranslatedStatement::sourceOffset(int engineOffset) const {
  if (pieces.empty()) return std::max(engineOffset, 0);
  const int sourceLength = pieces.back().second;
  auto it = std::upper_bound(pieces.begin(), pieces.end(), engineOffset,
                             [](int off, const std::pair<int, int>& p) { return off < p.first; });
  if (it == pieces.begin()) return pieces.front().second;
  --it;
  const int delta = engineOffset - it->first;
  const auto next = std::next(it);
  // Inside a rewritten piece the best we can say is where it began.
  if (next != pieces.end() && next->second - it->second != next->first - it->first) return it->second;
  return std::clamp(it->second + delta, 0, sourceLength);
}

QString Dialect::maskMessage(QString message, const std::vector<QString>& secrets) {
  // Each occurrence that stands as a word of its own: a short password must
  // not mangle the words of the message that happen to contain it.
  const auto namePart = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
  for (const QString& secret : secrets) {
    if (secret.isEmpty()) continue;
    for (qsizetype at = message.indexOf(secret); at >= 0; at = message.indexOf(secret, at)) {
      const qsizetype end = at + secret.size();
      const bool apartBefore = at == 0 || !namePart(secret.front()) || !namePart(message[at - 1]);
      const bool apartAfter = end == message.size() || !namePart(secret.back()) || !namePart(message[end]);
      if (apartBefore && apartAfter) {
        message.replace(at, secret.size(), QStringLiteral("***"));
        at += 3;
      } else {
        at += 1;
      }
    }
  }
  return message;
}

std::optional<std::pair<int, int>> Dialect::secretTokens(QStringView sql, const std::vector<SqlToken>& tokens) {
  const int n = static_cast<int>(tokens.size());
  const auto isWord = [&](int i, QStringView w) {
    return tokens[static_cast<size_t>(i)].kind == SqlToken::Kind::Word &&
           tokens[static_cast<size_t>(i)].text(sql).compare(w, Qt::CaseInsensitive) == 0;
  };
  const auto nextSig = [&](int i) {
    while (i < n && tokens[static_cast<size_t>(i)].isTrivia()) ++i;
    return i;
  };
  for (int i = nextSig(0); i < n; i = nextSig(i + 1)) {
    if (!isWord(i, u"IDENTIFIED")) continue;
    const int by = nextSig(i + 1);
    if (by >= n || !isWord(by, u"BY")) continue;
    const int first = nextSig(by + 1);
    int last = n - 1;
    while (last >= first && (tokens[static_cast<size_t>(last)].isTrivia() ||
                             (tokens[static_cast<size_t>(last)].kind == SqlToken::Kind::Symbol &&
                              tokens[static_cast<size_t>(last)].text(sql) == u";")))
      --last;
    return std::pair{first, last};
  }
  return std::nullopt;
}

QString Dialect::maskSecrets(QStringView sql) {
  const auto tokens = SqlTokenizer::tokenize(sql);
  const auto secret = secretTokens(sql, tokens);
  if (!secret || secret->first > secret->second) return sql.toString();
  const SqlToken& first = tokens[static_cast<size_t>(secret->first)];
  const SqlToken& last = tokens[static_cast<size_t>(secret->second)];
  return sql.left(first.offset).toString() + QStringLiteral("***") + sql.mid(last.offset + last.length).toString();
}

}  // namespace r01::data
