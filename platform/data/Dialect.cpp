/*
 * Maps what an engine reports about a translated statement back to the caller's text, and masks
 * passwords in statements and messages. For a message, callerMessage first passes the renamed list
 * to restoreNames, which locates names through indexOfName, and then the secrets list to
 * maskMessage. For a statement, maskSecrets tokenizes it and replaces the span found by
 * secretTokens. The functions share no state beyond their arguments and the TranslatedStatement
 * being asked.
 */
#include "platform/data/Dialect.h"

#include "platform/data/SqlTokenizer.h"

#include <algorithm>

namespace r01::data {

namespace {
// A character that continues a name in the engines' messages.
bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }
}  // namespace

QString TranslatedStatement::callerMessage(const QString& engineMessage) const {
  // Masking comes last: whatever else the message says, no secret stays in it.
  return Dialect::maskMessage(Dialect::restoreNames(engineMessage, renamed), secrets);
}

int TranslatedStatement::sourceOffset(int engineOffset) const {
  if (pieces.empty()) return std::max(engineOffset, 0);
  const int sourceLength = pieces.back().second;
  // The search finds the first piece that begins after the offset, so the piece before it holds
  // the offset. With pieces (0,0), (10,10), (13,15), (20,22), offset 15 belongs to (13,15) and
  // gives 17, while offset 11 lies in a piece that was 5 long and became 3, and gives 10.
  auto it = std::upper_bound(pieces.begin(), pieces.end(), engineOffset,
                             [](int off, const std::pair<int, int>& p) { return off < p.first; });
  if (it == pieces.begin()) return pieces.front().second;
  --it;
  const int delta = engineOffset - it->first;
  const auto next = std::next(it);
  // Inside a rewritten piece the best we can say is where it began.
  if (next != pieces.end() && next->second - it->second != next->first - it->first) return it->second;
  // An offset at or past the end of the text lands on the closing piece, which has no next, and
  // the clamp holds it to the statement's length.
  return std::clamp(it->second + delta, 0, sourceLength);
}

QString Dialect::maskMessage(QString message, const std::vector<QString>& secrets) {
  // Each occurrence that stands as a word of its own: a short password must
  // not mangle the words of the message that happen to contain it.
  for (const QString& secret : secrets) {
    if (secret.isEmpty()) continue;
    for (qsizetype at = message.indexOf(secret); at >= 0; at = message.indexOf(secret, at)) {
      const qsizetype end = at + secret.size();
      // Each side is checked only where the secret's own edge is a name character: abc stays
      // inside abcd, but abc! is masked even in abc!d.
      const bool apartBefore = at == 0 || !isNameCharacter(secret.front()) || !isNameCharacter(message[at - 1]);
      const bool apartAfter =
          end == message.size() || !isNameCharacter(secret.back()) || !isNameCharacter(message[end]);
      if (apartBefore && apartAfter) {
        message.replace(at, secret.size(), QStringLiteral("***"));
        // Resuming behind the inserted text keeps a secret made of asterisks from matching its own
        // mask without end.
        at += 3;
      } else {
        at += 1;
      }
    }
  }
  return message;
}

QString Dialect::restoreNames(QString message, const std::vector<RenamedObject>& renamed) {
  if (renamed.empty()) return message;
  // Left to right, the nearest name first; what was put in is never
  // searched again.
  QString out;
  qsizetype at = 0;
  for (;;) {
    qsizetype nearest = -1;
    const RenamedObject* hit = nullptr;
    for (const RenamedObject& r : renamed) {
      const qsizetype found = indexOfName(message, r.engineName, at);
      if (found < 0) continue;
      if (!hit || found < nearest) {
        nearest = found;
        hit = &r;
      }
    }
    if (!hit) break;
    out += QStringView(message).mid(at, nearest - at);
    out += hit->written;
    at = nearest + hit->engineName.size();
  }
  // A hit moves at past a name that is not empty, since indexOfName never finds an empty one, so 0
  // means nothing was replaced.
  if (at == 0) return message;
  out += QStringView(message).mid(at);
  return out;
}

qsizetype Dialect::indexOfName(QStringView text, QStringView name, qsizetype from) {
  if (name.isEmpty()) return -1;
  for (qsizetype at = text.indexOf(name, from, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + name.size();
    // A dot is refused only in front: A_B is not found in X.A_B but is found in A_B.ID.
    const bool apartBefore = at == 0 || (!isNameCharacter(text[at - 1]) && text[at - 1] != u'.');
    const bool apartAfter = end == text.size() || !isNameCharacter(text[end]);
    if (apartBefore && apartAfter) return at;
  }
  return -1;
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
    // With nothing after BY, first is n and last is n - 1; with a lone ';' the loop steps back to
    // first - 1. Either way first > last marks an empty password.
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
