/*
 * Builds the host's name catalog on the first call and returns the same constant object from then
 * on; the SQLite and PostgreSQL profiles are both filled from it.
 */
#include "hostdb/HostCatalog_p.h"

namespace r01::hostdb {

const r01::data::DialectCatalog& HostCatalog::Catalog() {
  // The lists go by position: schemas, routines, then session-private tables. Routines inside a
  // package carry its name between schema and routine.
  static const r01::data::DialectCatalog catalog{
      {QStringLiteral("NORVA"), QStringLiteral("NORVA_FIS"), QStringLiteral("NORVA_PEC"), QStringLiteral("NORVA_PCP"),
       QStringLiteral("NORVA_VEN"), QStringLiteral("NORVA_FIN")},
      {QStringLiteral("NORVA.SET_NLS_PARAMETERS"), QStringLiteral("NORVA.PERMISSAO_EMPRESA"),
       QStringLiteral("NORVA.PKG_NORVA.SET_EMPRESA"), QStringLiteral("NORVA.PKG_NORVA.GET_EMPRESA"),
       QStringLiteral("NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE"),
       QStringLiteral("NORVA_PEC.PKG_LOTE_ABATE.CURRAIS"),
       QStringLiteral("NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE"),
       QStringLiteral("NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA"),
       QStringLiteral("NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE"),
       QStringLiteral("NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA")},
      {QStringLiteral("NORVA.CLAUSULA_IN")}};
  return catalog;
}

}  // namespace r01::hostdb
