#pragma once
// How each engine cuts statement text into tokens: a model of the SQLite
// and PostgreSQL lexers, as far as the dialect pass depends on them. It
// tells literals (with the prefixes each engine knows: X'..' on both; E'..',
// B'..', N'..', U&'..' and dollar quoting on the server), quoted names,
// comments (the server nests block comments; SQLite ends a "--" comment at
// LF only, the server at LF or CR), parameters (?N, :name, @name, #name,
// $name on SQLite; $N on the server), names (with $ inside; anything
// outside ASCII is part of a name on both), numbers (one followed by a name
// character is an error on both) and operators, which it does not take
// apart. One linear pass; tokens cover the text.

#include <QStringView>

#include <vector>

namespace r01::fuzz {

/// One token of an engine's reading.
struct EngineToken {
  /// Token kinds.
  enum class Kind { Space, Comment, String, Name, QuotedName, Number, Parameter, Operator, Illegal };
  Kind kind;
  int offset;
  int length;
  bool unterminated = false;  ///< a literal, name or comment the text ends inside
};

/// Models of the engines' lexers.
class EngineLexer {
 public:
  /// The tokens SQLite reads in text.
  static std::vector<EngineToken> Sqlite(QStringView text);
  /// The tokens PostgreSQL reads in text (standard_conforming_strings on).
  static std::vector<EngineToken> Pg(QStringView text);
};

}  // namespace r01::fuzz
