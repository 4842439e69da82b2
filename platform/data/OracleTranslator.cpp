#include "platform/data/OracleTranslator.h"

#include "platform/data/DataError.h"
#include "platform/data/SqlTokenizer.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace r01::data {

namespace {
using Kind = SqlToken::Kind;

// Words after a table reference that show it carries no alias.
const QSet<QString>& clauseWords() {
  static const QSet<QString> words{
      QStringLiteral("WHERE"),  QStringLiteral("ON"),      QStringLiteral("USING"),     QStringLiteral("JOIN"),
      QStringLiteral("INNER"),  QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),     QStringLiteral("FULL"),
      QStringLiteral("CROSS"),  QStringLiteral("NATURAL"), QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
      QStringLiteral("HAVING"), QStringLiteral("UNION"),   QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
      QStringLiteral("EXCEPT"), QStringLiteral("SET"),     QStringLiteral("START"),     QStringLiteral("CONNECT"),
      QStringLiteral("FOR"),    QStringLiteral("WINDOW"),  QStringLiteral("LIMIT"),     QStringLiteral("VALUES"),
      QStringLiteral("SELECT"), QStringLiteral("WITH"),    QStringLiteral("RETURNING"), QStringLiteral("OUTER"),
      QStringLiteral("FETCH"),  QStringLiteral("OFFSET")};
  return words;
}

QString quoteLiteral(QStringView s) {
  QString out = QStringLiteral("'");
  for (QChar c : s) {
    if (c == u'\'') out += u'\'';
    out += c;
  }
  out += u'\'';
  return out;
}

// A quoted name Oracle would also match unquoted: upper-case letters, digits, _ $ #.
bool isFoldableName(QStringView inner) {
  if (inner.isEmpty() || !(inner[0] >= u'A' && inner[0] <= u'Z')) return false;
  for (QChar c : inner)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#')) return false;
  return true;
}

bool isNamePart(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'$' || c == u'#'; }

// A block comment as an engine that nests comments reads it as Oracle does:
// each "/*" inside loses its "/" (the closing "*/" may share the "*").
QString unnestedComment(QStringView comment) {
  QString out = comment.toString();
  for (qsizetype k = 2; k + 1 < out.size() - 1; ++k)
    if (out[k] == u'/' && out[k + 1] == u'*') out[k] = u' ';
  return out;
}

