/*
 * Feeds SQL written the Oracle way to PgDialect and compares what comes back: the PostgreSQL text,
 * the texts bound beside it, the way from a server position to the source, and the select items
 * that are dates. SqliteDialect gets the same catalog, to show where the two spellings part and
 * where they must agree. The parameter names handed to translate decide the placeholder numbers,
 * so they come from the tokenizer or are listed by hand. Each test builds its own dialects, so the
 * tests can run in any order.
 */
#include "platform/data/PgDialect.h"

#include "platform/data/DataError.h"

#include "platform/data/SqlTokenizer.h"
#include "platform/data/SqliteDialect.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

// The expected texts rest on these entries: CLAUSULA_IN moves to PG_TEMP because it is listed as a
// session table, while LOTE_ABATE, which is not listed, keeps its schema and name. Changing an
// entry means checking the cases that mention it.
DialectCatalog catalog() {
  DialectCatalog c;
  c.schemas = {"NORVA", "NORVA_PEC", "NORVA_FIN"};
  // Two parts are schema and routine, three are schema, package and routine. The three-part form
  // is what gets flattened: NORVA.PKG_NORVA.GET_EMPRESA becomes NORVA.PKG_NORVA__GET_EMPRESA.
  c.routines = {"NORVA.SET_NLS_PARAMETERS", "NORVA.PKG_NORVA.SET_EMPRESA", "NORVA.PKG_NORVA.GET_EMPRESA",
                "NORVA_PEC.PKG_LOTE_ABATE.CURRAIS"};
  c.sessionTables = {"NORVA.CLAUSULA_IN"};
  return c;
}

// Collects the parameter names from the same text it translates, so (:c, :n) come out as $1 and
// $2. Only the text is kept; tests that need bound texts, offsets or date columns call translate
// themselves.
QString translate(const Dialect& d, const QString& sql) {
  return d.translate(sql, SqlTokenizer::parameterNames(sql)).text;
}

struct Case {
  const char* oracle;
  const char* pg;
};

