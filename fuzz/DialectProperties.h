#pragma once
// The properties the tokenizer and both dialects keep for any text, checked
// by the fuzz target and by its corpus run:
//   - tokens cover the text: in order, none empty, nothing left out;
//   - the engine reads its text in the tokens the dialect meant: each
//     engine's lexer (EngineLexer) and the Oracle tokenizer cut the engine
//     text into the same literals, quoted names, names, numbers, comments and
//     parameters; no literal, name or comment is left open; every parameter
//     is a placeholder of the engine's own form and number, one for each
//     parameter of the statement and each bound text;
//   - literals keep their values, in order (outside the role statements and
//     the password), and no comment is added;
//   - every engine offset maps into the statement (0 up to its length), and
//     so does the position of a refusal;
//   - a password (IDENTIFIED BY ...) never changes the statement: two
//     statements that differ only in it give the same engine text (SQLite's
//     role statement: but for the password's literal), the password travels
//     bound, and neither the masked text nor a refusal shows it.
// A statement holding a "$" outside literals and comments is not compared
// on the server: a dollar-quoted body reaches it as written, on purpose.
// Costs: a few passes over the text per dialect.

#include <QString>
#include <QStringView>

namespace r01::fuzz {

/// Checks of the dialect pass's properties on one input.
class DialectProperties {
 public:
  /// The first property text breaks, described; empty when it keeps them all.
  static QString Check(QStringView text);
};

}  // namespace r01::fuzz
