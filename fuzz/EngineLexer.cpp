/*
 * Cuts a text into tokens by the lexical rules of SQLite and of PostgreSQL, one function for each.
 * Both walk the text once with an index i, choose a branch by the current character and the next
 * one or two, and push a token from start to the new i. The Scanner they share collects the tokens
 * and reads quoted runs and numbers, with flags for the points where the engines differ. The order
 * of the branches matters: comments and prefixed literals are tested before the names and
 * operators that begin with the same characters. Each branch moves i on, so the loop ends for any
 * input.
 */
#include "fuzz/EngineLexer.h"

namespace r01::fuzz {

namespace {

using Kind = EngineToken::Kind;

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHigh(QChar c) { return c.unicode() > 0x7f; }

// The scanning common to both engines; the engine's rules come as flags.
class Scanner {
 public:
  explicit Scanner(QStringView s) : s_(s), n_(static_cast<int>(s.size())) {}

  // Past the end this gives a null character, which matches none of the tests made on it, so
  // callers can look ahead without checking the length.
  QChar at(int i) const { return i < n_ ? s_[i] : QChar(); }
  int size() const { return n_; }
  void push(Kind k, int start, int end, bool unterminated = false) {
    out_.push_back(EngineToken{k, start, end - start, unterminated});
  }
  // A run quoted by quote from start (the opening quote), doubled quotes inside.
  int quoted(int start, QChar quote, bool backslash, bool* unterminated) const {
    // Example: 'a''b' from 0 skips the pair at 2 and 3 and ends at the quote at 5, so 6 is
    // returned. Without a closing quote the result is the text's length and the flag is set; the
    // flag is not cleared here, so the caller starts it as false.
    int j = start + 1;
    while (j < n_) {
      if (backslash && s_[j] == u'\\') {
        // May step past the end when the backslash is the last character; the loop then stops and
        // the run counts as open.
        j += 2;
        continue;
      }
      if (s_[j] == quote) {
        if (j + 1 < n_ && s_[j + 1] == quote) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    *unterminated = true;
    return n_;
  }
  // A number from i: digits, fraction, exponent; a name character right
  // after it makes the whole an illegal token. With stopAtRange, digits
  // before ".." are a number of their own (the server's rule).
  int number(int i, bool (*namePart)(QChar), bool stopAtRange, Kind* kind) const {
    while (i < n_ && isDigit(s_[i])) ++i;
    // With stopAtRange, "1..5" ends after the 1; without it, the first point would be taken into
    // the number.
    if (i < n_ && s_[i] == u'.' && !(stopAtRange && i + 1 < n_ && s_[i + 1] == u'.')) {
      ++i;
      while (i < n_ && isDigit(s_[i])) ++i;
    }
    if (i < n_ && (s_[i] == u'e' || s_[i] == u'E')) {
      // The exponent is taken only if a digit follows the optional sign. In "1e5" it belongs to
      // the number; in "1e+" the index stays at the e, which then counts as a name character and
      // makes "1e" illegal.
      int j = i + 1;
      if (j < n_ && (s_[j] == u'+' || s_[j] == u'-')) ++j;
      if (j < n_ && isDigit(s_[j])) {
        i = j;
        while (i < n_ && isDigit(s_[i])) ++i;
      }
    }
    *kind = Kind::Number;
    if (i < n_ && namePart(s_[i])) {
      while (i < n_ && namePart(s_[i])) ++i;
      *kind = Kind::Illegal;
    }
    return i;
  }
  // Moves the tokens out, so it is the last call on a scanner.
  std::vector<EngineToken> take() { return std::move(out_); }

  QStringView s_;
  int n_;

 private:
  std::vector<EngineToken> out_;
};

bool sqliteNamePart(QChar c) { return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'$' || isHigh(c); }
bool pgNameStart(QChar c) { return isAsciiLetter(c) || c == u'_' || isHigh(c); }
bool pgNamePart(QChar c) { return pgNameStart(c) || isDigit(c) || c == u'$'; }
bool pgOperatorChar(QChar c) { return QStringView(u"~!@#^&|`?+-*/%<>=").contains(c); }

}  // namespace

std::vector<EngineToken> EngineLexer::Sqlite(QStringView text) {
  Scanner sc(text);
  const int n = sc.size();
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    const int start = i;
    bool open = false;
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r') {
      while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\f' || text[i] == u'\r'))
        ++i;
      sc.push(Kind::Space, start, i);
    } else if (c == u'-' && sc.at(i + 1) == u'-') {
      while (i < n && text[i] != u'\n') ++i;
      // Ends before the line feed but keeps a carriage return, unlike Pg; engineReading removes it
      // before comparing.
      sc.push(Kind::Comment, start, i);
    } else if (c == u'/' && sc.at(i + 1) == u'*') {
      const qsizetype close = text.indexOf(u"*/", i + 2);
      i = close < 0 ? n : static_cast<int>(close) + 2;
      sc.push(Kind::Comment, start, i, close < 0);
    } else if ((c == u'x' || c == u'X') && sc.at(i + 1) == u'\'') {
      // Tested before names, or the x would be cut off as a name. Scanning starts at the quote,
      // but the token includes the x.
      i = sc.quoted(i + 1, u'\'', false, &open);
      sc.push(Kind::String, start, i, open);
    } else if (c == u'\'') {
      i = sc.quoted(i, u'\'', false, &open);
      sc.push(Kind::String, start, i, open);
    } else if (c == u'"' || c == u'`') {
      i = sc.quoted(i, c, false, &open);
      sc.push(Kind::QuotedName, start, i, open);
    } else if (c == u'[') {
      // Ends at the first "]"; unlike the other quoted names, there is no doubling to keep one
      // inside.
      const qsizetype close = text.indexOf(u']', i + 1);
      i = close < 0 ? n : static_cast<int>(close) + 1;
      sc.push(Kind::QuotedName, start, i, close < 0);
    } else if (isDigit(c) || (c == u'.' && isDigit(sc.at(i + 1)))) {
      Kind k;
      i = sc.number(i, sqliteNamePart, false, &k);
      sc.push(k, start, i);
    } else if (c == u'?') {
      ++i;
      while (i < n && isDigit(text[i])) ++i;
      // A "?" without digits is a parameter too.
      sc.push(Kind::Parameter, start, i);
    } else if ((c == u':' || c == u'@' || c == u'#' || c == u'$') && sqliteNamePart(sc.at(i + 1))) {
      ++i;
      while (i < n && sqliteNamePart(text[i])) ++i;
      sc.push(Kind::Parameter, start, i);
    } else if (isAsciiLetter(c) || c == u'_' || isHigh(c)) {
      while (i < n && sqliteNamePart(text[i])) ++i;
      sc.push(Kind::Name, start, i);
    } else {
      // One character for each token, so "<=" gives two; engineReading ignores operators, so the
      // split does not matter there.
      sc.push(Kind::Operator, start, ++i);
    }
  }
  return sc.take();
}

std::vector<EngineToken> EngineLexer::Pg(QStringView text) {
  Scanner sc(text);
  const int n = sc.size();
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    const int start = i;
    bool open = false;
    const auto isSpace = [](QChar x) {
      return x == u' ' || x == u'\t' || x == u'\n' || x == u'\r' || x == u'\f' || x == u'\v';
    };
    if (isSpace(c)) {
      while (i < n && isSpace(text[i])) ++i;
      sc.push(Kind::Space, start, i);
    } else if (c == u'-' && sc.at(i + 1) == u'-') {
      while (i < n && text[i] != u'\n' && text[i] != u'\r') ++i;
      sc.push(Kind::Comment, start, i);
    } else if (c == u'/' && sc.at(i + 1) == u'*') {
      int depth = 0;
      while (i < n) {
        if (text[i] == u'/' && sc.at(i + 1) == u'*') {
          ++depth;
          i += 2;
        } else if (text[i] == u'*' && sc.at(i + 1) == u'/') {
          i += 2;
          if (--depth == 0) break;
        } else {
          ++i;
        }
      }
      sc.push(Kind::Comment, start, i, depth != 0);
    } else if (QStringView(u"eEbBxXnN").contains(c) && sc.at(i + 1) == u'\'') {
      // Backslash escapes apply to the E prefix alone, so E'a\'b' is one literal, while with
      // another prefix the quote after the backslash closes the run.
      i = sc.quoted(i + 1, u'\'', c == u'e' || c == u'E', &open);
      sc.push(Kind::String, start, i, open);
    } else if ((c == u'u' || c == u'U') && sc.at(i + 1) == u'&' && (sc.at(i + 2) == u'\'' || sc.at(i + 2) == u'"')) {
      // The opening quote is two characters in, behind U&, and also decides whether the run is a
      // literal or a quoted name.
      i = sc.quoted(i + 2, text[i + 2], false, &open);
      sc.push(text[start + 2] == u'\'' ? Kind::String : Kind::QuotedName, start, i, open);
    } else if (c == u'\'') {
      i = sc.quoted(i, u'\'', false, &open);
      sc.push(Kind::String, start, i, open);
    } else if (c == u'"') {
      i = sc.quoted(i, u'"', false, &open);
      sc.push(Kind::QuotedName, start, i, open);
    } else if (c == u'$' && isDigit(sc.at(i + 1))) {
      // A "$" within a name does not get here, since pgNamePart accepts it: a$1 is one name.
      ++i;
      while (i < n && isDigit(text[i])) ++i;
      Kind k = Kind::Parameter;
      if (i < n && pgNamePart(text[i])) {  // "trailing junk after parameter"
        while (i < n && pgNamePart(text[i])) ++i;
        k = Kind::Illegal;
      }
      sc.push(k, start, i);
    } else if (c == u'$') {
      // $tag$ ... $tag$
      int j = i + 1;
      if (j < n && pgNameStart(text[j]))
        while (j < n && (pgNameStart(text[j]) || isDigit(text[j]))) ++j;
      if (j < n && text[j] == u'$') {
        // The tag includes both dollar signs, and the search starts behind it. For "$$x$$" the tag
        // is "$$", the closing one is found at 3 and the token ends at 5.
        const QStringView tag = text.mid(i, j + 1 - i);
        const qsizetype close = text.indexOf(tag, j + 1);
        i = close < 0 ? n : static_cast<int>(close + tag.size());
        sc.push(Kind::String, start, i, close < 0);
      } else {
        sc.push(Kind::Operator, start, ++i);
      }
    } else if (isDigit(c) || (c == u'.' && isDigit(sc.at(i + 1)))) {
      Kind k;
      i = sc.number(i, pgNameStart, true, &k);
      sc.push(k, start, i);
    } else if (pgNameStart(c)) {
      while (i < n && pgNamePart(text[i])) ++i;
      sc.push(Kind::Name, start, i);
    } else if (pgOperatorChar(c)) {
      // An operator runs over operator characters, up to a comment's start.
      ++i;
      // The first character was taken without this test, because the branches above have already
      // ruled out a comment there. "+--x" gives the operator "+" and then a comment.
      while (i < n && pgOperatorChar(text[i]) && !(text[i] == u'-' && sc.at(i + 1) == u'-') &&
             !(text[i] == u'/' && sc.at(i + 1) == u'*'))
        ++i;
      sc.push(Kind::Operator, start, i);
    } else {
      // Takes what no other branch claimed, such as brackets, commas and semicolons, one character
      // at a time.
      sc.push(Kind::Operator, start, ++i);
    }
  }
  return sc.take();
}

}  // namespace r01::fuzz