// The value of a string literal token: '...' with '' inside, N'...',
// q'X...X' and nq'X...X' (quotes inside a q literal are plain characters).
QString literalValue(QStringView literal) {
  if (literal.startsWith(u'n') || literal.startsWith(u'N')) literal = literal.mid(1);
  if (literal.startsWith(u'q') || literal.startsWith(u'Q')) return literal.mid(3, literal.size() - 5).toString();
  return literal.mid(1, literal.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Builds the engine text piece by piece, recording where each came from.
class Emitter {
 public:
  explicit Emitter(TranslatedStatement& out) : out_(out) {}
  void put(QStringView text, int sourceOffset) {
    // A piece dropped between two (FROM DUAL) must not leave "--" or "/*":
    // the tokenizer never lets the statement hold them outside a comment.
    if (!text.isEmpty() &&
        ((out_.text.endsWith(u'-') && text.front() == u'-') || (out_.text.endsWith(u'/') && text.front() == u'*'))) {
      out_.pieces.emplace_back(static_cast<int>(out_.text.size()), sourceOffset);
      out_.text += u' ';
    }
    out_.pieces.emplace_back(static_cast<int>(out_.text.size()), sourceOffset);
    out_.text += text;
  }

 private:
  TranslatedStatement& out_;
};

class Translator {
 public:
  Translator(const OracleSpelling& spelling, const DialectCatalog& catalog, QStringView sql,
             const std::vector<QString>& params, TranslatedStatement& out)
      : sp_(spelling),
        catalog_(catalog),
        sql_(sql),
        params_(params),
        tokens_(SqlTokenizer::tokenize(sql)),
        out_(out),
        em_(out) {
    paramIndex_.reserve(static_cast<qsizetype>(params.size()));
    for (size_t k = 0; k < params.size(); ++k) paramIndex_.insert(params[k].toCaseFolded(), static_cast<int>(k));
  }

  void run() {
    refuseUnreadable();
    findSecret();
    const int first = nextSig(0);
    if (first < size() && isWord(first, u"SET") && isWord(nextSig(first + 1), u"ROLE")) {
      role(nextSig(first + 1), sp_.setRoleFunction, QStringLiteral("SET ROLE"));
      return;
    }
    if (first < size() && isWord(first, u"CREATE") && isWord(nextSig(first + 1), u"ROLE")) {
      role(nextSig(first + 1), sp_.createRoleFunction, QStringLiteral("CREATE ROLE"));
      return;
    }
    if (first < size() && isWord(first, u"BEGIN") && isPlsqlBlock(first)) {
      block(first);
      return;
    }
    if (!sp_.types.isEmpty() && first < size()) {
      const int second = nextSig(first + 1);
      ddlTable_ = (isWord(first, u"CREATE") || isWord(first, u"ALTER")) &&
                  (isWord(second, u"TABLE") || isWord(second, u"GLOBAL"));
    }
    if (isWord(first, u"SELECT")) findDateItems(first);
    pass(0, size());
  }

  // Drops the renamed names the statement writes itself (a name, or two
  // joined by '.', not after a '.'): a message naming one may mean the
  // statement's own. One look per name token and per renamed name.
  void keepNamesOnlyTheEngineWrites() {
    if (out_.renamed.empty()) return;
    QSet<QString> own;
    // A name token's name, upper-case; empty for any other token.
    const auto name = [this](int k) {
      if (k >= size()) return QString();
      if (tok(k).kind == Kind::QuotedIdentifier) return unquote(k).toUpper();
      return tok(k).kind == Kind::Word ? text(k).toString().toUpper() : QString();
    };
    for (int k = 0; k < size(); ++k) {
      const QString first = name(k);
      if (first.isEmpty() || (k > 0 && isSymbol(k - 1, u"."))) continue;
      own.insert(first);
      if (!isSymbol(k + 1, u".")) continue;
      if (const QString second = name(k + 2); !second.isEmpty()) own.insert(first + u'.' + second);
    }
    std::erase_if(out_.renamed, [&own](const RenamedObject& r) { return own.contains(r.engineName.toUpper()); });
  }

 private:
  int size() const { return static_cast<int>(tokens_.size()); }
  QStringView text(int i) const { return tokens_[static_cast<size_t>(i)].text(sql_); }
  const SqlToken& tok(int i) const { return tokens_[static_cast<size_t>(i)]; }
  int nextSig(int i, int end = -1) const {
    if (end < 0) end = size();
    while (i < end && tok(i).isTrivia()) ++i;
    return i;
  }
  bool isWord(int i, QStringView w) const {
    return i < size() && tok(i).kind == Kind::Word && text(i).compare(w, Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(int i, QStringView s) const { return i < size() && tok(i).kind == Kind::Symbol && text(i) == s; }
  QString upper(int i) const { return text(i).toString().toUpper(); }

  // BEGIN that opens a PL/SQL block rather than the engine's BEGIN [TRANSACTION].
  bool isPlsqlBlock(int begin) const {
    const int n = nextSig(begin + 1);
    if (n >= size() || isSymbol(n, u";")) return false;
    for (auto w : {u"TRANSACTION", u"DEFERRED", u"IMMEDIATE", u"EXCLUSIVE"})
      if (isWord(n, w)) return false;
    return true;
  }

  // The index of the ')' closing the '(' at open, or size().
  int closing(int open) const {
    int depth = 0;
    for (int i = open; i < size(); ++i) {
      if (isSymbol(i, u"(")) ++depth;
      if (isSymbol(i, u")") && --depth == 0) return i;
    }
    return size();
  }

  // Items of the outer select list that are TO_DATE(...) or SYSDATE, with an optional alias.
  void findDateItems(int select) {
    int i = nextSig(select + 1);
    if (isWord(i, u"DISTINCT") || isWord(i, u"ALL") || isWord(i, u"UNIQUE")) i = nextSig(i + 1);
    int item = 0;
    while (i < size()) {
      // Significant tokens of this item up to ',' or FROM at depth 0.
      std::vector<int> sig;
      int depth = 0;
      int j = i;
      for (; j < size(); ++j) {
        if (tok(j).isTrivia()) continue;
        if (depth == 0 && (isSymbol(j, u",") || isWord(j, u"FROM") || isSymbol(j, u";"))) break;
        if (isSymbol(j, u"(")) ++depth;
        if (isSymbol(j, u")")) --depth;
        sig.push_back(j);
      }
      if (!sig.empty()) {
        size_t rest = sig.size();
        if (isWord(sig[0], u"SYSDATE")) {
          rest = 1;
        } else if (isWord(sig[0], u"TO_DATE") && sig.size() > 1 && isSymbol(sig[1], u"(")) {
          const int close = closing(sig[1]);
          rest = 0;
          while (rest < sig.size() && sig[rest] <= close) ++rest;
          if (close >= size()) rest = sig.size() + 1;
        } else {
          rest = sig.size() + 1;
        }
        const size_t left = rest <= sig.size() ? sig.size() - rest : 99;
        const auto isName = [&](int t) { return tok(t).kind == Kind::Word || tok(t).kind == Kind::QuotedIdentifier; };
        const bool date = left == 0 || (left == 1 && isName(sig[rest])) ||
                          (left == 2 && isWord(sig[rest], u"AS") && isName(sig[rest + 1]));
        if (date) out_.dateColumns.push_back(item);
      }
      if (j >= size() || !isSymbol(j, u",")) break;
      ++item;
      i = j + 1;
    }
  }

  // SET|CREATE ROLE role [IDENTIFIED BY password] -> SELECT function('ROLE', 'password')
  void role(int roleKw, const QString& function, const QString& statement) {
    if (function.isEmpty())
      refuse(tok(roleKw).offset, QStringLiteral("%1 cannot run here: the connection's profile names no function that "
                                                "carries it out")
                                     .arg(statement));
    const int role = nextSig(roleKw + 1);
    QString roleName = role < size() ? upper(role) : QString();
    if (role < size() && tok(role).kind == Kind::QuotedIdentifier) roleName = unquote(role);
    // After the name only IDENTIFIED BY password (the rest of the statement,
    // by Dialect::secretTokens' rule, as masking reads it) or a final ';'.
    int after = nextSig(role + 1);
    if (isSymbol(after, u";")) after = nextSig(after + 1);
    if (after < size() && !(secret_ && isWord(after, u"IDENTIFIED")))
      refuse(tok(after).offset,
             QStringLiteral("Only IDENTIFIED BY and the password may follow the role's name in a role statement"));
    const bool hasPassword = secret_.has_value();
    const QString password = hasPassword ? secretValue() : QString();
    if (sp_.bindRoleArguments) {
      auto bound = [this](const QString& value) {
        out_.boundTexts.push_back(value);
        return sp_.placeholderPrefix + QString::number(params_.size() + out_.boundTexts.size());
      };
      const QString roleArg = bound(roleName);
      const QString passwordArg = hasPassword ? bound(password) : QStringLiteral("NULL");
      em_.put(QStringLiteral("SELECT %1(%2, %3)").arg(function, roleArg, passwordArg), 0);
      return;
    }
    em_.put(QStringLiteral("SELECT %1(%2, %3)")
                .arg(function, quoteLiteral(roleName), hasPassword ? quoteLiteral(password) : QStringLiteral("NULL")),
            0);
  }

  QString unquote(int i) const {
    QStringView t = text(i);
    if (t.size() >= 2) t = t.mid(1, t.size() - 2);
    return t.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }

  // BEGIN a; b(x); END; -> SELECT a(), b(x)
  void block(int begin) {
    if (secret_)
      refuse(secret_->first < size() ? tok(secret_->first).offset : static_cast<int>(sql_.size()),
             QStringLiteral("A password (IDENTIFIED BY) has no place in a PL/SQL block of calls"));
    // The closing END: the first END that starts a piece of the block (after
    // BEGIN or a ';' outside parentheses). Only END [name] [;] may follow it.
    int endKw = -1;
    int depth = 0;
    bool pieceStart = true;
    for (int i = nextSig(begin + 1); i < size(); i = nextSig(i + 1)) {
      if (pieceStart && depth == 0 && isWord(i, u"END")) {
        endKw = i;
        break;
      }
      pieceStart = false;
      if (isSymbol(i, u"(")) ++depth;
      if (isSymbol(i, u")")) --depth;
      if (depth == 0 && isSymbol(i, u";")) pieceStart = true;
    }
    if (endKw < 0) {
      pass(0, size());
      return;
    }
    int after = nextSig(endKw + 1);
    if (after < size() && (tok(after).kind == Kind::Word || tok(after).kind == Kind::QuotedIdentifier))
      after = nextSig(after + 1);
    if (isSymbol(after, u";")) after = nextSig(after + 1);
    if (after < size())
      refuse(tok(after).offset,
             QStringLiteral("Code after the END of a PL/SQL block: the block ends at its END and whatever follows "
                            "is a statement of its own (in a script, a line holding only \"/\" ends the block)"));
    const int end = endKw;
    em_.put(u"SELECT ", tok(begin).offset);
    int calls = 0;
    int start = begin + 1;
    depth = 0;
    for (int i = begin + 1; i <= end; ++i) {
      if (i < end && isSymbol(i, u"(")) ++depth;
      if (i < end && isSymbol(i, u")")) --depth;
      if (i == end || (depth == 0 && isSymbol(i, u";"))) {
        const int a = nextSig(start, i);
        if (a < i && !(isWord(a, u"NULL") && nextSig(a + 1, i) == i)) {
          if (calls++ > 0) em_.put(u", ", tok(a).offset);
          int b = i;
          while (b > a && tok(b - 1).isTrivia()) --b;
          pass(a, b);
        }
        start = i + 1;
      }
    }
    if (calls == 0) em_.put(u"NULL", tok(begin).offset);
  }

  // The general token pass over [from, to).
  void pass(int from, int to) {
    int prevSig = -1;
    for (int i = from; i < to; ++i) {
      const SqlToken& t = tok(i);
      if (t.isTrivia()) {
        trivia(i);
        continue;
      }
      if (secret_ && i == secret_->first && secret_->first <= secret_->second) {
        // A password outside the role statements travels bound, never in the text.
        out_.boundTexts.push_back(secretValue());
        placeholder(static_cast<int>(params_.size() + out_.boundTexts.size()), t.offset);
        prevSig = i = std::min(secret_->second, to - 1);
        continue;
      }
      const int consumed = token(i, to, prevSig);
      prevSig = consumed;
      i = consumed;
    }
  }

  // Whitespace and comments, as the engine reads them the way Oracle does.
  void trivia(int i) {
    const SqlToken& t = tok(i);
    const QStringView s = text(i);
    if (t.kind == Kind::Whitespace && std::any_of(s.begin(), s.end(), [](QChar c) {
          return c == u'\r' || c.unicode() > 0x7f || (c.unicode() < 0x20 && c != u'\n' && c != u'\t' && c != u'\f');
        })) {
      // A lone CR ends the line as LF; any other blank but space, tab, LF
      // and form feed (which an engine may take for part of a name or for no
      // token) is a space.
      QString w = s.toString();
      for (qsizetype k = 0; k < w.size(); ++k) {
        if (w[k] == u'\r' && !(k + 1 < w.size() && w[k + 1] == u'\n')) w[k] = u'\n';
        if (w[k] != u'\r' && w[k] != u'\n' && w[k] != u'\t' && w[k] != u'\f') w[k] = u' ';
      }
      em_.put(w, t.offset);
    } else if (t.kind == Kind::BlockComment && sp_.nestedComments && s.mid(2).contains(u"/*")) {
      em_.put(unnestedComment(s), t.offset);
    } else {
      em_.put(s, t.offset);
    }
  }

  // Placeholder number at source offset, kept apart from a word before it.
  void placeholder(int number, int offset) {
    if (!out_.text.isEmpty() && isNamePart(out_.text.back())) em_.put(u" ", offset);
    em_.put(sp_.placeholderPrefix + QString::number(number), offset);
  }

  // A symbol of operator characters, which an engine may join with the next.
  bool isOperator(int i) const {
    return tok(i).kind == Kind::Symbol && std::all_of(text(i).begin(), text(i).end(), [](QChar c) {
             return QStringView(u"~!@#^&|`?+-*/%<>=").contains(c);
           });
  }

  // A name the engine would misread unquoted: quoted in its way.
  bool needsQuotes(const QString& upperWord) const {
    return upperWord.contains(u'#') || sp_.reservedWords.contains(upperWord);
  }
  QString quotedName(const QString& upperWord) const {
    return u'"' + (sp_.foldQuotedUpperNames ? upperWord.toLower() : upperWord) + u'"';
  }
  // Emits word i (upper-cased, quoted where needed), apart from a literal right after it.
  void word(int i) {
    const QString w = upper(i);
    em_.put(needsQuotes(w) ? quotedName(w) : w, tok(i).offset);
    // X'..' stays the engines' hex literal; any other word before a literal
    // (E'..', B'..') would join it.
    if (i + 1 < size() && tok(i + 1).kind == Kind::String && w != u"X") em_.put(u" ", tok(i).offset);
  }

  [[noreturn]] void refuse(int offset, const QString& message) const {
    throw StatementError(message, 0, Dialect::maskSecrets(sql_), offset);
  }

  // NUL characters and unclosed runs: the engines would read them otherwise.
  void refuseUnreadable() const {
    if (const qsizetype nul = sql_.indexOf(QChar(u'\0')); nul >= 0)
      refuse(static_cast<int>(nul), QStringLiteral("The statement holds a NUL character (code 0), which no engine "
                                                   "reads as Oracle does"));
    // Characters Oracle reads as no token but an engine reads as a parameter,
    // a quote, an operator or part of a name.
    for (const SqlToken& t : tokens_) {
      if (t.kind != Kind::Symbol) continue;
      // "$1" would be one of the engine's own placeholders.
      if (sp_.placeholderPrefix == u"$" && text(static_cast<int>(&t - tokens_.data())) == u"$" &&
          t.offset + 1 < sql_.size() && sql_[t.offset + 1].isDigit())
        refuse(t.offset, QStringLiteral("\"$\" and a digit are the engine's placeholder, no Oracle SQL"));
      for (int k = t.offset; k < t.offset + t.length; ++k) {
        const QChar c = sql_[k];
        if (c.unicode() > 0x7e || c.unicode() < 0x20 || sp_.refusedCharacters.contains(c))
          refuse(k, QStringLiteral("The character '%1' (U+%2) has no meaning in Oracle SQL outside a literal, a "
                                   "quoted name or a comment")
                        .arg(c)
                        .arg(c.unicode(), 4, 16, QChar(u'0')));
      }
    }
    if (tokens_.empty() || !tokens_.back().unterminated) return;  // only the last token can run to the end
    const SqlToken& t = tokens_.back();
    const QString what = t.kind == Kind::BlockComment       ? QStringLiteral("comment /* ... */")
                         : t.kind == Kind::QuotedIdentifier ? QStringLiteral("quoted name")
                                                            : QStringLiteral("string literal");
    refuse(t.offset, QStringLiteral("The %1 is not closed").arg(what));
  }

  // The statement's password, by the rule masking uses.
  void findSecret() {
    secret_ = Dialect::secretTokens(sql_, tokens_);
    if (!secret_ || secret_->first > secret_->second) return;
    const SqlToken& a = tok(secret_->first);
    const SqlToken& b = tok(secret_->second);
    out_.secrets.push_back(sql_.mid(a.offset, b.offset + b.length - a.offset).toString());
    const QString value = secretValue();
    if (value != out_.secrets.front()) out_.secrets.push_back(value);
  }
  QString secretValue() const {
    if (!secret_ || secret_->first > secret_->second) return {};
    if (secret_->first == secret_->second && tok(secret_->first).kind == Kind::QuotedIdentifier)
      return unquote(secret_->first);
    const SqlToken& a = tok(secret_->first);
    const SqlToken& b = tok(secret_->second);
    return sql_.mid(a.offset, b.offset + b.length - a.offset).toString();
  }

  // Emits the construct starting at significant token i; returns the last token index consumed.
  int token(int i, int to, int prevSig) {
    const SqlToken& t = tok(i);
    const bool afterDot = prevSig >= 0 && isSymbol(prevSig, u".");
    if (t.kind == Kind::Parameter) {
      const QString name = SqlTokenizer::parameterName(sql_, t);
      if (auto it = paramIndex_.constFind(name.toCaseFolded()); it != paramIndex_.constEnd()) {
        placeholder(*it + 1, t.offset);
        return i;
      }
      throw UsageError(QStringLiteral("Parameter '%1' is not in the statement's parameter list").arg(name));
    }
    if (t.kind == Kind::String) {
      const QStringView s = text(i);
      // Two literals right after each other (N'a'q'[b]') stay two.
      if (out_.text.endsWith(u'\'')) em_.put(u" ", t.offset);
      if (s.front() != u'\'') {
        em_.put(quoteLiteral(literalValue(s)), t.offset);  // N'...', q'[...]': the engine's plain literal
        return i;
      }
    }
    if (t.kind == Kind::Number && i + 1 < to &&
        (tok(i + 1).kind == Kind::Word || (tok(i + 1).kind == Kind::Symbol && text(i + 1).startsWith(u'.')))) {
      // A number and a word or ".." right after it: SQLite would read "1e" or "1." on.
      em_.put(text(i), t.offset);
      em_.put(u" ", t.offset);
      return i;
    }
    if (t.kind == Kind::Symbol && text(i) == u"(") {
      const int next = nextSig(i + 1, to);
      const bool derived = prevSig >= 0 && (isWord(prevSig, u"FROM") || isWord(prevSig, u"JOIN")) &&
                           (isWord(next, u"SELECT") || isWord(next, u"WITH"));
      parens_.push_back({prevSig >= 0 && isWord(prevSig, u"CAST"), derived});
    }
    if (t.kind == Kind::Symbol && text(i) == u")" && !parens_.empty()) {
      const Paren open = parens_.back();
      parens_.pop_back();
      if (open.derived && sp_.aliasDerivedTables) {
        em_.put(text(i), t.offset);
        const int next = nextSig(i + 1, to);
        const bool noAlias = next >= to || isSymbol(next, u")") || isSymbol(next, u",") || isSymbol(next, u";") ||
                             (tok(next).kind == Kind::Word && clauseWords().contains(upper(next)));
        if (noAlias) em_.put(QStringLiteral(" AS R01_SUBQUERY_%1").arg(++derivedTables_), t.offset);
        return i;
      }
    }
    if (t.kind == Kind::QuotedIdentifier && sp_.foldQuotedUpperNames && !t.unterminated) {
      const QStringView inner = text(i).mid(1, text(i).size() - 2);
      if (isFoldableName(inner)) {
        em_.put(QStringLiteral("\"%1\"").arg(inner.toString().toLower()), t.offset);
        return i;
      }
    }
    if (t.kind == Kind::Symbol && sp_.joinsOperatorCharacters && prevSig >= 0 && prevSig == i - 1 &&
        isOperator(prevSig) && isOperator(i)) {
      em_.put(u" ", t.offset);  // the engine would read the two as one operator
    }
    if (t.kind != Kind::Word) {
      em_.put(text(i), t.offset);
      return i;
    }
    if (afterDot) {
      word(i);
      return i;
    }
    const QString w = upper(i);
    const int next = nextSig(i + 1, to);

    if (catalog_.schemas.contains(w) && isSymbol(i + 1, u".") && i + 2 < to && tok(i + 2).kind == Kind::Word)
      return qualified(i, to);

    if (!sp_.dateLiteral.isEmpty() && w == u"DATE" && next < to && tok(next).kind == Kind::String) {
      em_.put(sp_.dateLiteral, t.offset);
      return i;
    }
    if (!sp_.types.isEmpty() && prevSig >= 0) {
      if (auto it = sp_.types.find(w); it != sp_.types.end()) {
        const bool columnType =
            ddlTable_ && (tok(prevSig).kind == Kind::Word || tok(prevSig).kind == Kind::QuotedIdentifier);
        const bool castType = isWord(prevSig, u"AS") && !parens_.empty() && parens_.back().cast;
        if (columnType || castType) return type(i, to, *it);
      }
    }

    // USER after ALTER, CREATE or DROP names a statement, not the pseudo-column.
    const bool statementWord =
        prevSig >= 0 && (isWord(prevSig, u"ALTER") || isWord(prevSig, u"CREATE") || isWord(prevSig, u"DROP"));
    if (auto it = sp_.pseudoColumns.find(w);
        it != sp_.pseudoColumns.end() && !statementWord && !isSymbol(next, u"(") && !isSymbol(next, u".")) {
      em_.put(*it, t.offset);
      // A select-list item without alias keeps Oracle's column name.
      const bool itemStart = prevSig >= 0 && (isWord(prevSig, u"SELECT") || isSymbol(prevSig, u","));
      const bool itemEnd = next >= to || isSymbol(next, u",") || isWord(next, u"FROM") || isSymbol(next, u";");
      if (itemStart && itemEnd)
        em_.put(sp_.quoteItemAlias ? QStringLiteral(" AS \"%1\"").arg(w) : QStringLiteral(" AS ") + w, t.offset);
      return i;
    }
    if (auto it = sp_.functions.find(w); it != sp_.functions.end() && isSymbol(next, u"(")) {
      em_.put(*it, t.offset);
      return i;
    }
    if (w == u"FROM" && isWord(next, u"DUAL") && !isSymbol(nextSig(next + 1, to), u".")) return next;
    if (w == u"DELETE" && next < to && !isWord(next, u"FROM")) {
      em_.put(u"DELETE FROM", t.offset);
      return i;
    }
    if (w == u"MINUS") {
      em_.put(u"EXCEPT", t.offset);
      return i;
    }
    word(i);
    return i;
  }

  // A DDL type at i: its engine name; "(n CHAR|BYTE)" loses the length semantics.
  int type(int i, int to, const QString& engineType) {
    em_.put(engineType, tok(i).offset);
    const int open = nextSig(i + 1, to);
    if (!isSymbol(open, u"(")) return i;
    const int n = nextSig(open + 1, to);
    const int unit = nextSig(n + 1, to);
    const int close = nextSig(unit + 1, to);
    if (n < to && tok(n).kind == Kind::Number && (isWord(unit, u"CHAR") || isWord(unit, u"BYTE")) &&
        isSymbol(close, u")")) {
      em_.put(QStringLiteral("(%1)").arg(text(n)), tok(open).offset);
      return close;
    }
    return i;
  }

  // SCHEMA.X[.Y] starting at i.
  int qualified(int i, int to) {
    QStringList parts{upper(i), upper(i + 2)};
    int last = i + 2;
    if (isSymbol(i + 3, u".") && i + 4 < to && tok(i + 4).kind == Kind::Word) {
      parts << upper(i + 4);
      last = i + 4;
    }
    const int start = tok(i).offset;
    const int next = nextSig(last + 1, to);
    const QString joined = parts.join(u'.');
    if (catalog_.routines.contains(joined)) {
      const QString name = sp_.routineName(parts);
      noteRenamed(name, i, last, parts);
      em_.put(name, start);
      if (!isSymbol(next, u"(")) em_.put(u"()", start);
      return last;
    }
    const auto spelled = [this](const QString& part) { return needsQuotes(part) ? quotedName(part) : part; };
    if (parts.size() == 3) {
      // schema.table.column: the table name is the alias given to the table
      const QString name = spelled(parts[1]) + u'.' + spelled(parts[2]);
      noteRenamed(name, i, last, parts);
      em_.put(name, start);
      return last;
    }
    if (needsQuotes(parts[1]))
      refuse(tok(i + 2).offset,
             QStringLiteral("A host table's name cannot hold \"#\" or be a word the engine reserves"));
    const QString name = catalog_.sessionTables.contains(joined) ? sp_.sessionTableName(parts) : sp_.tableName(parts);
    noteRenamed(name, i, last, parts);
    em_.put(name, start);
    const bool noAlias = next >= to || isSymbol(next, u")") || isSymbol(next, u",") || isSymbol(next, u";") ||
                         (tok(next).kind == Kind::Word && clauseWords().contains(upper(next)));
    const bool needsAlias = sp_.aliasEveryTable || !name.endsWith(u'.' + parts[1]);
    if (noAlias && needsAlias) em_.put(QStringLiteral(" AS ") + parts[1], start);
    return last;
  }

  // Records the qualified name at tokens first..last, whose upper-case parts
  // are parts, when the engine text names it engineName: that name and, where
  // the engine made its last part, that part alone (a server may name the
  // object by it). A name the text keeps as the statement wrote it is none.
  void noteRenamed(const QString& engineName, int first, int last, const QStringList& parts) {
    if (engineName.compare(parts.join(u'.'), Qt::CaseInsensitive) == 0) return;
    const int from = tok(first).offset;
    const QString written = sql_.mid(from, tok(last).offset + tok(last).length - from).toString();
    const auto add = [this, &written](const QString& name) {
      const QString key = name.toUpper();
      if (renamedKeys_.contains(key)) return;
      renamedKeys_.insert(key);
      out_.renamed.push_back({name, written});
    };
    add(engineName);
    const QString lastPart = engineName.section(u'.', -1);
    if (lastPart.size() != engineName.size() && lastPart.compare(parts.back(), Qt::CaseInsensitive) != 0) add(lastPart);
  }

  const OracleSpelling& sp_;
  const DialectCatalog& catalog_;
  QStringView sql_;
  const std::vector<QString>& params_;
  std::vector<SqlToken> tokens_;
  QHash<QString, int> paramIndex_;             // case-folded parameter name -> index in params_
  std::optional<std::pair<int, int>> secret_;  // the password's tokens (Dialect::secretTokens)
  TranslatedStatement& out_;
  Emitter em_;
  QSet<QString> renamedKeys_;  // upper-case engine names in out_.renamed
  bool ddlTable_ = false;
  struct Paren {
    bool cast;     // CAST(
    bool derived;  // FROM (SELECT ...) or JOIN (SELECT ...)
  };
  std::vector<Paren> parens_;  // the parentheses open at the current token
  int derivedTables_ = 0;
};
}  // namespace

TranslatedStatement OracleTranslator::translate(const OracleSpelling& spelling, const DialectCatalog& catalog,
                                                QStringView oracleSql, const std::vector<QString>& paramNames) {
  TranslatedStatement out;
  out.text.reserve(oracleSql.size() + 16);
  Translator translator(spelling, catalog, oracleSql, paramNames, out);
  translator.run();
  translator.keepNamesOnlyTheEngineWrites();
  out.pieces.emplace_back(static_cast<int>(out.text.size()), static_cast<int>(oracleSql.size()));
  return out;
}

}  // namespace r01::data
