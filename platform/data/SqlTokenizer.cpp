/*
 * Cuts SQL text into a gapless run of tokens in one left-to-right scan, and reads parameter names
 * off the result. Each pass of the main loop tries its branches in order on the character at i,
 * moves i past the token and records the span from start to i. Comments and quoted forms are
 * consumed whole, so a colon inside them never starts a parameter. The name lookup runs the same
 * scan and keeps just the Parameter tokens.
 */
#include "platform/data/SqlTokenizer.h"

#include <QSet>

namespace r01::data {

namespace {
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'$' || c == u'#'; }
// ASCII digits only; any other digit can continue a word but not start a number, and standing
// alone it becomes a Symbol.
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Closing delimiter of an Oracle q'X...X' literal.
QChar qClose(QChar open) {
  switch (open.unicode()) {
    case '[': return u']';
    case '{': return u'}';
    case '(': return u')';
    case '<': return u'>';
    // Any other delimiter closes itself, as in q'!a!'.
    default: return open;
  }
}
}  // namespace

std::vector<SqlToken> SqlTokenizer::tokenize(QStringView s) {
  std::vector<SqlToken> out;
  out.reserve(static_cast<size_t>(s.size() / 3 + 4));
  const int n = static_cast<int>(s.size());
  int i = 0;
  auto push = [&](SqlToken::Kind k, int start, int end, bool unterminated = false) {
    out.push_back(SqlToken{k, start, end - start, unterminated});
  };
  // Scans a quote-delimited run starting at the opening quote; doubled quotes stay inside.
  auto scanQuoted = [&](int start, QChar quote, bool& unterminated) {
    int j = start + 1;
    while (j < n) {
      if (s[j] == quote) {
        // A doubled quote is skipped as a pair so that its second half cannot close the run: for
        // 'a''b' j goes 1, 2, 4, 5 and the result is 6.
        if (j + 1 < n && s[j + 1] == quote) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    unterminated = true;
    return n;
  };
  while (i < n) {
    const QChar c = s[i];
    const int start = i;
    if (c.isSpace()) {
      while (i < n && s[i].isSpace()) ++i;
      push(SqlToken::Kind::Whitespace, start, i);
    } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n' && s[i] != u'\r') ++i;
      push(SqlToken::Kind::LineComment, start, i);
    } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      const int close = static_cast<int>(s.indexOf(u"*/", i + 2));
      i = close < 0 ? n : close + 2;
      push(SqlToken::Kind::BlockComment, start, i, close < 0);
    } else if (const int q = (c == u'n' || c == u'N') ? i + 1 : i;
               q + 2 < n && (s[q] == u'q' || s[q] == u'Q') && s[q + 1] == u'\'') {
      // Oracle alternative quoting: q'[ ... ]', also nq'[ ... ]'
      const QChar closeCh = qClose(s[q + 2]);
      // Content starts after the delimiter, and a lone quote does not end it: in q'[it's]' the
      // scan passes the quote at 5 and stops at ]' with j = 9.
      int j = q + 3;
      bool done = false;
      while (j + 1 < n) {
        if (s[j] == closeCh && s[j + 1] == u'\'') {
          j += 2;
          done = true;
          break;
        }
        ++j;
      }
      i = done ? j : n;
      push(SqlToken::Kind::String, start, i, !done);
    } else if ((c == u'n' || c == u'N') && i + 1 < n && s[i + 1] == u'\'') {
      bool un = false;
      // Scanning starts at the quote, but start still points at the N, so the prefix belongs to
      // the token.
      i = scanQuoted(i + 1, u'\'', un);
      push(SqlToken::Kind::String, start, i, un);
    } else if (c == u'\'') {
      bool un = false;
      i = scanQuoted(i, u'\'', un);
      push(SqlToken::Kind::String, start, i, un);
    } else if (c == u'"') {
      bool un = false;
      i = scanQuoted(i, u'"', un);
      push(SqlToken::Kind::QuotedIdentifier, start, i, un);
    } else if (isIdentStart(c)) {
      while (i < n && isIdentPart(s[i])) ++i;
      push(SqlToken::Kind::Word, start, i);
    } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
      while (i < n && isDigit(s[i])) ++i;
      // A dot followed by another dot is left alone, so 1..5 ends its first number at 1.
      if (i < n && s[i] == u'.' && !(i + 1 < n && s[i + 1] == u'.')) {
        ++i;
        while (i < n && isDigit(s[i])) ++i;
      }
      if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        // j looks ahead and i moves only once an exponent digit is found; in 2em the number is 2
        // and em becomes a word.
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (j < n && isDigit(s[j])) {
          i = j;
          while (i < n && isDigit(s[i])) ++i;
        }
      }
      push(SqlToken::Kind::Number, start, i);
    } else if (c == u':' && i + 1 < n && (isIdentStart(s[i + 1]) || isDigit(s[i + 1])) &&
               !(start > 0 && s[start - 1] == u':')) {
      // :name, and Oracle's positional :1 (a name of its own, as written)
      i += 1;
      while (i < n && isIdentPart(s[i])) ++i;
      push(SqlToken::Kind::Parameter, start, i);
    } else {
      static const char16_t* const pairs[] = {u"||", u"<=", u">=", u"<>", u"!=", u":=", u"::", u"=>"};
      // An unmatched character becomes a one-unit Symbol, so i advances on every pass and the loop
      // ends.
      int len = 1;
      if (i + 1 < n) {
        for (const char16_t* p : pairs) {
          if (s[i] == QChar(p[0]) && s[i + 1] == QChar(p[1])) {
            len = 2;
            break;
          }
        }
      }
      i += len;
      push(SqlToken::Kind::Symbol, start, i);
    }
  }
  return out;
}

QString SqlTokenizer::parameterName(QStringView source, const SqlToken& token) {
  // Drops the colon, which is part of the token's span; source must be the text that was
  // tokenized.
  return token.text(source).mid(1).toString();
}

std::vector<QString> SqlTokenizer::parameterNames(QStringView text) {
  std::vector<QString> names;
  QSet<QString> seen;  // case-folded: one look per parameter, however many there are
  for (const SqlToken& t : tokenize(text)) {
    if (t.kind != SqlToken::Kind::Parameter) continue;
    QString name = parameterName(text, t);
    // Folding serves the comparison alone: :Id, :b, :ID gives Id, b.
    const QString folded = name.toCaseFolded();
    if (seen.contains(folded)) continue;
    seen.insert(folded);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace r01::data
