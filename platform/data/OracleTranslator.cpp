#include "OracleTranslator.h"

#include "DataError.h"
#include "SqlTokenizer.h"

#include <QSet>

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

// Builds the engine text piece by piece, recording where each came from.
class Emitter {
 public:
  explicit Emitter(TranslatedStatement& out) : out_(out) {}
  void put(QStringView text, int sourceOffset) {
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
        em_(out) {}

  void run() {
    const int first = nextSig(0);
    if (first < size() && isWord(first, u"SET") && isWord(nextSig(first + 1), u"ROLE")) {
      role(nextSig(first + 1), sp_.setRoleFunction);
      return;
    }
    if (first < size() && isWord(first, u"CREATE") && isWord(nextSig(first + 1), u"ROLE")) {
      role(nextSig(first + 1), sp_.createRoleFunction);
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
  void role(int roleKw, const QString& function) {
    const int role = nextSig(roleKw + 1);
    QString roleName = role < size() ? upper(role) : QString();
    if (role < size() && tok(role).kind == Kind::QuotedIdentifier) roleName = unquote(role);
    QString password;
    bool hasPassword = false;
    int i = nextSig(role + 1);
    if (isWord(i, u"IDENTIFIED") && isWord(nextSig(i + 1), u"BY")) {
      const int p = nextSig(nextSig(i + 1) + 1);
      int end = size();
      while (end > p && (tok(end - 1).isTrivia() || isSymbol(end - 1, u";"))) --end;
      if (p < end && end - p == 1 && tok(p).kind == Kind::QuotedIdentifier) {
        password = unquote(p);
      } else if (p < end) {
        password = sql_.mid(tok(p).offset, tok(end - 1).offset + tok(end - 1).length - tok(p).offset).toString();
      }
      hasPassword = true;
    }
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
    int end = size();
    // The closing END: the last significant word END (optionally followed by a name and ';').
    int endKw = -1;
    for (int i = size() - 1; i > begin; --i) {
      if (isWord(i, u"END")) {
        endKw = i;
        break;
      }
    }
    if (endKw < 0) {
      pass(0, size());
      return;
    }
    end = endKw;
    em_.put(u"SELECT ", tok(begin).offset);
    int calls = 0;
    int start = begin + 1;
    int depth = 0;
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
        em_.put(text(i), t.offset);
        continue;
      }
      const int consumed = token(i, to, prevSig);
      prevSig = consumed;
      i = consumed;
    }
  }

  // Emits the construct starting at significant token i; returns the last token index consumed.
  int token(int i, int to, int prevSig) {
    const SqlToken& t = tok(i);
    const bool afterDot = prevSig >= 0 && isSymbol(prevSig, u".");
    if (t.kind == Kind::Parameter) {
      const QString name = SqlTokenizer::parameterName(sql_, t);
      for (size_t k = 0; k < params_.size(); ++k) {
        if (params_[k].compare(name, Qt::CaseInsensitive) == 0) {
          em_.put(sp_.placeholderPrefix + QString::number(k + 1), t.offset);
          return i;
        }
      }
      throw UsageError(QStringLiteral("Parameter '%1' is not in the statement's parameter list").arg(name));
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
    if (t.kind != Kind::Word) {
      em_.put(text(i), t.offset);
      return i;
    }
    if (afterDot) {
      em_.put(upper(i), t.offset);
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

    if (auto it = sp_.pseudoColumns.find(w);
        it != sp_.pseudoColumns.end() && !isSymbol(next, u"(") && !isSymbol(next, u".")) {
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
    em_.put(w, t.offset);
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
      em_.put(sp_.routineName(parts), start);
      if (!isSymbol(next, u"(")) em_.put(u"()", start);
      return last;
    }
    if (parts.size() == 3) {
      // schema.table.column: the table name is the alias given to the table
      em_.put(parts[1] + u'.' + parts[2], start);
      return last;
    }
    const QString name = catalog_.sessionTables.contains(joined) ? sp_.sessionTableName(parts) : sp_.tableName(parts);
    em_.put(name, start);
    const bool noAlias = next >= to || isSymbol(next, u")") || isSymbol(next, u",") || isSymbol(next, u";") ||
                         (tok(next).kind == Kind::Word && clauseWords().contains(upper(next)));
    const bool needsAlias = sp_.aliasEveryTable || !name.endsWith(u'.' + parts[1]);
    if (noAlias && needsAlias) em_.put(QStringLiteral(" AS ") + parts[1], start);
    return last;
  }

  const OracleSpelling& sp_;
  const DialectCatalog& catalog_;
  QStringView sql_;
  const std::vector<QString>& params_;
  std::vector<SqlToken> tokens_;
  TranslatedStatement& out_;
  Emitter em_;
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
  Translator(spelling, catalog, oracleSql, paramNames, out).run();
  return out;
}

}  // namespace r01::data
