#include "Dialect.h"

#include "SqlTokenizer.h"

#include <algorithm>

namespace r01::data {

int TranslatedStatement::sourceOffset(int engineOffset) const {
  if (pieces.empty()) return engineOffset;
  auto it = std::upper_bound(pieces.begin(), pieces.end(), engineOffset,
                             [](int off, const std::pair<int, int>& p) { return off < p.first; });
  if (it == pieces.begin()) return pieces.front().second;
  --it;
  const int delta = engineOffset - it->first;
  const auto next = std::next(it);
  // Inside a rewritten piece the best we can say is where it began.
  if (next != pieces.end() && next->second - it->second != next->first - it->first) return it->second;
  return it->second + delta;
}

QString Dialect::maskSecrets(QStringView sql) {
  const auto tokens = SqlTokenizer::tokenize(sql);
  QString out;
  out.reserve(sql.size());
  // After the words IDENTIFIED BY every significant token up to ';' is the secret.
  int state = 0;  // 0 normal, 1 saw IDENTIFIED, 2 masking
  bool masked = false;
  for (const SqlToken& t : tokens) {
    const QStringView text = t.text(sql);
    if (state == 2) {
      if (t.kind == SqlToken::Kind::Symbol && text == u";") {
        state = 0;
        out += text;
      } else if (t.isTrivia()) {
        out += text;
      } else if (!masked) {
        out += QStringLiteral("***");
        masked = true;
      }
      continue;
    }
    if (!t.isTrivia()) {
      if (t.kind == SqlToken::Kind::Word && text.compare(u"IDENTIFIED", Qt::CaseInsensitive) == 0) {
        state = 1;
      } else if (state == 1 && t.kind == SqlToken::Kind::Word && text.compare(u"BY", Qt::CaseInsensitive) == 0) {
        out += text;
        state = 2;
        masked = false;
        continue;
      } else {
        state = 0;
      }
    }
    out += text;
  }
  return out;
}

}  // namespace r01::data
