// The statement pieces the lookup dialogs write: predicates, case options,
// quoted names, and the wrapped statement's slots. The safety cases check
// the token structure, so a value or a name can never become code.

#include "lookup/LookupFilter.h"
#include "lookup/LookupStatement.h"
#include "platform/data/SqlTokenizer.h"

#include <gtest/gtest.h>

using r01::data::SqlToken;
using r01::data::SqlTokenizer;
using r01::lookup::CaseOption;
using r01::lookup::TLookupFilter;
using r01::lookup::TLookupStatement;

namespace {

// The tokens of text without whitespace, as "Kind:text" strings.
std::vector<std::string> tokens(const QString& text) {
  std::vector<std::string> out;
  for (const SqlToken& t : SqlTokenizer::tokenize(text)) {
    // Whitespace between tokens is dropped, so expected lists show structure only; blanks inside a
    // literal or a quoted name stay in that token's text.
    if (t.kind == SqlToken::Kind::Whitespace) continue;
    const char* kind = "?";
    // The kind goes in front because the same characters mean different things: "NOME" as a quoted
    // name must not pass for a bare word or a string.
    switch (t.kind) {
      case SqlToken::Kind::LineComment: kind = "LineComment"; break;
      case SqlToken::Kind::BlockComment: kind = "BlockComment"; break;
      case SqlToken::Kind::String: kind = "String"; break;
      case SqlToken::Kind::QuotedIdentifier: kind = "Quoted"; break;
      case SqlToken::Kind::Word: kind = "Word"; break;
      case SqlToken::Kind::Symbol: kind = "Symbol"; break;
      default: kind = "Other"; break;
    }
    out.push_back(std::string(kind) + ":" + t.text(text).toString().toStdString());
  }
  return out;
}

TEST(LookupFilter, PredicadoByOperator) {
  struct Case {
    QString op, value, expected;
  };
  // The value is trimmed, its quotes are doubled, and only then are the wildcards and outer quotes
  // put round it. So O'Brien with = becomes = 'O''Brien', and 10 is quoted as text as well. An
  // empty value with Contendo leaves LIKE '%%', which still matches any text that is not null.
  const Case cases[] = {
      {"Contendo", "lima", "LIKE '%lima%' "},
      {"Iniciado", "lima", "LIKE 'lima%' "},
      {"Finalizado", "lima", "LIKE '%lima' "},
      {"=", "lima", "= 'lima' "},
      {"<>", "lima", "<> 'lima' "},
      {">=", "10", ">= '10' "},
      {"Contendo", "", "LIKE '%%' "},
      {"Contendo", "  \t lima \r\n", "LIKE '%lima%' "},    // blanks and control characters trimmed
      {"Contendo", "\u00A0lima", "LIKE '%\u00A0lima%' "},  // only characters up to U+0020 are blanks
      {"=", "O'Brien", "= 'O''Brien' "},
      {"", "x", " 'x' "},  // no operator chosen: the statement will fail, not change shape
  };
  for (const Case& c : cases)
    EXPECT_EQ(TLookupFilter::Predicado(c.op, c.value), c.expected)
        << c.op.toStdString() << " " << c.value.toStdString();
}

TEST(LookupFilter, CaseOptionsChangeOnlyUnaccentedLetters) {
  struct Case {
    CaseOption option;
    QString typed, expected;
  };
  // Only a to z and A to Z switch case; accented letters, digits and blanks pass through. With
  // Upper, "ção" becomes "çãO", since just the final o is a plain letter.
  const Case cases[] = {
      {CaseOption::Upper, "são joão 12", "SãO JOãO 12"}, {CaseOption::Upper, "ÇÃO ção", "ÇÃO çãO"},
      {CaseOption::Lower, "SÃO JOÃO", "sÃo joÃo"},       {CaseOption::Lower, "ÉÀ Ab", "ÉÀ ab"},
      {CaseOption::AsTyped, "São Ab", "São Ab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TLookupFilter::CaseValue(c.option, c.typed), c.expected) << c.typed.toStdString();

  // The case option acts on both sides of the comparison: the column is wrapped in Upper or Lower
  // and the typed value is converted to match. AsTyped leaves both alone, so the column stands
  // without a function.
  EXPECT_EQ(TLookupFilter::FilterLine(CaseOption::Upper, "NOME", "Iniciado", "são"),
            "WHERE Upper(\"NOME\") LIKE 'SãO%' ");
  EXPECT_EQ(TLookupFilter::FilterLine(CaseOption::Lower, "NOME", "=", "ANA"), "WHERE Lower(\"NOME\") = 'ana' ");
  EXPECT_EQ(TLookupFilter::FilterLine(CaseOption::AsTyped, "NOME", "Finalizado", "Ana"), "WHERE \"NOME\" LIKE '%Ana' ");
}

// Whatever the user types stays one text literal; whatever a column is
// called stays one quoted identifier.
TEST(LookupFilter, ValuesAndNamesNeverChangeTheStatementsShape) {
  // These values hold quotes that could end the literal, comment openers and closers, a statement
  // separator, a line break, a bind-style name and the text of the ordering marker.
  const QString values[] = {
      "x' OR '1'='1", "' OR 1=1 --", "a--b",   "c/*d",   "*/ OR 1=1 /*", "'; DELETE FROM PESSOA; --",
      "line\nbreak",  "'''",         "q'[x]'", ":param", "\"NOME\"",     "/* Clausula ORDER BY */",
  };
  for (const QString& value : values) {
    const QString line = TLookupFilter::FilterLine(CaseOption::AsTyped, "NOME", "Contendo", value);
    // Exactly four tokens may come back. For the value ''' the three quotes double to six, and the
    // whole of '%''''''%' must still read as one String token.
    const std::vector<std::string> expected{"Word:WHERE", "Quoted:\"NOME\"", "Word:LIKE",
                                            "String:'%" + QString(value).replace("'", "''").toStdString() + "%'"};
    EXPECT_EQ(tokens(line), expected) << value.toStdString();
  }
  // Names follow the same rule with double quotes: a""b becomes "a""""b", and an empty name still
  // yields the token "".
  const QString names[] = {"NO\"ME", "x\") OR (\"1", "\"", "a\"\"b", ""};
  for (const QString& name : names) {
    const QString line = TLookupFilter::FilterLine(CaseOption::Upper, name, "=", "v");
    // The typed v is expected as 'V' because the Upper option converts the value too.
    const std::vector<std::string> expected{
        "Word:WHERE", "Word:Upper", "Symbol:(",  "Quoted:\"" + QString(name).replace("\"", "\"\"").toStdString() + "\"",
        "Symbol:)",   "Symbol:=",   "String:'V'"};
    EXPECT_EQ(tokens(line), expected) << name.toStdString();
    // A name that broke out of its quotes would split into further tokens and push the count past
    // three.
    EXPECT_EQ(tokens(TLookupFilter::OrderLine(name)).size(), 3u) << name.toStdString();
  }
}

TEST(LookupStatement, SlotsStayApart) {
  TLookupStatement s("SELECT * FROM (", "select A,\n  B from T", ")");
  // Both markers are written even while their slots are empty, and the inner select keeps its own
  // line break as a single entry.
  EXPECT_EQ(s.Lines(), QStringList({"SELECT * FROM (", "select A,\n  B from T", ")", "/* Clausula WHERE */",
                                    "/* Clausula ORDER BY */"}));
  s.SetTail({"ORDER BY \"A\""});
  // The filter is set after the tail yet comes out before it, so position depends on the slot and
  // not on call order. Its value repeats the ordering marker's text, which must not draw the tail
  // into the literal.
  s.SetFilter("WHERE \"A\" LIKE '%/* Clausula ORDER BY */%' ");
  EXPECT_EQ(s.Lines(), QStringList({"SELECT * FROM (", "select A,\n  B from T", ")", "/* Clausula WHERE */",
                                    "WHERE \"A\" LIKE '%/* Clausula ORDER BY */%' ", "/* Clausula ORDER BY */",
                                    "ORDER BY \"A\""}));
  s.SetFilter("WHERE \"B\" = '1' ");  // a new search replaces the filter, ordering kept
  s.SetTail({"ORDER BY \"B\""});      // a title click replaces the ordering, filter kept
  // Skipping the first three entries leaves out the wrapped select, which neither setter touches.
  EXPECT_EQ(s.Lines().mid(3),
            QStringList({"/* Clausula WHERE */", "WHERE \"B\" = '1' ", "/* Clausula ORDER BY */", "ORDER BY \"B\""}));
  // A default-constructed statement has no lines at all, not even the markers.
  EXPECT_TRUE(TLookupStatement().Lines().isEmpty());
}

}  // namespace