TEST(PgDialect, TranslatesEachConstruct) {
  // The comparison is exact, blanks included: dropping "from dual" leaves the blank before it,
  // hence the expected texts that end in one. A bare sysdate is aliased to its Oracle name, but
  // sysdate + 1 is not. Generated subquery aliases count from the inside out, so the nested query
  // takes R01_SUBQUERY_1 and the one around it R01_SUBQUERY_2, while the subquery already called x
  // uses up no number.
  const Case cases[] = {
      // real schemas; no alias needed
      {"select * from NORVA_PEC.LOTE_ABATE l where l.DATA = :data",
       "SELECT * FROM NORVA_PEC.LOTE_ABATE L WHERE L.DATA = $1"},
      {"select CEP.CEP from norva_fin.cep join x on 1=1", "SELECT CEP.CEP FROM NORVA_FIN.CEP JOIN X ON 1=1"},
      {"select NORVA_FIN.CEP.cep from NORVA_FIN.CEP", "SELECT CEP.CEP FROM NORVA_FIN.CEP"},
      // the session's own table, aliased to its Oracle name where the text has no alias
      {"delete NORVA.CLAUSULA_IN where CHAVE = :k",
       "DELETE FROM PG_TEMP.NORVA__CLAUSULA_IN AS CLAUSULA_IN WHERE CHAVE = $1"},
      {"insert into NORVA.CLAUSULA_IN (CHAVE, NUMERO) values (:c, :n)",
       "INSERT INTO PG_TEMP.NORVA__CLAUSULA_IN (CHAVE, NUMERO) VALUES ($1, $2)"},
      {"select c.NUMERO from NORVA.CLAUSULA_IN c", "SELECT C.NUMERO FROM PG_TEMP.NORVA__CLAUSULA_IN C"},
      // routines: packages flattened into their schema, parentheses added
      {"select NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(l.ID) from t l",
       "SELECT NORVA_PEC.PKG_LOTE_ABATE__CURRAIS(L.ID) FROM T L"},
      {"where c = NORVA.PKG_NORVA.GET_EMPRESA and d = 1", "WHERE C = NORVA.PKG_NORVA__GET_EMPRESA() AND D = 1"},
      {"BEGIN NORVA.SET_NLS_PARAMETERS; NORVA.PKG_NORVA.SET_EMPRESA(:e); END;",
       "SELECT NORVA.SET_NLS_PARAMETERS(), NORVA.PKG_NORVA__SET_EMPRESA($1)"},
      {"BEGIN NULL; END;", "SELECT NULL"},
      // Oracle built-ins
      {"select sysdate from dual", "SELECT ORA.SYSDATE() AS \"SYSDATE\" "},
      {"select user, sysdate + 1 from dual", "SELECT ORA.USER_NAME() AS \"USER\", ORA.SYSDATE() + 1 "},
      {"select nvl(a, 0), substr(b, 1, 2), round(c / 2.0), trim(d) from t",
       "SELECT COALESCE(A, 0), ORA.SUBSTR(B, 1, 2), ORA.ROUND(C / 2.0), ORA.TRIM(D) FROM T"},
      {"select to_char(to_date(:d, 'dd/mm/yyyy'), 'yyyy') from t",
       "SELECT ORA.TO_CHAR(ORA.TO_DATE($1, 'dd/mm/yyyy'), 'yyyy') FROM T"},
      {"select upper(a), lower(b) from t minus select a, b from u",
       "SELECT UPPER(A), LOWER(B) FROM T EXCEPT SELECT A, B FROM U"},
      // quoted upper-case names fold as the server folds unquoted ones; others stay
      {"select x \"DESCRICAO\", y \"Data\" from t order by \"DESCRICAO\"",
       "SELECT X \"descricao\", Y \"Data\" FROM T ORDER BY \"descricao\""},
      // subqueries in FROM get the alias the server wants
      {"select * from (select a from t) where a = 1 order by \"A\"",
       "SELECT * FROM (SELECT A FROM T) AS R01_SUBQUERY_1 WHERE A = 1 ORDER BY \"a\""},
      {"select * from (select 1 from dual) x, t join (select b from (select b from u)) on 1=1",
       "SELECT * FROM (SELECT 1 ) X, T JOIN (SELECT B FROM (SELECT B FROM U) AS R01_SUBQUERY_1) AS R01_SUBQUERY_2 "
       "ON 1=1"},
      {"select (select max(a) from t) m from u where x in (select y from v)",
       "SELECT (SELECT MAX(A) FROM T) M FROM U WHERE X IN (SELECT Y FROM V)"},
      // DDL types, only in type position
      {"CREATE TABLE NORVA_PEC.LOTE (ID NUMBER(10) NOT NULL, PESO NUMBER(12,3), F NUMBER, NOME VARCHAR2(60 CHAR), "
       "DATA DATE DEFAULT SYSDATE, FOTO BLOB, OBS CLOB)",
       "CREATE TABLE NORVA_PEC.LOTE (ID NUMERIC(10) NOT NULL, PESO NUMERIC(12,3), F NUMERIC, NOME VARCHAR(60), "
       "DATA TIMESTAMP(0) DEFAULT ORA.SYSDATE(), FOTO BYTEA, OBS TEXT)"},
      {"alter table t add X DATE", "ALTER TABLE T ADD X TIMESTAMP(0)"},
      {"select cast(a as number(5)), cast(b as date) from t",
       "SELECT CAST(A AS NUMERIC(5)), CAST(B AS TIMESTAMP(0)) FROM T"},
      {"select number, date_x, a as date from t", "SELECT NUMBER, DATE_X, A AS DATE FROM T"},
      {"select * from t where d >= DATE '2024-01-01'", "SELECT * FROM T WHERE D >= TIMESTAMP(0) '2024-01-01'"},
      // literals and comments pass untouched
      {"SELECT 'NORVA.CLAUSULA_IN sysdate :p \"X\"' /* nvl( :q */ -- to_date(\n FROM T",
       "SELECT 'NORVA.CLAUSULA_IN sysdate :p \"X\"' /* nvl( :q */ -- to_date(\n FROM T"},
  };
  // One dialect serves the whole table, so translate must carry nothing over between calls: two
  // separate cases each expect their numbering to start at R01_SUBQUERY_1.
  const PgDialect d(catalog());
  for (const auto& c : cases) EXPECT_EQ(translate(d, QString::fromUtf8(c.oracle)), QString::fromUtf8(c.pg)) << c.oracle;
}

