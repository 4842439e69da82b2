/*
 * Supplies the PostgreSQL half of a statement's translation: three naming functions and one table
 * of spellings, which the shared OracleTranslator applies to the engine text. The table is built
 * once per process; each dialect takes its own copy and adds its role functions there, so dialects
 * with different roles do not affect each other. translate() then only hands that copy, the
 * catalog, the text and the parameter names to the translator.
 */
#include "platform/data/PgDialect.h"

#include "platform/data/OracleTranslator.h"

namespace r01::data {

namespace {

QString tableName(const QStringList& parts) { return parts.join(u'.'); }

// The session's temporary tables share one schema, so the host schema moves into the table name:
// HR and EMP give PG_TEMP.HR__EMP, and EMP tables of two schemas stay apart.
QString sessionTableName(const QStringList& parts) {
  return QStringLiteral("PG_TEMP.") + parts.join(QStringLiteral("__"));
}

// SCHEMA.ROUTINE stays; SCHEMA.PACKAGE.ROUTINE -> SCHEMA.PACKAGE__ROUTINE.
QString routineName(const QStringList& parts) {
  // With fewer than three parts there is no package to fold in, so HR.PAY keeps its dot;
  // HR.PKG.PAY becomes HR.PKG__PAY, since the server has no level between schema and function.
  return parts.size() < 3 ? parts.join(u'.') : parts[0] + u'.' + parts.mid(1).join(QStringLiteral("__"));
}

// The initializer of a function-local static runs exactly once, even when several threads ask
// first at the same time; afterwards the table is const and can be read without a lock.
const OracleSpelling& spelling() {
  static const OracleSpelling s = [] {
    OracleSpelling sp;
    sp.tableName = tableName;
    sp.sessionTableName = sessionTableName;
    sp.routineName = routineName;
    sp.aliasEveryTable = false;
    sp.functions = {{QStringLiteral("NVL"), QStringLiteral("COALESCE")},
                    {QStringLiteral("TO_CHAR"), QStringLiteral("ORA.TO_CHAR")},
                    {QStringLiteral("TO_DATE"), QStringLiteral("ORA.TO_DATE")},
                    {QStringLiteral("TRIM"), QStringLiteral("ORA.TRIM")},
                    {QStringLiteral("SUBSTR"), QStringLiteral("ORA.SUBSTR")},
                    {QStringLiteral("ROUND"), QStringLiteral("ORA.ROUND")}};
    sp.pseudoColumns = {{QStringLiteral("SYSDATE"), QStringLiteral("ORA.SYSDATE()")},
                        {QStringLiteral("USER"), QStringLiteral("ORA.USER_NAME()")}};
    sp.quoteItemAlias = true;
    sp.placeholderPrefix = QStringLiteral("$");
    sp.bindRoleArguments = true;  // the functions come with each dialect
    sp.types = {{QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR")},
                {QStringLiteral("NVARCHAR2"), QStringLiteral("VARCHAR")},
                {QStringLiteral("NUMBER"), QStringLiteral("NUMERIC")},
                {QStringLiteral("DATE"), QStringLiteral("TIMESTAMP(0)")},
                {QStringLiteral("BLOB"), QStringLiteral("BYTEA")},
                {QStringLiteral("CLOB"), QStringLiteral("TEXT")}};
    sp.dateLiteral = QStringLiteral("TIMESTAMP(0)");
    sp.foldQuotedUpperNames = true;
    sp.aliasDerivedTables = true;
    sp.nestedComments = true;
    sp.joinsOperatorCharacters = true;
    // Reserved by the server, never keywords in Oracle: names there.
    sp.reservedWords = {QStringLiteral("ARRAY"),        QStringLiteral("ASYMMETRIC"),
                        QStringLiteral("CONCURRENTLY"), QStringLiteral("CURRENT_CATALOG"),
                        QStringLiteral("CURRENT_ROLE"), QStringLiteral("CURRENT_USER"),
                        QStringLiteral("DO"),           QStringLiteral("FREEZE"),
                        QStringLiteral("ISNULL"),       QStringLiteral("LIMIT"),
                        QStringLiteral("NOTNULL"),      QStringLiteral("PLACING"),
                        QStringLiteral("SESSION_USER"), QStringLiteral("SYMMETRIC"),
                        QStringLiteral("TABLESAMPLE"),  QStringLiteral("VARIADIC"),
                        QStringLiteral("VERBOSE")};
    // A dollar-quoted body ($$ ... $$) reaches the server as written: the
    // way to hand it a function of its own; "$1" outside one is an error there.
    sp.refusedCharacters = QStringLiteral("?@#`[]{}\\&~");
    return sp;
  }();
  return s;
}

}  // namespace

// spelling_ must be a copy of the shared table, because the body writes the role functions into
// it. A function name left empty in roles stays empty here.
PgDialect::PgDialect(DialectCatalog catalog, RoleFunctions roles)
    : catalog_(std::move(catalog)), spelling_(spelling()) {
  spelling_.setRoleFunction = std::move(roles.setRole);
  spelling_.createRoleFunction = std::move(roles.createRole);
}

TranslatedStatement PgDialect::translate(QStringView oracleSql, const std::vector<QString>& paramNames) const {
  return OracleTranslator::translate(spelling_, catalog_, oracleSql, paramNames);
}

}  // namespace r01::data
