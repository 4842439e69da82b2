/*
 * Checks which bind names are read out of SQL text and how that text is cut into tokens. The first
 * test compares the ordered name list of each statement through names(), while the other two call
 * tokenize() directly. A token is turned back into text by passing text() the SQL it was cut from,
 * so that string has to stay alive while its tokens are read.
 */
#include "platform/data/SqlTokenizer.h"

#include <QStringList>

#include <gtest/gtest.h>

using r01::data::SqlToken;
using r01::data::SqlTokenizer;

namespace {

QStringList names(const char* sql) {
  QStringList out;
  for (const QString& n : SqlTokenizer::parameterNames(QString::fromUtf8(sql))) out << n;
  return out;
}

struct ParamCase {
  const char* sql;
  QStringList expected;
};

// Names come out in order of first appearance and repeats are dropped whatever their case, the
// first spelling winning: :DATA_ABATE, :data_abate and :Data_Abate give the single name
// DATA_ABATE. In q'[it's :inside]' the inner apostrophe does not end the literal, because only ]'
// does.
TEST(SqlTokenizer, FindsParametersOutsideLiteralsCommentsAndQuotedNames) {
  const ParamCase cases[] = {
      {"select * from t where a = :a and b = :B", {"a", "B"}},
      {"where x = ':not_a_param' and y = :real", {"real"}},
      {"where x = 'it''s :no' and y = :yes", {"yes"}},
      {"select \":quoted\" from t where z = :z", {"z"}},
      {"select 1 -- :comment\n from t where a = :a", {"a"}},
      {"select /* :block\n :still */ :after from dual", {"after"}},
      {"where d = :DATA_ABATE or e = :data_abate or f = :Data_Abate", {"DATA_ABATE"}},
      {"where a = :p and b = :q and c = :p", {"p", "q"}},
      {"begin x := 1; y := :v; end;", {"v"}},
      {"select a::text from t", {}},
      {"where s = q'[it's :inside]' and t = :t", {"t"}},
      {"select to_char(d, 'hh24:mi') from t where id = :id_linha_producao", {"id_linha_producao"}},
      {"where a = :x1$#y", {"x1$#y"}},
      // Oracle's positional binds are parameters named by their digits
      {"select :1, :2 from t where a = :1 and b = :10", {"1", "2", "10"}},
      {"where s = nq'<it's :no>' and t = Nq'{:no}' and u = :u", {"u"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.sql), c.expected) << c.sql;
}

TEST(SqlTokenizer, TokensCoverTheTextAndFlagUnterminatedRuns) {
  const QString sql = QStringLiteral("select 'abc' || \"Q\" from t /* open");
  const auto tokens = SqlTokenizer::tokenize(sql);
  QString rebuilt;
  // Joining the tokens gives back the input exactly only if whitespace and comments are tokens too
  // and no character is skipped or covered twice.
  for (const auto& t : tokens) rebuilt += t.text(sql);
  EXPECT_EQ(rebuilt, sql);
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens.back().kind, SqlToken::Kind::BlockComment);
  EXPECT_TRUE(tokens.back().unterminated);

  const QString lit = QStringLiteral("select 'never closed");
  EXPECT_TRUE(SqlTokenizer::tokenize(lit).back().unterminated);
}

TEST(SqlTokenizer, MultiCharacterSymbolsAndNumbers) {
  const QString sql = QStringLiteral("a||b<=1.5e3 <> .5");
  QStringList texts;
  for (const auto& t : SqlTokenizer::tokenize(sql))
    if (!t.isTrivia()) texts << t.text(sql).toString();
  EXPECT_EQ(texts, (QStringList{"a", "||", "b", "<=", "1.5e3", "<>", ".5"}));
}

}  // namespace
