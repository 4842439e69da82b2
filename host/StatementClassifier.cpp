/*
 * Sorts a statement into query, block or other by collecting up to four leading words in upper
 * case and comparing them with fixed keywords.
 */
#include "host/StatementClassifier.h"

#include <QStringList>

namespace r01::host {

using r01::data::SqlToken;

StatementKind StatementClassifier::classify(QStringView statement) {
  const auto tokens = r01::data::SqlTokenizer::tokenize(statement);
  return classify(statement, tokens);
}

StatementKind StatementClassifier::classify(QStringView source, std::span<const SqlToken> tokens) {
  // CREATE OR REPLACE PACKAGE is the longest lead needed.
  constexpr int kLeadWords = 4;
  QStringList words;
  for (const SqlToken& t : tokens) {
    if (t.isTrivia()) continue;
    // Only parentheses ahead of the first word are skipped, so "((SELECT 1" still counts as a
    // query.
    if (words.isEmpty() && t.kind == SqlToken::Kind::Symbol && t.text(source) == u"(") continue;
    // Any other token ends the lead: "SELECT * FROM t" yields just SELECT.
    if (t.kind != SqlToken::Kind::Word) break;
    words << t.text(source).toString().toUpper();
    if (words.size() == kLeadWords) break;
  }
  // Reached for empty input and for text that starts with a symbol or literal.
  if (words.isEmpty()) return StatementKind::Other;

  const QString& first = words.first();
  if (first == u"SELECT" || first == u"WITH") return StatementKind::Query;
  if (first == u"BEGIN" || first == u"DECLARE") return StatementKind::Block;
  if (first == u"CREATE") {
    qsizetype i = 1;
    if (words.size() > 2 && words[1] == u"OR" && words[2] == u"REPLACE") i = 3;
    // A bare "CREATE OR REPLACE" has three words and i is 3, so there is no object word to read.
    if (i < words.size()) {
      const QString& object = words[i];
      if (object == u"FUNCTION" || object == u"PROCEDURE" || object == u"PACKAGE" || object == u"TRIGGER")
        return StatementKind::Block;
    }
  }
  return StatementKind::Other;
}

}  // namespace r01::host
