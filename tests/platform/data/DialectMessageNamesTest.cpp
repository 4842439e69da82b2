// An engine's message about a translated statement names the objects the
// translation renamed as the statement wrote them (TranslatedStatement::
// callerMessage), on both dialects, and leaves every other name alone.
// The engines' own messages for these cases: EngineErrorNamesTest.

#include "platform/data/Dialect.h"
#include "platform/data/PgDialect.h"
#include "platform/data/SqlTokenizer.h"
#include "platform/data/SqliteDialect.h"

#include <gtest/gtest.h>

using namespace r01::data;

namespace {

// Both dialects in the test below are built from this one catalog, so an entry added or removed
// here can change the expected text on either side. Tables such as NORVA_PEC.DESTINO_ABATE are not
// listed, yet the SQLite cases still expect them to be renamed.
DialectCatalog catalog() {
  DialectCatalog c;
  c.schemas = {"NORVA", "NORVA_PEC"};
  // The first two have a package between schema and routine, and the PostgreSQL cases expect them
  // as pkg__f and pkg_lote_abate__currais. The third has no package, and its server name
  // norva.set_nls_parameters must come through a message untouched.
  c.routines = {"NORVA_PEC.PKG.F", "NORVA_PEC.PKG_LOTE_ABATE.CURRAIS", "NORVA.SET_NLS_PARAMETERS"};
  // On PostgreSQL this table is expected under the joined name norva__clausula_in, with or without
  // pg_temp in front, while the unlisted DESTINO_ABATE keeps its schema-qualified name.
  c.sessionTables = {"NORVA.CLAUSULA_IN"};
  return c;
}

// No engine runs here: the messages are literals. Each statement is translated first, because the
// renames made for that one statement decide which names callerMessage may turn back.
TEST(DialectMessageNames, EngineNamesBecomeTheStatementsOwn) {
  const SqliteDialect sqlite(catalog());
  const PgDialect pg(catalog());
  struct Case {
    const char* what;
    // Held by reference, so sqlite and pg must be declared before the array and outlive it.
    const Dialect& dialect;
    const char* statement;
    const char* engineMessage;
    const char* expected;
  };
  // The cases fix where a replacement must stop. In "NORVA_PEC__PKG__F() on NORVA_PEC__PKG",
  // putting the shorter name back first would leave NORVA_PEC.PKG__F behind. A match must be a
  // whole name, so a following 2 or $, a leading X or a "main." qualifier rules it out. A name the
  // statement itself writes in the engine's form stays, as does one from a table the statement
  // never mentions, such as NORVA_PEC__DIA.
  const Case cases[] = {
      {"a table", sqlite, "select * from NORVA_PEC.DESTINO_ABATE", "no such table: NORVA_PEC__DESTINO_ABATE",
       "no such table: NORVA_PEC.DESTINO_ABATE"},
      {"as the statement spells it", sqlite, "select * from norva_pec.Destino_Abate d",
       "no such table: NORVA_PEC__DESTINO_ABATE", "no such table: norva_pec.Destino_Abate"},
      {"a routine in a package", sqlite, "select NORVA_PEC.PKG.F(1) from dual", "no such function: NORVA_PEC__PKG__F",
       "no such function: NORVA_PEC.PKG.F"},
      {"a name twice in the message, written twice in the statement", sqlite,
       "insert into NORVA_PEC.T (A, B) select A, B from NORVA_PEC.T",
       "UNIQUE constraint failed: NORVA_PEC__T.A, NORVA_PEC__T.B",
       "UNIQUE constraint failed: NORVA_PEC.T.A, NORVA_PEC.T.B"},
      {"a routine's name starting with a table's", sqlite, "select NORVA_PEC.PKG.F(1) from NORVA_PEC.PKG",
       "NORVA_PEC__PKG__F() on NORVA_PEC__PKG", "NORVA_PEC.PKG.F() on NORVA_PEC.PKG"},
      {"a column of a table the statement qualifies", sqlite, "select NORVA_PEC.T.X from NORVA_PEC.T",
       "no such column: T.X", "no such column: NORVA_PEC.T.X"},
      {"a name the statement writes itself", sqlite, "select NORVA_PEC__T from NORVA_PEC.T",
       "no such column: NORVA_PEC__T", "no such column: NORVA_PEC__T"},
      {"names that only contain a renamed one", sqlite, "select * from NORVA_PEC.T",
       "no such column: NORVA_PEC__T2, XNORVA_PEC__T, main.NORVA_PEC__T, NORVA_PEC__T$",
       "no such column: NORVA_PEC__T2, XNORVA_PEC__T, main.NORVA_PEC__T, NORVA_PEC__T$"},
      {"a name the statement does not rename", sqlite, "select NORVA_PEC.PKG.F(1) from NORVA_PEC.T",
       "NORVA_PEC.PKG.F: no such table: NORVA_PEC__DIA", "NORVA_PEC.PKG.F: no such table: NORVA_PEC__DIA"},
      {"no name at all", sqlite, "select * from NORVA_PEC.T where", "incomplete input", "incomplete input"},

      {"a routine in a package, folded", pg, "select NORVA_PEC.PKG.F(1) from dual",
       "function norva_pec.pkg__f(integer) does not exist", "function NORVA_PEC.PKG.F(integer) does not exist"},
      {"a routine by its own name alone", pg, "select NORVA_PEC.Pkg_Lote_Abate.Currais(1) from dual",
       "function pkg_lote_abate__currais is not unique", "function NORVA_PEC.Pkg_Lote_Abate.Currais is not unique"},
      {"the session's table", pg, "select CHAVE from NORVA.CLAUSULA_IN",
       "relation \"pg_temp.norva__clausula_in\" does not exist", "relation \"NORVA.CLAUSULA_IN\" does not exist"},
      {"the session's table by its own name alone, twice", pg, "insert into NORVA.CLAUSULA_IN (NADA) values (1)",
       "column \"nada\" of relation \"norva__clausula_in\" does not exist: norva__clausula_in",
       "column \"nada\" of relation \"NORVA.CLAUSULA_IN\" does not exist: NORVA.CLAUSULA_IN"},
      {"a table in another schema of that name", pg, "select CHAVE from NORVA.CLAUSULA_IN",
       "relation \"public.norva__clausula_in\" does not exist",
       "relation \"public.norva__clausula_in\" does not exist"},
      {"a host table keeps the server's name", pg, "select * from NORVA_PEC.DESTINO_ABATE",
       "relation \"norva_pec.destino_abate\" does not exist", "relation \"norva_pec.destino_abate\" does not exist"},
      {"a routine outside a package keeps it too", pg, "select NORVA.SET_NLS_PARAMETERS from dual",
       "function norva.set_nls_parameters() does not exist", "function norva.set_nls_parameters() does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString sql = QString::fromUtf8(c.statement);
    const TranslatedStatement t = c.dialect.translate(sql, SqlTokenizer::parameterNames(sql));
    // The result becomes a std::string so that it is compared with the expected literal by
    // content. A failure also prints the translated statement, which shows the engine names that
    // were in play.
    EXPECT_EQ(t.callerMessage(QString::fromUtf8(c.engineMessage)).toStdString(), c.expected) << t.text.toStdString();
  }
}

}  // namespace
