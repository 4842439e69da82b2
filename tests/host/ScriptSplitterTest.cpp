/*
 * Feeds scripts to ScriptSplitter and compares the statements that come back by starting line,
 * text and kind. Both tests walk a table of cases: one cuts whole scripts with split(), the other
 * passes one statement to single(), which may return nothing. Results are copied into Expected,
 * which supplies the comparison and the failure printout. The case's name or statement is added to
 * each failure message, since all cases of a table share the same check.
 */
#include "host/ScriptSplitter.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

using r01::host::ScriptSplitter;
using r01::host::ScriptStatement;
using r01::host::StatementKind;

namespace {

// In the tables below, a query starts with SELECT, WITH or an opening parenthesis. A block starts
// with BEGIN or DECLARE, or creates a function, trigger or package. The rest is Other, including
// CREATE VIEW, although a select stands inside it.
constexpr StatementKind Q = StatementKind::Query;
constexpr StatementKind B = StatementKind::Block;
constexpr StatementKind O = StatementKind::Other;

// A statement as the tests expect it.
struct Expected {
  int line;
  QString text;
  StatementKind kind;
  // Compares line, text and kind; the vector and optional checks rely on it.
  bool operator==(const Expected&) const = default;
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of Expected;
// otherwise a failure would not show the fields readably.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << "{line " << e.line << ", kind " << static_cast<int>(e.kind) << ", \"" << e.text.toStdString() << "\"}";
}

Expected asExpected(const ScriptStatement& s) { return Expected{s.line, s.text, s.kind}; }

struct SplitCase {
  const char* name;
  const char* script;
  // Empty when the script holds only blanks, comments and bare semicolons.
  std::vector<Expected> expected;
};

TEST(host_ScriptSplitter, CutsScriptsIntoStatementsWithTheirLines) {
  const SplitCase cases[] = {
      {"one per line", "select 1 from dual;\ndelete t;\n", {{1, "select 1 from dual", Q}, {2, "delete t", O}}},
      {"semicolon at a line end inside a literal",
       "insert into t values ('a;\nb');\nselect 2 from dual;",
       {{1, "insert into t values ('a;\nb')", O}, {3, "select 2 from dual", Q}}},
      {"semicolon inside a line comment",
       "select 1 -- not the end;\nfrom dual;",
       {{1, "select 1 -- not the end;\nfrom dual", Q}}},
      {"semicolon and slash inside a block comment", "/* header;\n/\n*/\ndelete t;", {{4, "delete t", O}}},
      {"semicolon at a line end inside a quoted name",
       "select 1 \"x;\ny\" from dual;",
       {{1, "select 1 \"x;\ny\" from dual", Q}}},
      {"slash line inside a q-quoted literal",
       "select q'[a;\n/\n]' from dual;\n",
       {{1, "select q'[a;\n/\n]' from dual", Q}}},
      {"semicolon inside a line does not end it",
       "update t set a = 1; update t set b = 2;\n",
       {{1, "update t set a = 1; update t set b = 2", O}}},
      {"blanks or a comment after the semicolon",
       "delete t;  \t\ndelete u; -- done\ndelete v;",
       {{1, "delete t", O}, {2, "delete u", O}, {3, "delete v", O}}},
      {"block ends at a slash line and keeps its semicolons",
       "BEGIN\n  NORVA.SET_NLS_PARAMETERS;\nEND;\n/\nselect 1 from dual;",
       {{1, "BEGIN\n  NORVA.SET_NLS_PARAMETERS;\nEND;", B}, {5, "select 1 from dual", Q}}},
      {"declare block, slash with blanks",
       "declare\n  n number;\nbegin\n  n := 1;\nend;\n  /  \ndelete t;",
       {{1, "declare\n  n number;\nbegin\n  n := 1;\nend;", B}, {7, "delete t", O}}},
      {"stored code definitions are blocks",
       "create or replace function f return number is\nbegin\n  return 1;\nend;\n/\n"
       "CREATE TRIGGER trg AFTER INSERT ON t\nBEGIN\n  delete u;\nEND;\n/\n"
       "create package p as\n  procedure x;\nend p;\n/\n",
       {{1, "create or replace function f return number is\nbegin\n  return 1;\nend;", B},
        {6, "CREATE TRIGGER trg AFTER INSERT ON t\nBEGIN\n  delete u;\nEND;", B},
        {11, "create package p as\n  procedure x;\nend p;", B}}},
      {"other creates are plain statements",
       "create table x (a int);\ncreate or replace view v as select 1 a from dual;",
       {{1, "create table x (a int)", O}, {2, "create or replace view v as select 1 a from dual", O}}},
      {"last statement without a semicolon",
       "delete t;\n\nselect 1\nfrom dual\n",
       {{1, "delete t", O}, {3, "select 1\nfrom dual", Q}}},
      {"block without a slash at the end", "begin null; end;", {{1, "begin null; end;", B}}},
      {"slash line ends a plain statement",
       "select 1 from dual\n/\ndelete t;",
       {{1, "select 1 from dual", Q}, {3, "delete t", O}}},
      {"slash after a finished statement is ignored", "delete t;\n/\n", {{1, "delete t", O}}},
      {"divisions on the lines around a slash line",
       "select 8/4/2 from dual\n/\nselect 1/1 from dual;\nselect 6 / 3\n  / 1 from dual;\nbegin x := 4/2;\nend;\n /\n",
       {{1, "select 8/4/2 from dual", Q},
        {3, "select 1/1 from dual", Q},
        {4, "select 6 / 3\n  / 1 from dual", Q},
        {6, "begin x := 4/2;\nend;", B}}},
      {"blank, comment-only and empty chunks", "\n\n-- only a comment\n/* another */\n;\n\n", {}},
      {"line is that of the first word after comments",
       "-- c\n\n  /* d */ insert into t values (1);\n",
       {{3, "insert into t values (1)", O}}},
      {"CRLF line ends", "delete t;\r\n\r\ndelete u;\r\n", {{1, "delete t", O}, {3, "delete u", O}}},
      {"lone CR line ends",
       "delete t;\r\rdelete u;\r-- c\rdelete v;",
       {{1, "delete t", O}, {3, "delete u", O}, {5, "delete v", O}}},
      {"queries behind parentheses or WITH",
       "(select 1 from dual) union all (select 2 from dual);\nwith a as (select 1 x from dual) select x from a;",
       {{1, "(select 1 from dual) union all (select 2 from dual)", Q},
        {2, "with a as (select 1 x from dual) select x from a", Q}}},
  };
  for (const SplitCase& c : cases) {
    std::vector<Expected> got;
    // The statements are gathered in order and compared as one list, so a missing, extra or
    // misplaced statement fails too.
    for (const ScriptStatement& s : ScriptSplitter::split(QString::fromUtf8(c.script))) got.push_back(asExpected(s));
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

struct SingleCase {
  const char* statement;
  // Holds no value when the input has no statement in it.
  std::optional<Expected> expected;
};

TEST(host_ScriptSplitter, SingleStatementLosesOnlyAPlainFinalSemicolon) {
  // Unlike split(), no slash line or line end matters here: the input is one statement. A plain
  // statement loses its final semicolon and what follows it, so "update t set a = 1; -- why;" ends
  // at the 1. A block keeps the semicolon after END, and one inside a literal stays.
  const SingleCase cases[] = {
      {"select 1 from dual;", Expected{1, "select 1 from dual", Q}},
      {"  delete t ;  ", Expected{1, "delete t", O}},
      {"BEGIN NORVA.SET_NLS_PARAMETERS; END;", Expected{1, "BEGIN NORVA.SET_NLS_PARAMETERS; END;", B}},
      {"select ';' from dual", Expected{1, "select ';' from dual", Q}},
      {"update t set a = 1; -- why;", Expected{1, "update t set a = 1", O}},
      {"-- lead\nselect 1 from dual", Expected{2, "select 1 from dual", Q}},
      {" ; ", std::nullopt},
      {"-- nothing here;", std::nullopt},
  };
  for (const SingleCase& c : cases) {
    const auto got = ScriptSplitter::single(QString::fromUtf8(c.statement));
    // Must come before the result is read: if only one side has a value, the test ends here. When
    // both are empty the case has passed, and the next line skips the comparison.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.statement;
    if (!got) continue;
    EXPECT_EQ(asExpected(*got), *c.expected) << c.statement;
  }
}

}  // namespace
