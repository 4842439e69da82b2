/*
 * Runs one text through the tokenizer and two dialects and describes the first property found
 * broken, or returns an empty string. Check tests the token boundaries, then calls checkEngine and
 * checkPassword for SQLite and for PostgreSQL. checkEngine translates the text and reads the
 * result twice, by oracleReading and by the engine's own lexer through engineReading; both give a
 * Reading, so they can be compared item by item. checkPassword translates two variants of the
 * statement that differ in the password and compares the outcomes. A refused statement is an
 * accepted outcome in both, while an unexpected exception is a broken property.
 */
#include "fuzz/DialectProperties.h"

#include "fuzz/EngineLexer.h"
#include "platform/data/DataError.h"
#include "platform/data/PgDialect.h"
#include "platform/data/SqlTokenizer.h"
#include "platform/data/SqliteDialect.h"

#include <optional>
#include <utility>
#include <vector>

namespace r01::fuzz {

namespace {

using r01::data::Dialect;
using r01::data::SqlToken;
using r01::data::SqlTokenizer;
using r01::data::TranslatedStatement;

// What a reading of engine text is compared on: tokens that carry meaning
// (operators and blanks aside), as kind and text.
enum class Class { Comment, String, QuotedName, Name, Number, Parameter, Illegal };
using Reading = std::vector<std::pair<Class, QString>>;

const char* className(Class c) {
  switch (c) {
    case Class::Comment: return "comment";
    case Class::String: return "literal";
    case Class::QuotedName: return "quoted name";
    case Class::Name: return "name";
    case Class::Number: return "number";
    case Class::Parameter: return "parameter";
    case Class::Illegal: return "illegal token";
  }
  return "?";
}

// Both dialects are built from this fixed catalog, so an input that breaks a property does not
// depend on a database to break it again.
r01::data::DialectCatalog catalog() {
  r01::data::DialectCatalog c;
  c.schemas = {QStringLiteral("NORVA"), QStringLiteral("NORVA_PEC")};
  c.routines = {QStringLiteral("NORVA.SET_NLS_PARAMETERS"), QStringLiteral("NORVA.PKG_NORVA.GET_EMPRESA")};
  c.sessionTables = {QStringLiteral("NORVA.CLAUSULA_IN")};
  return c;
}

bool isX(QStringView word) { return word == u"X" || word == u"x"; }

// The Oracle tokenizer's reading of text: X'..' is one literal (as both
// engines read it) and ?N / $N one parameter (the engines' placeholders;
// the text after the digits is read anew).
Reading oracleReading(QStringView whole) {
  Reading out;
  // Start of the part still to be read; token offsets count from here, not from the start of
  // whole.
  qsizetype from = 0;
  bool again = true;
  while (again) {
    again = false;
    const QStringView text = whole.mid(from);
    const auto tokens = SqlTokenizer::tokenize(text);
    for (size_t i = 0; i < tokens.size() && !again; ++i) {
      const SqlToken& t = tokens[i];
      const QStringView s = t.text(text);
      const SqlToken* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
      switch (t.kind) {
        case SqlToken::Kind::Whitespace: break;
        case SqlToken::Kind::LineComment:
        case SqlToken::Kind::BlockComment: out.emplace_back(Class::Comment, s.toString()); break;
        case SqlToken::Kind::String: out.emplace_back(Class::String, s.toString()); break;
        case SqlToken::Kind::QuotedIdentifier: out.emplace_back(Class::QuotedName, s.toString()); break;
        case SqlToken::Kind::Number: out.emplace_back(Class::Number, s.toString()); break;
        case SqlToken::Kind::Parameter: out.emplace_back(Class::Parameter, s.toString()); break;
        case SqlToken::Kind::Word:
          // Blanks are tokens of their own, so a string as the next token touches the X: X'1F'
          // becomes one literal, while X '1F' stays a name and a literal.
          if (isX(s) && next && next->kind == SqlToken::Kind::String) {
            out.emplace_back(Class::String, s.toString() + next->text(text).toString());
            ++i;
          } else {
            out.emplace_back(Class::Name, s.toString());
          }
          break;
        case SqlToken::Kind::Symbol: {
          // Digits after the sign are taken from the text itself, whatever tokens they were cut
          // into. A lone "?" gets no entry here, but EngineLexer::Sqlite reports it as a
          // parameter, so an unnumbered placeholder shows up as a difference.
          qsizetype end = t.offset + 1;
          while ((s == u"?" || s == u"$") && end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
          if (end > t.offset + 1) {
            out.emplace_back(Class::Parameter, text.mid(t.offset, end - t.offset).toString());
            // The offset is relative to the current slice, hence the addition. For "?12abc" the
            // parameter is ?12, from moves on by 3, and the rest is tokenized from "abc".
            from += end;
            again = true;
          }
          break;
        }
      }
    }
  }
  return out;
}

Reading engineReading(QStringView text, const std::vector<EngineToken>& tokens, QString* problem) {
  Reading out;
  for (const EngineToken& t : tokens) {
    const QString s = text.mid(t.offset, t.length).toString();
    // Keeps the first open run; later ones do not overwrite it. The caller passes an empty string.
    if (t.unterminated && problem->isEmpty()) *problem = QStringLiteral("the engine reads an open run: ") + s;
    switch (t.kind) {
      case EngineToken::Kind::Space:
      case EngineToken::Kind::Operator: break;
      case EngineToken::Kind::Comment:
        // SQLite's "--" comment before CR LF holds the CR: the same line.
        out.emplace_back(Class::Comment, s.endsWith(u'\r') && s.startsWith(u"--") ? s.chopped(1) : s);
        break;
      case EngineToken::Kind::String: out.emplace_back(Class::String, s); break;
      case EngineToken::Kind::QuotedName: out.emplace_back(Class::QuotedName, s); break;
      case EngineToken::Kind::Name: out.emplace_back(Class::Name, s); break;
      case EngineToken::Kind::Number: out.emplace_back(Class::Number, s); break;
      case EngineToken::Kind::Parameter: out.emplace_back(Class::Parameter, s); break;
      case EngineToken::Kind::Illegal: out.emplace_back(Class::Illegal, s); break;
    }
  }
  return out;
}

// An index past the end is allowed, so the shorter of two readings can be described where the
// longer one goes on.
QString describe(const Reading& r, size_t i) {
  if (i >= r.size()) return QStringLiteral("(end)");
  return QStringLiteral("%1 %2").arg(QLatin1String(className(r[i].first)), r[i].second);
}

// The value of a literal as written in a reading: '..' with '' inside,
// N'..', q'X..X', nq'X..X'; X'..' stays as written (the engines' hex literal).
QString literalValue(QStringView s) {
  // The prefix is written as a capital X, so x'1f' and X'1f' compare equal; the digits keep their
  // case.
  if (!s.isEmpty() && isX(s.left(1)) && s.size() >= 3 && s[1] == u'\'')
    return QStringLiteral("X") + s.mid(1).toString();
  if (s.startsWith(u'n') || s.startsWith(u'N')) s = s.mid(1);
  // Five characters are not content: q, two quotes and two delimiters. For q'[a]', of size 6, this
  // takes one character from index 3, the "a".
  if (s.startsWith(u'q') || s.startsWith(u'Q')) return s.mid(3, s.size() - 5).toString();
  return s.mid(1, s.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Looks at the first two tokens that are not trivia, in any case of letters, so "set role" counts.
// Callers use it to leave these statements out of the literal and parameter comparisons.
bool isRoleStatement(QStringView text) {
  QStringList words;
  for (const SqlToken& t : SqlTokenizer::tokenize(text)) {
    if (t.isTrivia()) continue;
    words << t.text(text).toString().toUpper();
    if (words.size() == 2) break;
  }
  return words.size() == 2 && (words[0] == u"SET" || words[0] == u"CREATE") && words[1] == u"ROLE";
}

// The statement's literal values outside its password.
QStringList oracleLiterals(QStringView text) {
  const auto tokens = SqlTokenizer::tokenize(text);
  const auto secret = Dialect::secretTokens(text, tokens);
  QStringList out;
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    if (secret && i >= secret->first) break;  // the password runs to the end
    const SqlToken& t = tokens[static_cast<size_t>(i)];
    if (t.kind == SqlToken::Kind::Word && isX(t.text(text)) && i + 1 < static_cast<int>(tokens.size()) &&
        tokens[static_cast<size_t>(i) + 1].kind == SqlToken::Kind::String) {
      // Joined as oracleReading joins them, so the hex literal has the same value on both sides of
      // the comparison.
      out << literalValue(t.text(text).toString() + tokens[static_cast<size_t>(i) + 1].text(text).toString());
      ++i;
    } else if (t.kind == SqlToken::Kind::String) {
      out << literalValue(t.text(text));
    }
  }
  return out;
}

// One row of the table in Check. The dialect is held by reference and must outlive the row; pg
// switches on the treatment of "$" bodies and off that of the role statement's literal.
struct Engine {
  const char* name;
  const Dialect& dialect;
  std::vector<EngineToken> (*lex)(QStringView);
  QChar placeholder;
  bool pg;
};

// Returns nothing on failure and tells the two kinds apart: a StatementError fills refusal and
// position, another std::exception fills problem, which the callers report as a broken property.
std::optional<TranslatedStatement> translate(const Engine& e, QStringView text, QString* refusal, int* position,
                                             QString* problem) {
  try {
    return e.dialect.translate(text, SqlTokenizer::parameterNames(text));
  } catch (const r01::data::StatementError& error) {
    *refusal = QString::fromUtf8(error.what());
    *position = error.position();
  } catch (const std::exception& error) {
    *problem = QStringLiteral("%1: unexpected error: %2").arg(QLatin1String(e.name), QString::fromUtf8(error.what()));
  }
  return std::nullopt;
}

QString checkEngine(const Engine& e, QStringView text) {
  const auto fail = [&](const QString& what) { return QStringLiteral("%1: %2").arg(QLatin1String(e.name), what); };
  QString refusal, problem;
  int position = -1;
  const std::optional<TranslatedStatement> t = translate(e, text, &refusal, &position, &problem);
  if (!problem.isEmpty()) return problem;
  if (!t) {
    // The position may equal the length, which points just behind the last character. A refusal
    // ends the checks here, as there is no engine text to examine.
    if (position < 0 || position > text.size())
      return fail(
          QStringLiteral("a refusal's position %1 lies outside the statement of %2").arg(position).arg(text.size()));
    return {};
  }
  // Goes one past the end on purpose: for an engine text of 8 characters the offsets 0 to 9 must
  // each map into the statement.
  for (int off = 0; off <= t->text.size() + 1; ++off) {
    const int source = t->sourceOffset(off);
    if (source < 0 || source > text.size())
      return fail(QStringLiteral("engine offset %1 maps to %2, outside the statement of %3")
                      .arg(off)
                      .arg(source)
                      .arg(text.size()));
  }
  if (t->text.contains(QChar(u'\0'))) return fail(QStringLiteral("the engine text holds a NUL"));

  // Both readings of the engine text agree.
  const auto sourceTokens = SqlTokenizer::tokenize(text);
  // Looks for a "$" that the tokenizer left as a symbol, so one inside a literal or a comment does
  // not count. When set, the comparison of the readings and the placeholder checks are skipped;
  // the literal and comment checks further down still run.
  const bool dollarBody = e.pg && std::any_of(sourceTokens.begin(), sourceTokens.end(), [&](const SqlToken& k) {
                            return k.kind == SqlToken::Kind::Symbol && k.text(text) == u"$";
                          });
  const Reading oracle = oracleReading(t->text);
  QString open;
  const Reading engine = engineReading(t->text, e.lex(t->text), &open);
  if (!dollarBody) {
    // Reported before the comparison, because an open run swallows the rest of the text and would
    // otherwise surface as a less telling difference.
    if (!open.isEmpty()) return fail(open + QStringLiteral("\nengine text: ") + t->text);
    // Runs to the longer of the two readings, so a missing or extra item at the end is found too.
    for (size_t i = 0; i < std::max(oracle.size(), engine.size()); ++i) {
      if (i < oracle.size() && i < engine.size() && oracle[i] == engine[i]) continue;
      return fail(QStringLiteral("Oracle reads %1 where the engine reads %2\nengine text: %3")
                      .arg(describe(oracle, i), describe(engine, i), t->text));
    }
  }
  // Placeholders of the engine's own form, each with a value.
  const qsizetype values = static_cast<qsizetype>(SqlTokenizer::parameterNames(text).size() + t->boundTexts.size());
  // Placeholder numbers go from 1 to values: with two parameter names and one bound text, ?1 to ?3
  // pass on SQLite and ?4 fails.
  for (const auto& [kind, s] : oracle) {
    // The comparison above cannot catch this for PostgreSQL: EngineLexer::Pg also takes N'..' as
    // one string, so both readings would agree on a prefix that should have been translated away.
    if (kind == Class::String && !s.startsWith(u'\'') && !isX(s.left(1)))
      return fail(QStringLiteral("a literal the engine reads otherwise: ") + s);
    if (kind != Class::Parameter || dollarBody) continue;
    bool number = false;
    const int n = s.mid(1).toInt(&number);
    if (s[0] != e.placeholder || !number || n < 1 || n > values)
      return fail(
          QStringLiteral("parameter %1 is no placeholder of the engine's with a value (%2 values)").arg(s).arg(values));
  }
  // Each parameter of the statement (and each bound text) is one placeholder there.
  qsizetype expected = static_cast<qsizetype>(t->boundTexts.size());
  if (!isRoleStatement(text)) {
    const auto secret = Dialect::secretTokens(text, sourceTokens);
    for (int i = 0; i < static_cast<int>(sourceTokens.size()) && !(secret && i >= secret->first); ++i)
      if (sourceTokens[static_cast<size_t>(i)].kind == SqlToken::Kind::Parameter) ++expected;
  }
  const qsizetype placeholders =
      std::count_if(engine.begin(), engine.end(), [](const auto& k) { return k.first == Class::Parameter; });
  if (!dollarBody && placeholders != expected)
    return fail(QStringLiteral("the engine reads %1 parameters where the statement has %2\nengine text: %3")
                    .arg(placeholders)
                    .arg(expected)
                    .arg(t->text));
  // Literal values kept, comments not added.
  if (!isRoleStatement(text)) {
    // Values are compared, not spellings: q'[it's]' in the statement and 'it''s' in the engine
    // text both give it's. Order and number must match as well.
    QStringList engineLiterals;
    for (const auto& [kind, s] : oracle)
      if (kind == Class::String) engineLiterals << literalValue(s);
    if (engineLiterals != oracleLiterals(text))
      return fail(QStringLiteral("literals changed: [%1] became [%2]")
                      .arg(oracleLiterals(text).join(QStringLiteral("|")), engineLiterals.join(QStringLiteral("|"))));
  }
  const auto comments = [](const Reading& r) {
    return std::count_if(r.begin(), r.end(), [](const auto& k) { return k.first == Class::Comment; });
  };
  // Comments are counted, not compared, and dropping some is allowed.
  if (comments(oracle) > comments(oracleReading(text))) return fail(QStringLiteral("a comment was added"));
  return {};
}

// Two statements that differ only in their password.
QString checkPassword(const Engine& e, QStringView text) {
  const auto tokens = SqlTokenizer::tokenize(text);
  const auto secret = Dialect::secretTokens(text, tokens);
  // A range whose first token lies behind its last is empty: there is no password to replace.
  if (!secret || secret->first > secret->second) return {};
  const int begin = tokens[static_cast<size_t>(secret->first)].offset;
  const SqlToken& last = tokens[static_cast<size_t>(secret->second)];
  const int end = last.offset + last.length;
  const QString marker = QStringLiteral("Pw0rdMark");
  // Replaces the whole token range, both ends included, by a quoted name. The two passwords have
  // the same length, so the offsets behind them are the same in both variants.
  const auto variant = [&](const QString& password) {
    return text.left(begin).toString() + u'"' + password + u'"' + text.mid(end).toString();
  };
  const QString a = variant(marker + QStringLiteral("AAAA"));
  const QString b = variant(marker + QStringLiteral("BBBB"));
  // Does not depend on the dialect, so the message carries no engine name.
  if (Dialect::maskSecrets(a).contains(marker)) return QStringLiteral("the masked text shows the password");
  QString refusalA, refusalB, problem;
  int position = -1;
  const auto ta = translate(e, a, &refusalA, &position, &problem);
  const auto tb = translate(e, b, &refusalB, &position, &problem);
  const auto fail = [&](const QString& what) {
    return QStringLiteral("%1: %2\nstatement: %3").arg(QLatin1String(e.name), what, a);
  };
  // Both translations write to the same problem, so this covers either one.
  if (!problem.isEmpty()) return problem;
  if (refusalA.contains(marker) || refusalB.contains(marker))
    return fail(QStringLiteral("a refusal shows the password"));
  if (ta.has_value() != tb.has_value()) return fail(QStringLiteral("the password decides whether it is refused"));
  if (!ta) return {};
  const bool literalRole = !e.pg && isRoleStatement(a);  // SQLite's role statement: the password as a literal
  QString textA = ta->text;
  // Puts the second password in place of the first, but just where it stands as a complete
  // literal. If the texts are equal afterwards, the password had no other effect.
  if (literalRole) textA.replace(QStringLiteral("'%1AAAA'").arg(marker), QStringLiteral("'%1BBBB'").arg(marker));
  if (textA != tb->text) return fail(QStringLiteral("the password changes the statement: ") + ta->text);
  if (!literalRole) {
    if (ta->text.contains(marker)) return fail(QStringLiteral("the engine text holds the password: ") + ta->text);
    // The bound value is the bare password, without the double quotes put around it in the
    // variant.
    if (std::find(ta->boundTexts.begin(), ta->boundTexts.end(), marker + QStringLiteral("AAAA")) ==
        ta->boundTexts.end())
      return fail(QStringLiteral("the password is not bound"));
  }
  return {};
}

}  // namespace

QString DialectProperties::Check(QStringView text) {
  // Tokens cover the text.
  int at = 0;
  // Each token has to start where the previous one ended; a length of zero would leave at
  // unchanged and is rejected as well.
  for (const SqlToken& t : SqlTokenizer::tokenize(text)) {
    if (t.offset != at || t.length <= 0)
      return QStringLiteral("tokens leave a gap or an empty token at %1 (token at %2, length %3)")
          .arg(at)
          .arg(t.offset)
          .arg(t.length);
    at += t.length;
  }
  if (at != text.size()) return QStringLiteral("tokens end at %1 of %2").arg(at).arg(text.size());

  // Built on the first call and kept for later inputs; the rows of engines refer to these two
  // objects.
  static const r01::data::SqliteDialect sqlite(catalog());
  static const r01::data::PgDialect pg(catalog());
  const Engine engines[] = {{"SQLite", sqlite, EngineLexer::Sqlite, u'?', false},
                            {"PostgreSQL", pg, EngineLexer::Pg, u'$', true}};
  for (const Engine& e : engines) {
    if (QString p = checkEngine(e, text); !p.isEmpty()) return p;
    // Gives an empty result for a statement without a password, so it can be called for any text.
    if (QString p = checkPassword(e, text); !p.isEmpty()) return p;
  }
  return {};
}

}  // namespace r01::fuzz
