/*
 * Pins down how Oracle SQL is rewritten for SQLite, how a position in the rewritten text leads
 * back to the original, and how passwords are hidden in statements and messages. The translation
 * tests share a small catalog of schemas and routines built by dialect(), and compare the whole
 * output text, so spacing and letter case count. The masking tests need no catalog, since they
 * call static functions of Dialect.
 */
#include "platform/data/SqliteDialect.h"

#include "platform/data/SqlTokenizer.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

SqliteDialect dialect() {
  DialectCatalog c;
  c.schemas = {"NORVA", "NORVA_PEC", "NORVA_FIN"};
  c.routines = {"NORVA.SET_NLS_PARAMETERS", "NORVA.PKG_NORVA.SET_EMPRESA", "NORVA.PKG_NORVA.GET_EMPRESA",
                "NORVA_PEC.PKG_LOTE_ABATE.CURRAIS"};
  return SqliteDialect(c);
}

// The parameter list is taken from the same text that is translated, and a bind's number is its
// one-based place in that list. With :Data_Abate, :x and :DATA_ABATE the list has two names, so
// the binds become ?1, ?2 and ?1.
QString translate(const QString& sql) { return dialect().translate(sql, SqlTokenizer::parameterNames(sql)).text; }

struct Case {
  const char* oracle;
  const char* sqlite;
};