// The server may log a statement's text (a refused one by default): the
// role's name and password travel as bound texts, numbered after the
// statement's own parameters.
TEST(PgDialect, RoleStatementsCarryNoSecretInTheirText) {
  // The bound texts hold the role's name first, then the password. Unquoted names fold to upper
  // case (norva_user is bound as NORVA_USER), while a quoted password loses its quotes and keeps
  // its case and apostrophe. NONE is bound as a name, with a literal NULL in the password's place.
  const struct {
    const char* oracle;
    const char* pg;
    std::vector<QString> bound;
  } cases[] = {
      {"SET ROLE NORVA_USER IDENTIFIED BY \"pa'ss\"", "SELECT ORA.SET_ROLE($1, $2)", {"NORVA_USER", "pa'ss"}},
      {"set role none", "SELECT ORA.SET_ROLE($1, NULL)", {"NONE"}},
      {"CREATE ROLE norva_user IDENTIFIED BY S3", "SELECT ORA.CREATE_ROLE($1, $2)", {"NORVA_USER", "S3"}},
  };
  // The order matters: the function that sets a role comes first, the one that creates a role
  // second.
  const PgDialect d(catalog(), {QStringLiteral("ORA.SET_ROLE"), QStringLiteral("ORA.CREATE_ROLE")});
  for (const auto& c : cases) {
    const QString sql = QString::fromUtf8(c.oracle);
    const TranslatedStatement t = d.translate(sql, SqlTokenizer::parameterNames(sql));
    EXPECT_EQ(t.text, QString::fromUtf8(c.pg)) << c.oracle;
    EXPECT_EQ(t.boundTexts, c.bound) << c.oracle;
  }
  // After the statement's own parameters (none of them in a role statement
  // today, but the numbering must not collide).
  const TranslatedStatement t = d.translate(u"SET ROLE R IDENTIFIED BY p", {QStringLiteral("x")});
  // The listed parameter x holds $1 although the text never uses it, so the name and the password
  // move on to $2 and $3.
  EXPECT_EQ(t.text, QStringLiteral("SELECT ORA.SET_ROLE($2, $3)"));
}

// The role functions are the host database's to name: a dialect without
// one refuses the statement it would carry out, naming the statement, and
// never passes the password on.
TEST(PgDialect, ARoleStatementWithoutItsFunctionIsRefused) {
  const PgDialect onlySet(catalog(), {QStringLiteral("ORA.SET_ROLE"), QString()});
  // Each function is needed only by its own statement: SET ROLE still translates here although no
  // function for CREATE ROLE was given.
  EXPECT_EQ(onlySet.translate(u"SET ROLE NONE", {}).text, QStringLiteral("SELECT ORA.SET_ROLE($1, NULL)"));
  for (const char* sql : {"CREATE ROLE R IDENTIFIED BY segredo", "SET ROLE R IDENTIFIED BY segredo"}) {
    // Pairs each statement with a dialect lacking just what it needs: CREATE ROLE gets the one
    // that can only set roles, SET ROLE one built from the catalog alone.
    const PgDialect d = QString::fromUtf8(sql).startsWith(u"CREATE") ? onlySet : PgDialect(catalog());
    try {
      d.translate(QString::fromUtf8(sql), {});
      ADD_FAILURE() << sql << " was translated";
    } catch (const StatementError& e) {
      // section keeps the first two words, so the message must contain "CREATE ROLE cannot run
      // here" or "SET ROLE cannot run here".
      EXPECT_TRUE(
          e.message().contains(QStringLiteral("%1 cannot run here").arg(QString::fromUtf8(sql).section(u' ', 0, 1))))
          << e.message().toStdString();
      EXPECT_FALSE(e.message().contains(QStringLiteral("segredo"))) << e.message().toStdString();
    }
  }
}

