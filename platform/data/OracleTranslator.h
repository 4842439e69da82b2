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
// Unquoted words are upper-cased (Oracle's column names). String literals
// and comments are never touched. The pass also reports which items of the
// statement's outer select list are a bare TO_DATE(...) or SYSDATE (with or
// without alias), so an engine that cannot type computed columns can still
// read them as dates. Cost is linear in the statement's length.

#include "Dialect.h"

#include <QHash>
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
  /// Engine function behind SET ROLE.
  QString setRoleFunction;
  /// Engine function behind CREATE ROLE.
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
};

/// Translates Oracle SQL with a spelling table and a catalog.
class OracleTranslator {
 public:
  /// Runs the pass over oracleSql; paramNames lists the statement's distinct
  /// parameters (parameter i becomes placeholder i + 1). Throws UsageError
  /// for a parameter missing from paramNames.
  static TranslatedStatement translate(const OracleSpelling& spelling, const DialectCatalog& catalog,
                                       QStringView oracleSql, const std::vector<QString>& paramNames);
};

}  // namespace r01::data
