#include "Connection.h"
#include "HostCatalog.h"
#include "HostSchema.h"
#include "Query.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace r01;

namespace {

TEST(HostSchema, SplitsAtSemicolonsOutsideLiteralsAndComments) {
  const QStringList s = hostdb::HostSchema::Split(
      "create table a (x varchar2(1)); -- one; two\ninsert into a values (';');\n/* ; */\n");
  ASSERT_EQ(s.size(), 2);
  EXPECT_EQ(s[1], "-- one; two\ninsert into a values (';')");
}

TEST(HostSchema, CreatesEveryTableOnSqlite) {
  QTemporaryDir dir;
  hostdb::HostCatalog::InstallSqliteProfile();
  data::Connection conn;
  conn.SetParam("Database", dir.filePath("host.db"));
  conn.SetParam("OpenMode", "Create");
  hostdb::HostSchema::Create(conn);
  // Every table the report's statements read, by the name they use.
  for (const char* table :
       {"NORVA_PCP.LINHA_PRODUCAO", "NORVA_FIS.EMPRESA", "NORVA_PEC.ORDEM_COMPRA_GADO", "NORVA_VEN.ENTIDADE",
        "NORVA_PEC.LOTE_ABATE", "NORVA_PEC.LOTE_ABATE_CURRAL", "NORVA_PEC.ITEM_RECEBIMENTO_GADO",
        "NORVA_PEC.ESPECIE_GADO", "NORVA_PEC.RECEBIMENTO_GADO", "NORVA_PEC.GTA", "NORVA_PEC.DIA",
        "NORVA_PEC.DESTINO_ABATE", "NORVA_PEC.PROPRIEDADE_RURAL", "NORVA_FIN.CEP", "NORVA_FIN.CIDADE",
        "NORVA_PEC.MOTIVO_DESCLASSIFICACAO", "NORVA_PEC.HISTORICO_ANOMALIA_DIA", "NORVA_PEC.HISTORICO_ANOMALIA_GTA",
        "NORVA_PEC.ABATE_SANITARIO", "NORVA_PEC.MOTIVO_ABATE_SANITARIO", "NORVA_PEC.REGISTRO_ABATE",
        "NORVA_PEC.PARAMETROS", "DUAL"}) {
    data::Query q(&conn);
    q.SetSQLText(QStringLiteral("select count(*) from %1").arg(table));
    EXPECT_NO_THROW(q.Open()) << table;
  }
}

}  // namespace
