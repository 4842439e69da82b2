/*
 * Supplies the SQLite side of the translation from Oracle SQL: a table of spellings and the rule
 * that turns a qualified name into one identifier. The table is shared by all dialect objects,
 * while each object holds its own catalog. translate passes both to OracleTranslator, which does
 * the rewriting.
 */
#include "platform/data/SqliteDialect.h"

#include "platform/data/OracleTranslator.h"

namespace r01::data {

namespace {

QString engineNameOf(const QStringList& parts) { return SqliteDialect::engineName(parts); }

// The lambda runs once, on the first call, and the language makes that initialisation thread-safe;
// later calls only read the const table.
const OracleSpelling& spelling() {
  static const OracleSpelling s = [] {
    OracleSpelling sp;
    sp.tableName = engineNameOf;
    sp.sessionTableName = engineNameOf;
    sp.routineName = engineNameOf;
    sp.aliasEveryTable = true;
    // The ORA_ names must match those SqliteOracleFunctions registers; IFNULL is the engine's own.
    sp.functions = {{QStringLiteral("NVL"), QStringLiteral("IFNULL")},
                    {QStringLiteral("TRIM"), QStringLiteral("ORA_TRIM")},
                    {QStringLiteral("SUBSTR"), QStringLiteral("ORA_SUBSTR")},
                    {QStringLiteral("ROUND"), QStringLiteral("ORA_ROUND")}};
    // The parentheses belong to the spelling, because the engine sees these as function calls.
    sp.pseudoColumns = {{QStringLiteral("SYSDATE"), QStringLiteral("ORA_SYSDATE()")},
                        {QStringLiteral("USER"), QStringLiteral("ORA_USER()")}};
    sp.quoteItemAlias = false;
    sp.placeholderPrefix = QStringLiteral("?");
    sp.setRoleFunction = QLatin1String(SqliteDialect::kSetRoleFunction);
    sp.createRoleFunction = QLatin1String(SqliteDialect::kCreateRoleFunction);
    // Operators and clause words of the engine, never keywords in Oracle: names there.
    sp.reservedWords = {QStringLiteral("GLOB"),  QStringLiteral("INDEXED"), QStringLiteral("ISNULL"),
                        QStringLiteral("LIMIT"), QStringLiteral("MATCH"),   QStringLiteral("NOTNULL"),
                        QStringLiteral("REGEXP")};
    // ":" too: outside a parameter (":=", "::") the engine reads ":name" as one.
    sp.refusedCharacters = QStringLiteral("$?@#`[]{}\\&~:");
    return sp;
  }();
  return s;
}

}  // namespace

SqliteDialect::SqliteDialect(DialectCatalog catalog) : catalog_(std::move(catalog)) {}

// Upper-casing makes names that differ only in case meet: norva_pec, pkg, f gives
// NORVA_PEC__PKG__F.
QString SqliteDialect::engineName(const QStringList& parts) {
  QStringList up;
  up.reserve(parts.size());
  for (const QString& p : parts) up << p.toUpper();
  return up.join(QStringLiteral("__"));
}

TranslatedStatement SqliteDialect::translate(QStringView oracleSql, const std::vector<QString>& paramNames) const {
  return OracleTranslator::translate(spelling(), catalog_, oracleSql, paramNames);
}

}  // namespace r01::data
