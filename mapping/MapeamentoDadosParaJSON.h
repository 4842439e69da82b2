#pragma once
// The module's eight field-to-JSON mapping tables, one per kind of
// traceability record. Build() creates them when the module loads and
// Release() frees them when it unloads; in between they are read-only.
// Each item's key is its entry's result-set column name.

#include "mapping/Mapeamento.h"

#include <array>

namespace r01::mapping {

/// The lot-slaughter record (36 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoLoteAbate;
/// The producer's invoice record (3 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoNotaFiscalProdutor;
/// The carcass-grading record (23 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoClassificacaoCarcaca;
/// The carcass weighing record with its lot (5 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoPesagemCarcacaLote;
/// The carcass weighing record (4 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoPesagemCarcaca;
/// The carcass-in-lot record (4 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoCarcacaLote;
/// The supplier's lot record (8 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoLoteFornecedor;
/// The carcass-side record (4 items). Null before Build() and after Release().
extern const TMapeamento* MapeamentoLadoCarcaca;

/// The number of mapping tables.
inline constexpr std::size_t kTableCount = 8;

/// Creates the eight tables in the order they are declared above, each with
/// its entries in their fixed order. Does nothing when they already exist.
/// Should allocation fail midway, whatever was created is freed again and
/// the exception passes on.
void Build();

/// Frees every table that exists: first its entries in item order, then the
/// table itself, and clears its variable. Does nothing when nothing is built.
void Release();

/// Whether the tables exist (between Build() and Release()).
bool IsBuilt();

/// The eight tables in building order; all null when not built.
std::array<const TMapeamento*, kTableCount> Tables();

}  // namespace r01::mapping
