#pragma once
// The one token pass that turns Oracle SQL into an engine's spelling. The
// pass is the same for every engine; what differs is a small spelling table
// (OracleSpelling) each dialect supplies: how a host table, a session-private
// table and a stored routine are named, which built-ins are renamed, what
// SYSDATE and USER become, how placeholders and the role statements look,
// and whether Oracle's DDL types and quoted upper-case names are respelled.
//
// One pass over the tokens, driven by those tables, with one token of
// look-behind and look-ahead (a little more for qualified names and type
// positions):
//   SCHEMA.TABLE               -> spelling.tableName, with " AS TABLE" where
//                                 it stands as a table reference without an
//                                 alias and the spelling asks for it
//   session-private table      -> spelling.sessionTableName, aliased likewise
//   SCHEMA.TABLE.COLUMN        -> TABLE.COLUMN
//   SCHEMA[.PACKAGE].ROUTINE   -> spelling.routineName, with "()" added when
//                                 called without parentheses
//   SYSDATE, USER              -> spelling.pseudoColumns; a select item
//                                 without alias keeps Oracle's column name
//   FROM DUAL                  -> (removed)
//   DELETE table               -> DELETE FROM table
//   MINUS                      -> EXCEPT
//   NVL( and friends           -> spelling.functions
//   BEGIN call; call; END;     -> SELECT call, call
//   SET ROLE r [IDENTIFIED BY p] -> SELECT setRole('R', 'p') (NULL without p)
//   CREATE ROLE r IDENTIFIED BY p -> SELECT createRole('R', 'p')
//   :name                      -> placeholder prefix + number
//   DDL types in type position -> spelling.types (after a column name in
//                                 CREATE/ALTER TABLE, after AS in CAST)
//   DATE 'literal'             -> spelling.dateLiteral 'literal'
//   "UPPER_CASE" names         -> "upper_case", when spelling.foldQuotedUpperNames
//   FROM (SELECT ...) without alias -> FROM (SELECT ...) AS R01_SUBQUERY_n,
//                                 when spelling.aliasDerivedTables
//   q'[it's]'  nq'[x]'  N'x'   -> 'it''s'  'x'  'x' (the engine's plain literal)
//   A#B, a word the engine reserves (spelling.reservedWords)
//                              -> "A#B" (quoted; folded like the engine's
//                                 unquoted names when spelling.foldQuotedUpperNames)
//   ... IDENTIFIED BY secret   -> ... IDENTIFIED BY placeholder, the secret bound
//                                 as text (any statement but the role statements)
// Unquoted words are upper-cased (Oracle's column names). String literals
// are copied as written, comments too, except where the engine would read
// them otherwise than Oracle: a "/*" inside a block comment loses its "/"
// where the engine nests comments (spelling.nestedComments), and a lone CR
// ending a line becomes LF (an engine may end a "--" comment at LF only).
// A placeholder is kept apart from a word before it, a word from a literal
// right after it (but X: X'..' stays the engines' hex literal), a number
// from a word right after it and (where the engine joins operator
// characters) an operator from the next, so the engine cuts the text into
// the tokens Oracle saw. Blanks other than space, tab, line
// end and form feed become spaces.
//
// Refused as well: a character that Oracle reads as no token outside a
// literal, quoted name or comment but the engine reads as something
// (spelling.refusedCharacters, control characters, anything outside ASCII
// that is not a letter or a blank).
//
// Refused, with a StatementError naming the construct and its position
// (the statement's text in the error has its secrets masked): a NUL
// character anywhere; a literal, quoted name or comment not closed; text
// after the END [name] [;] of a PL/SQL block. The pass also reports which
// items of the statement's outer select list are a bare TO_DATE(...) or
// SYSDATE (with or without alias), so an engine that cannot type computed
// columns can still read them as dates, and which qualified names it wrote
// otherwise than the statement (TranslatedStatement::renamed; none that the
// statement also writes itself), so an engine's message naming one names it
// as the statement did. Cost is linear in the statement's length and in its
// number of parameter names and qualified names (one hash look each).

#include "platform/data/Dialect.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace r01::data {

/// An engine's spelling of Oracle constructs, read by OracleTranslator.
struct OracleSpelling {
  /// Name of a host table given as {"SCHEMA", "TABLE"} (upper-case parts).
  QString (*tableName)(const QStringList& parts) = nullptr;
  /// Name of a session-private table (DialectCatalog::sessionTables).
  QString (*sessionTableName)(const QStringList& parts) = nullptr;
  /// Name of a routine given as {"SCHEMA", ["PACKAGE",] "ROUTINE"}.
  QString (*routineName)(const QStringList& parts) = nullptr;
  /// True: every table reference without alias gets " AS TABLE"; false:
  /// only those whose engine name ends otherwise than ".TABLE".
  bool aliasEveryTable = true;
  /// Built-ins renamed when followed by '(' (upper-case Oracle name -> engine name).
  QHash<QString, QString> functions;
  /// SYSDATE and USER standing alone -> the engine expression.
  QHash<QString, QString> pseudoColumns;
  /// True: a pseudo-column select item gets AS "NAME" (quoted); false: AS NAME.
  bool quoteItemAlias = false;
  /// Placeholder prefix: "?" gives ?1, ?2; "$" gives $1, $2.
  QString placeholderPrefix = QStringLiteral("?");
  /// Engine function behind SET ROLE; empty: the statement is refused.
  QString setRoleFunction;
  /// Engine function behind CREATE ROLE; empty: the statement is refused.
  QString createRoleFunction;
  /// The role statements pass the role name and password as bound texts
  /// (TranslatedStatement::boundTexts), never as literals in the engine
  /// text, which a server may log.
  bool bindRoleArguments = false;
  /// DDL types respelled in type position (upper-case Oracle name -> engine name); empty: kept.
  QHash<QString, QString> types;
  /// Type an Oracle date literal DATE '...' is written with; empty: kept.
  QString dateLiteral;
  /// True: a subquery in FROM or JOIN without alias gets " AS R01_SUBQUERY_n".
  bool aliasDerivedTables = false;
  /// True: a quoted name of upper-case letters, digits and _ is written in
  /// lower case, as the engine folds the unquoted names it matches in Oracle.
  bool foldQuotedUpperNames = false;
  /// True: the engine nests block comments ("/*" inside one opens another).
  bool nestedComments = false;
  /// True: the engine reads a run of operator characters as one operator,
  /// so two adjacent operators of the statement are written apart.
  bool joinsOperatorCharacters = false;
  /// Upper-case words the engine reads as keywords where Oracle reads a
  /// name (none of them an Oracle keyword): written quoted.
  QSet<QString> reservedWords;
  /// ASCII characters that Oracle reads as no token outside a literal,
  /// quoted name or comment but the engine reads as a parameter, a quote, an
  /// operator or part of a name: refused there.
  QString refusedCharacters;
};

/// Translates Oracle SQL with a spelling table and a catalog.
class OracleTranslator {
 public:
  /// Runs the pass over oracleSql; paramNames lists the statement's distinct
  /// parameters (parameter i becomes placeholder i + 1). Throws UsageError
  /// for a parameter missing from paramNames and StatementError for a
  /// statement the pass refuses (see above).
  static TranslatedStatement translate(const OracleSpelling& spelling, const DialectCatalog& catalog,
                                       QStringView oracleSql, const std::vector<QString>& paramNames);
};

}  // namespace r01::data