// Several expected texts end in a space: "from dual" is removed but the blank before it stays. A
// bare sysdate or user standing alone as a select item gains an alias, so the result column keeps
// its Oracle name; inside an expression such as sysdate + 1, or where the text gives its own
// alias, none is added. A word like round is treated as a function only when a parenthesis
// follows, and x.user stays a column because it is qualified.
TEST(SqliteDialect, TranslatesEachConstruct) {
  const Case cases[] = {
      // schema-qualified tables, with an alias added where the text has none
      {"select * from NORVA_PEC.LOTE_ABATE l where l.DATA = :data",
       "SELECT * FROM NORVA_PEC__LOTE_ABATE L WHERE L.DATA = ?1"},
      {"select CEP.CEP from norva_fin.cep join x on 1=1", "SELECT CEP.CEP FROM NORVA_FIN__CEP AS CEP JOIN X ON 1=1"},
      {"select * from NORVA_FIN.CEP, NORVA_FIN.CIDADE where 1=1",
       "SELECT * FROM NORVA_FIN__CEP AS CEP, NORVA_FIN__CIDADE AS CIDADE WHERE 1=1"},
      {"select * from (select 1 from NORVA_FIN.CEP)", "SELECT * FROM (SELECT 1 FROM NORVA_FIN__CEP AS CEP)"},
      {"select NORVA_FIN.CEP.cep from NORVA_FIN.CEP", "SELECT CEP.CEP FROM NORVA_FIN__CEP AS CEP"},
      // routines, with parentheses added when called without them
      {"select NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(l.ID) from t l",
       "SELECT NORVA_PEC__PKG_LOTE_ABATE__CURRAIS(L.ID) FROM T L"},
      {"where c = NORVA.PKG_NORVA.GET_EMPRESA and d = 1", "WHERE C = NORVA__PKG_NORVA__GET_EMPRESA() AND D = 1"},
      // Oracle built-ins
      {"select sysdate from dual", "SELECT ORA_SYSDATE() AS SYSDATE "},
      {"select user, sysdate + 1 from dual", "SELECT ORA_USER() AS USER, ORA_SYSDATE() + 1 "},
      {"SELECT TRIM(USER) FROM DUAL", "SELECT ORA_TRIM(ORA_USER()) "},
      {"select nvl(a, 0), substr(b, 1, 2), round(c / 2.0) from t",
       "SELECT IFNULL(A, 0), ORA_SUBSTR(B, 1, 2), ORA_ROUND(C / 2.0) FROM T"},
      {"select to_char(d, 'dd/mm/yyyy hh24:mi') from t", "SELECT TO_CHAR(D, 'dd/mm/yyyy hh24:mi') FROM T"},
      {"select a from t minus select a from u", "SELECT A FROM T EXCEPT SELECT A FROM U"},
      {"select x.user, t.sysdate, round from t", "SELECT X.USER, T.SYSDATE, ROUND FROM T"},
      // unquoted names are upper-case, quoted ones keep their case (Oracle's column names)
      {"select sysdate \"Data\", 1 campo_ordem from dual", "SELECT ORA_SYSDATE() \"Data\", 1 CAMPO_ORDEM "},
      // DELETE without FROM
      {"delete NORVA.CLAUSULA_IN where CHAVE = :k", "DELETE FROM NORVA__CLAUSULA_IN AS CLAUSULA_IN WHERE CHAVE = ?1"},
      {"delete from t where a = 1", "DELETE FROM T WHERE A = 1"},
      // parameters: one number per name, whatever its case
      {"insert into NORVA.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO) VALUES ( :CHAVE , :HABILITACAO, :QTDE )",
       "INSERT INTO NORVA__CLAUSULA_IN ( CHAVE , CARACTER, NUMERO) VALUES ( ?1 , ?2, ?3 )"},
      {"where a = :Data_Abate and b = :x and c = :DATA_ABATE", "WHERE A = ?1 AND B = ?2 AND C = ?1"},
      // PL/SQL blocks and roles
      {"BEGIN NORVA.SET_NLS_PARAMETERS; END;", "SELECT NORVA__SET_NLS_PARAMETERS()"},
      {"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;", "SELECT NORVA__PKG_NORVA__SET_EMPRESA(?1)"},
      {"begin NORVA.SET_NLS_PARAMETERS; NORVA.PKG_NORVA.SET_EMPRESA(2); end;",
       "SELECT NORVA__SET_NLS_PARAMETERS(), NORVA__PKG_NORVA__SET_EMPRESA(2)"},
      {"BEGIN NULL; END;", "SELECT NULL"},
      {"BEGIN TRANSACTION", "BEGIN TRANSACTION"},
      {"SET ROLE NORVA_USER IDENTIFIED BY ABC123XYZ", "SELECT ORA_SET_ROLE('NORVA_USER', 'ABC123XYZ')"},
      {"SET ROLE NORVA_USER IDENTIFIED BY 9ABC;", "SELECT ORA_SET_ROLE('NORVA_USER', '9ABC')"},
      {"set role r identified by \"pa'ss\"", "SELECT ORA_SET_ROLE('R', 'pa''ss')"},
      {"SET ROLE NONE", "SELECT ORA_SET_ROLE('NONE', NULL)"},
      {"CREATE ROLE norva_user IDENTIFIED BY \"S3\"", "SELECT ORA_CREATE_ROLE('NORVA_USER', 'S3')"},
      // literals and comments pass untouched
      {"SELECT 'NORVA_PEC.LOTE_ABATE sysdate :p from dual' /* from dual nvl( :q */ -- user :r\n FROM T",
       "SELECT 'NORVA_PEC.LOTE_ABATE sysdate :p from dual' /* from dual nvl( :q */ -- user :r\n FROM T"},
      {"SELECT \"NORVA_PEC\".x, 'delete t' FROM OTHER.TABLE_X",
       "SELECT \"NORVA_PEC\".X, 'delete t' FROM OTHER.TABLE_X"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(translate(QString::fromUtf8(c.oracle)), QString::fromUtf8(c.sqlite)) << c.oracle;
}

// Turning the dot of NORVA_PEC.LOTE_ABATE into two underscores makes the text one character
// longer, so everything after it shifts: the name at offset 43 in the source stands at 44 in the
// translation, and sourceOffset(44) must give 43.
TEST(SqliteDialect, MapsEngineOffsetsBackToTheOriginalText) {
  const QString sql = QStringLiteral("select * from NORVA_PEC.LOTE_ABATE l where bogus(");
  const auto t = dialect().translate(sql, {});
  // The search is for upper-case BOGUS because translation upper-cases unquoted names.
  const int engineOffset = static_cast<int>(t.text.indexOf(QStringLiteral("BOGUS")));
  EXPECT_EQ(t.sourceOffset(engineOffset), sql.indexOf(QStringLiteral("bogus")));
}

TEST(Dialect, MasksThePasswordOfRoleStatements) {
  EXPECT_EQ(Dialect::maskSecrets(u"SET ROLE NORVA_USER IDENTIFIED BY SECRET99"),
            QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ***"));
  // The quotes are replaced along with the password, blank included, while the closing semicolon
  // stays.
  EXPECT_EQ(Dialect::maskSecrets(u"set role r identified by \"x y\";"),
            QStringLiteral("set role r identified by ***;"));
  EXPECT_EQ(Dialect::maskSecrets(u"select 'IDENTIFIED BY x' from t"),
            QStringLiteral("select 'IDENTIFIED BY x' from t"));
  // The password runs to the end of the statement, as the role statement reads it.
  EXPECT_EQ(Dialect::maskSecrets(u"SET ROLE r IDENTIFIED BY ;secret"), QStringLiteral("SET ROLE r IDENTIFIED BY ***"));
  // The mask covers everything after BY up to the closing semicolon, so the second password, p0,
  // disappears with the first; the semicolon and line break are kept.
  EXPECT_EQ(Dialect::maskSecrets(u"alter user u identified by p1 replace p0;\n"),
            QStringLiteral("alter user u identified by ***;\n"));
  // A comment after BY is not taken for a password, so the text comes back unchanged.
  EXPECT_EQ(Dialect::maskSecrets(u"CREATE USER u IDENTIFIED BY -- nothing"),
            QStringLiteral("CREATE USER u IDENTIFIED BY -- nothing"));
}

// An engine's message loses each secret of the statement where it stands as
// a word; the words that merely contain a short one stay.
TEST(Dialect, MasksSecretsInEngineMessages) {
  const std::vector<QString> secrets{QStringLiteral("'s3cr"), QStringLiteral("x")};
  EXPECT_EQ(Dialect::maskMessage(QStringLiteral("unrecognized token: \"'s3cr\""), secrets),
            QStringLiteral("unrecognized token: \"***\""));
  // The x inside "exists" stays, since letters surround it; the quoted x and the last one stand as
  // words and are masked.
  EXPECT_EQ(Dialect::maskMessage(QStringLiteral("role 'x' already exists near x"), secrets),
            QStringLiteral("role '***' already exists near ***"));
}

}  // namespace
