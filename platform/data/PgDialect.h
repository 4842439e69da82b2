#pragma once
// Oracle SQL to PostgreSQL: the shared token pass (OracleTranslator) with
// the PostgreSQL spelling table. The host schemas are real schemas there:
//   SCHEMA.TABLE               -> SCHEMA.TABLE (upper-case, unquoted: the
//                                 server folds it to lower case)
//   session-private table      -> PG_TEMP.SCHEMA__TABLE AS TABLE (the
//                                 session's temporary table; aliased where the
//                                 text gives no alias, so TABLE.COLUMN works)
//   SCHEMA.TABLE.COLUMN        -> TABLE.COLUMN
//   SCHEMA.PACKAGE.ROUTINE     -> SCHEMA.PACKAGE__ROUTINE, SCHEMA.ROUTINE as
//                                 it stands; "()" added when called without
//   SYSDATE, USER              -> ORA.SYSDATE(), ORA.USER_NAME(); a select
//                                 item without alias gets AS "SYSDATE" / AS "USER"
//   FROM DUAL                  -> (removed)
//   DELETE table               -> DELETE FROM table
//   MINUS                      -> EXCEPT
//   NVL(                       -> COALESCE(
//   TO_CHAR( TO_DATE( TRIM( SUBSTR( ROUND(
//                              -> ORA.TO_CHAR( ORA.TO_DATE( ORA.TRIM(
//                                 ORA.SUBSTR( ORA.ROUND(
//   BEGIN call; call; END;     -> SELECT call, call
//   SET ROLE r [IDENTIFIED BY p] -> SELECT ORA.SET_ROLE('R', 'p') (NULL without p)
//   CREATE ROLE r IDENTIFIED BY p -> SELECT ORA.CREATE_ROLE('R', 'p')
//   :name                      -> $N
//   VARCHAR2(n) NUMBER(p[,s]) NUMBER DATE BLOB CLOB, in type position
//                              -> VARCHAR(n) NUMERIC(p[,s]) NUMERIC
//                                 TIMESTAMP(0) BYTEA TEXT
//   DATE '2024-01-01'          -> TIMESTAMP(0) '2024-01-01'
//   "UPPER_NAME"               -> "upper_name" (what Oracle's and the
//                                 server's case folding both make of it)
//   FROM (SELECT ...) [WHERE]  -> FROM (SELECT ...) AS R01_SUBQUERY_1 [WHERE]
//                                 (the server wants an alias, Oracle none)
//
// The built-ins the server has with Oracle's meaning keep their names:
// COALESCE, UPPER and LOWER (every letter, in a database whose character
// classification is not C, such as the private server's C.UTF-8), LENGTH,
// ABS, COUNT, SUM and the rest. Those that differ are server functions in
// schema ORA (PgOracleFunctions): SYSDATE (the server has none), USER
// (after SET ROLE the server's is the role, Oracle's the person), TO_CHAR
// (no one-argument form, other number and date masks), TO_DATE (the
// server's drops the time), TRIM and SUBSTR (an empty result is NULL in
// Oracle; SUBSTR counts negative positions from the end) and ROUND (halves
// away from zero for doubles too, and a double with places). Cost is linear
// in the statement length.

#include "platform/data/Dialect.h"
#include "platform/data/OracleTranslator.h"

#include <QStringList>

namespace r01::data {

/// The PostgreSQL dialect over a catalog of host schemas, routines and session tables.
class PgDialect : public Dialect {
 public:
  /// The server functions that carry out the role statements, schema
  /// qualified; the host database defines them. SET ROLE r [IDENTIFIED BY
  /// p] becomes SELECT setRole($n, $m) with the role's name and the
  /// password (or NULL) bound, never written into the text; CREATE ROLE
  /// likewise with createRole. A role statement whose function is empty is
  /// refused before it reaches the server, naming the statement.
  struct RoleFunctions {
    QString setRole;     ///< e.g. "ORA.SET_ROLE"
    QString createRole;  ///< e.g. "ORA.CREATE_ROLE"
  };

  /// A dialect recognising the catalog's schemas, routines and session
  /// tables, whose role statements call roles' functions.
  explicit PgDialect(DialectCatalog catalog, RoleFunctions roles = {});

  TranslatedStatement translate(QStringView oracleSql, const std::vector<QString>& paramNames) const override;

  /// The catalog in use.
  const DialectCatalog& catalog() const { return catalog_; }

 private:
  DialectCatalog catalog_;
  OracleSpelling spelling_;  // the server's spelling with this dialect's role functions
};

}  // namespace r01::data