// The same catalog gives other spellings here: placeholders are ?1 rather than $1, session tables
// have no PG_TEMP, and an ordinary table such as NORVA.T is flattened to NORVA__T too. Column
// types and the case of quoted names stay as written.
TEST(PgDialect, SqliteSpellsSessionTablesAndTypesAsBefore) {
  const SqliteDialect d(catalog());
  EXPECT_EQ(translate(d, "delete NORVA.CLAUSULA_IN where CHAVE = :k"),
            QStringLiteral("DELETE FROM NORVA__CLAUSULA_IN AS CLAUSULA_IN WHERE CHAVE = ?1"));
  EXPECT_EQ(translate(d, "CREATE TABLE NORVA.T (A NUMBER(5), B DATE, C VARCHAR2(3))"),
            QStringLiteral("CREATE TABLE NORVA__T (A NUMBER(5), B DATE, C VARCHAR2(3))"));
  EXPECT_EQ(translate(d, "select x \"DESCRICAO\" from t"), QStringLiteral("SELECT X \"DESCRICAO\" FROM T"));
  // SQLite accepts a subquery in FROM without an alias, so none is generated.
  EXPECT_EQ(translate(d, "select * from (select a from t)"), QStringLiteral("SELECT * FROM (SELECT A FROM T)"));
}

TEST(PgDialect, MapsServerPositionsBackToTheOracleText) {
  // COALESCE is five characters longer than nvl, so BOGUS stands at 47 in the translated text but
  // bogus at 42 in the source; an offset passed through unchanged would miss it. The open
  // parenthesis at the end must not stop the translation.
  const QString sql = QStringLiteral("select nvl(a, 0) from NORVA_PEC.PKG where bogus(");
  const auto t = PgDialect(catalog()).translate(sql, {});
  EXPECT_EQ(t.sourceOffset(static_cast<int>(t.text.indexOf(QStringLiteral("BOGUS")))),
            sql.indexOf(QStringLiteral("bogus")));
}

// Which outer select items are dates whatever the engine reports, on both spellings.
TEST(PgDialect, ReportsBareDateItemsOfTheOuterSelectList) {
  // Positions count from zero, and only commas of the outer list separate items. In the third case
  // the subquery is item 1 and its inner sysdate is not reported, and the commas inside
  // to_date(f(x, (1)), 'yyyy') leave that call as item 2. Arithmetic on a date or an nvl around
  // one does not count as bare, and an update has no select list to report.
  const struct {
    const char* sql;
    std::vector<int> dates;
  } cases[] = {
      {"SELECT '' E, TO_DATE('2024-03-01 08:15:59','YYYY-MM-DD HH24:MI:SS') D FROM DUAL", {1}},
      {"select sysdate, 1, sysdate as s, to_date(x) \"Y\", to_date(x) + 1, nvl(to_date(x), sysdate) from t", {0, 2, 3}},
      {"select distinct a, (select sysdate from dual) b, to_date(f(x, (1)), 'yyyy') from t", {2}},
      {"update t set d = sysdate", {}},
  };
  const PgDialect pg(catalog());
  const SqliteDialect lite(catalog());
  for (const auto& c : cases) {
    const QString sql = QString::fromUtf8(c.sql);
    // The parameter list can be empty: the colons in the 'HH24:MI:SS' format stand inside a
    // literal.
    EXPECT_EQ(pg.translate(sql, {}).dateColumns, c.dates) << c.sql;
    EXPECT_EQ(lite.translate(sql, {}).dateColumns, c.dates) << c.sql;
  }
}

}  // namespace
