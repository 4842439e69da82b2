#pragma once
// The search parameters a caller fills before calling the multi-selection
// lookup dialog's Open. The defaults are the values InicializarParametros
// puts back after every call.

#include "lookup/PgStyle.h"
#include "platform/data/Value.h"

#include <QString>

namespace r01::lookup {

/// Parameters of TF_PesquisaGlobal7Report::Open.
struct TParametrosPesquisa {
  /// The caller's SELECT (no final ';').
  QString Sql;
  /// Not read by the dialog (the form's own ResultField picks the column).
  r01::data::Value ResultField = r01::data::Value::integer(1);
  /// Column preselected for the search, from 1, counted in the list as shown
  /// (without the active-flag and SEL entries); read as a number.
  r01::data::Value DefaultField = r01::data::Value::integer(2);
  /// Operator preselected, from 1 ("Iniciado" ... "<>"); read as a number.
  r01::data::Value DefaultOperator = r01::data::Value::integer(3);
  /// Upper-case name of the column flagging a row active (1) or not; empty
  /// for none (Open sets "ATIVO" when the statement mentions it).
  QString nomeCampoAtivo;
  /// Not read by the dialog, which always shows the search panel.
  pgStyle Style = pgWordSearch;
  /// Multi-selection mode: the first column is SEL (1 ticked, 0 not).
  bool utilizaMultiplasSelecao = false;
};

}  // namespace r01::lookup
