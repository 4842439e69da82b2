#pragma once
// Oracle SQL to SQLite: the shared token pass (OracleTranslator) with the
// SQLite spelling table:
//   SCHEMA.OBJECT              -> SCHEMA__OBJECT, plus " AS OBJECT" where it
//                                 stands as a table reference without alias
//                                 (session-private tables are spelled alike)
//   SCHEMA.TABLE.COLUMN        -> TABLE.COLUMN
//   SCHEMA[.PACKAGE].ROUTINE   -> SCHEMA[__PACKAGE]__ROUTINE, with "()" added
//                                 when called without parentheses
//   SYSDATE, USER              -> ORA_SYSDATE(), ORA_USER()
//   FROM DUAL                  -> (removed)
//   DELETE table               -> DELETE FROM table
//   MINUS                      -> EXCEPT
//   NVL( TRIM( SUBSTR( ROUND(  -> IFNULL( ORA_TRIM( ORA_SUBSTR( ORA_ROUND(
//   BEGIN call; call; END;     -> SELECT call, call
//   SET ROLE r IDENTIFIED BY p -> SELECT ORA_SET_ROLE('R', 'p')
//   CREATE ROLE r IDENTIFIED BY p -> SELECT ORA_CREATE_ROLE('R', 'p')
//   :name                      -> ?N
// TO_CHAR and TO_DATE keep their names; the engine functions behind these
// names are installed on every connection by the SQLite driver. DDL types
// are kept (the engine stores them as declared and the driver reads them).
// Cost is linear in the statement length.

#include "platform/data/Dialect.h"

#include <QStringList>

namespace r01::data {

/// The SQLite dialect over a catalog of host schemas and routines.
class SqliteDialect : public Dialect {
 public:
  /// A dialect recognising the catalog's schemas and routines.
  explicit SqliteDialect(DialectCatalog catalog);

  TranslatedStatement translate(QStringView oracleSql, const std::vector<QString>& paramNames) const override;

  /// The SQLite name of a qualified host object: parts upper-cased and
  /// joined with "__" ("NORVA_PEC", "LOTE_ABATE" -> "NORVA_PEC__LOTE_ABATE").
  static QString engineName(const QStringList& parts);

  /// The catalog in use.
  const DialectCatalog& catalog() const { return catalog_; }

  /// The engine function SET ROLE r [IDENTIFIED BY p] becomes, called as
  /// ORA_SET_ROLE('R', 'p') or, without a password, ORA_SET_ROLE('R', NULL).
  static constexpr const char* kSetRoleFunction = "ORA_SET_ROLE";
  /// The engine function CREATE ROLE r [IDENTIFIED BY p] becomes, called as
  /// kSetRoleFunction is.
  static constexpr const char* kCreateRoleFunction = "ORA_CREATE_ROLE";

 private:
  DialectCatalog catalog_;
};

}  // namespace r01::data
