#pragma once
// The host's stored functions the report calls, for the stand-in database
// on SQLite. Each is an application-defined SQL function under the engine
// name the dialect gives the routine (NORVA_PEC.PKG_LOTE_ABATE.CURRAIS is
// NORVA_PEC__PKG_LOTE_ABATE__CURRAIS) and reads the stand-in tables of the
// connection it runs on. hostdb/README.md ("Stored functions") states what
// each one returns.

#include <functional>

struct sqlite3;

namespace r01::hostdb {

/// Registers the report's host functions on a SQLite connection.
class SqliteReportFunctions {
 public:
  /// Registers on db:
  ///   NORVA_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE(order, lot, mode)
  ///   NORVA_PEC.PKG_LOTE_ABATE.CURRAIS(lot)
  ///   NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(lot)
  ///   NORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(order)
  ///   NORVA_PEC.PKG_DIA.MOTIVO_NC_PRE_ABATE(order, lot, kind, destination)
  ///     (kind and destination are accepted and not used)
  ///   NORVA_PEC.PKG_HISTORICO_ANOMALIA_DIA.RETORNA_PROXIMA_PROCEDENCIA(permit, animal, lot)
  /// The functions prepare their statements on first use and keep them
  /// until the connection closes; what they read they keep for the rest of
  /// the statement that called them, no longer, and never past a row change
  /// on db. They take the connection's trace hook (sqlite3_trace_v2 with
  /// SQLITE_TRACE_STMT and SQLITE_TRACE_CLOSE) and its update hook to know
  /// when a statement starts, a row changes and the connection closes: a
  /// trace or update callback installed on db afterwards must not replace
  /// them, or what they keep can go stale and sqlite3_close_v2 can never
  /// finish closing db. Every call first asks roleEnabled (when given) and
  /// fails without reading anything when it returns false. The tables need
  /// not exist yet. Installing again on the same connection replaces the
  /// earlier registration. Throws r01::data::DataError when db is null or
  /// the engine refuses a registration (then none stays registered).
  static void Install(sqlite3* db, std::function<bool()> roleEnabled = {});
};

}  // namespace r01::hostdb
