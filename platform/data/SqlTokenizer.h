#pragma once
// Splits SQL text into tokens without interpreting it. Everything that
// reads or rewrites statement text (parameter discovery, the dialect pass,
// secret masking, script splitting) goes through this one tokenizer, so a
// string literal, a quoted identifier or a comment is never mistaken for
// code. One linear pass; tokens are offsets into the caller's text, which
// must outlive them. Unterminated literals and comments run to the end of
// the text and are flagged (the dialect pass refuses them).
//
// Line ends: LF, CR LF and a lone CR each end a line (a "--" comment ends
// before any of them), as Oracle's clients read a statement.

#include <QString>
#include <QStringView>

#include <vector>

namespace r01::data {

/// One token: its kind and its span in the source text.
struct SqlToken {
  /// Token kinds.
  enum class Kind {
    Whitespace,
    LineComment,       ///< -- up to the end of the line
    BlockComment,      ///< /* ... */
    String,            ///< '...' with '' inside, also N'...', Oracle q'[...]' and nq'[...]'
    QuotedIdentifier,  ///< "..." with "" inside
    Word,              ///< identifier or keyword: letter or _ then letters, digits, marks, _, $, #
    Number,            ///< digits with optional fraction and exponent
    Parameter,         ///< :name (the name starts with a letter or _) or positional :1 (digits first)
    Symbol,            ///< operators and punctuation; || <= >= <> != := :: => are one token
  };
  Kind kind;
  int offset;         ///< start in the source text
  int length;         ///< length in UTF-16 units
  bool unterminated;  ///< a literal, identifier or comment that reached the end unclosed

  /// The token's text within source.
  QStringView text(QStringView source) const { return source.mid(offset, length); }
  /// True for whitespace and comments.
  bool isTrivia() const { return kind == Kind::Whitespace || kind == Kind::LineComment || kind == Kind::BlockComment; }
};

/// Tokenizer for Oracle-flavoured SQL.
class SqlTokenizer {
 public:
  /// Every token of text, trivia included, in order; their spans cover the text.
  static std::vector<SqlToken> tokenize(QStringView text);

  /// The parameter name of a Parameter token (the text after ':').
  static QString parameterName(QStringView source, const SqlToken& token);

  /// Names of the :parameters of text in order of first occurrence, each
  /// once; names are compared without case and kept as first written.
  static std::vector<QString> parameterNames(QStringView text);
};

}  // namespace r01::data
