#include "SqliteDialect.h"

#include "SqlTokenizer.h"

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

QString translate(const QString& sql) {
  return dialect().translate(sql, SqlTokenizer::parameterNames(sql)).text;
}

struct Case {
  const char* oracle;
  const char* sqlite;
};

TEST(SqliteDialect, TranslatesEachConstruct) {
  const Case cases[] = {
      // schema-qualified tables, with an alias added where the text has none
      {"select * from NORVA_PEC.LOTE_ABATE l where l.DATA = :data", "select * from NORVA_PEC__LOTE_ABATE l where l.DATA = ?1"},
      {"select CEP.CEP from norva_fin.cep join x on 1=1", "select CEP.CEP from NORVA_FIN__CEP AS CEP join x on 1=1"},
      {"select * from NORVA_FIN.CEP, NORVA_FIN.CIDADE where 1=1",
       "select * from NORVA_FIN__CEP AS CEP, NORVA_FIN__CIDADE AS CIDADE where 1=1"},
      {"select * from (select 1 from NORVA_FIN.CEP)", "select * from (select 1 from NORVA_FIN__CEP AS CEP)"},
      {"select NORVA_FIN.CEP.CEP from NORVA_FIN.CEP", "select CEP.CEP from NORVA_FIN__CEP AS CEP"},
      // routines, with parentheses added when called without them
      {"select NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(l.ID) from t l", "select NORVA_PEC__PKG_LOTE_ABATE__CURRAIS(l.ID) from t l"},
      {"where c = NORVA.PKG_NORVA.GET_EMPRESA and d = 1", "where c = NORVA__PKG_NORVA__GET_EMPRESA() and d = 1"},
      // Oracle built-ins
      {"select sysdate from dual", "select ORA_SYSDATE() "},
      {"SELECT TRIM(USER) FROM DUAL", "SELECT ORA_TRIM(ORA_USER()) "},
      {"select nvl(a, 0), substr(b, 1, 2), round(c / 2.0) from t",
       "select IFNULL(a, 0), ORA_SUBSTR(b, 1, 2), ORA_ROUND(c / 2.0) from t"},
      {"select to_char(d, 'dd/mm/yyyy hh24:mi') from t", "select to_char(d, 'dd/mm/yyyy hh24:mi') from t"},
      {"select a from t minus select a from u", "select a from t EXCEPT select a from u"},
      {"select x.user, t.sysdate, round from t", "select x.user, t.sysdate, round from t"},
      // DELETE without FROM
      {"delete NORVA.CLAUSULA_IN where CHAVE = :k", "DELETE FROM NORVA__CLAUSULA_IN AS CLAUSULA_IN where CHAVE = ?1"},
      {"delete from t where a = 1", "delete from t where a = 1"},
      // parameters: one number per name, whatever its case
      {"insert into NORVA.CLAUSULA_IN ( CHAVE , CARACTER, NUMERO) VALUES ( :CHAVE , :HABILITACAO, :QTDE )",
       "insert into NORVA__CLAUSULA_IN ( CHAVE , CARACTER, NUMERO) VALUES ( ?1 , ?2, ?3 )"},
      {"where a = :Data_Abate and b = :x and c = :DATA_ABATE", "where a = ?1 and b = ?2 and c = ?1"},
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
      // literals and comments pass untouched
      {"select 'NORVA_PEC.LOTE_ABATE sysdate :p from dual' /* from dual nvl( :q */ -- user :r\n from t",
       "select 'NORVA_PEC.LOTE_ABATE sysdate :p from dual' /* from dual nvl( :q */ -- user :r\n from t"},
      {"select \"NORVA_PEC\".x, 'delete t' from OTHER.TABLE_X", "select \"NORVA_PEC\".x, 'delete t' from OTHER.TABLE_X"},
  };
  for (const auto& c : cases) EXPECT_EQ(translate(QString::fromUtf8(c.oracle)), QString::fromUtf8(c.sqlite)) << c.oracle;
}

TEST(SqliteDialect, MapsEngineOffsetsBackToTheOriginalText) {
  const QString sql = QStringLiteral("select * from NORVA_PEC.LOTE_ABATE l where bogus(");
  const auto t = dialect().translate(sql, {});
  const int engineOffset = static_cast<int>(t.text.indexOf(QStringLiteral("bogus")));
  EXPECT_EQ(t.sourceOffset(engineOffset), sql.indexOf(QStringLiteral("bogus")));
}

TEST(Dialect, MasksThePasswordOfRoleStatements) {
  EXPECT_EQ(Dialect::maskSecrets(u"SET ROLE NORVA_USER IDENTIFIED BY SECRET99"),
            QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ***"));
  EXPECT_EQ(Dialect::maskSecrets(u"set role r identified by \"x y\";"), QStringLiteral("set role r identified by ***;"));
  EXPECT_EQ(Dialect::maskSecrets(u"select 'IDENTIFIED BY x' from t"), QStringLiteral("select 'IDENTIFIED BY x' from t"));
}

}  // namespace
