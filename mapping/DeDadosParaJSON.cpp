/*
 * Holds a column name, a JSON key and a value kind exactly as given, with no check that they fit
 * together.
 */
#include "mapping/DeDadosParaJSON.h"

namespace r01::mapping {

TDeDadosParaJSON::TDeDadosParaJSON(const QString& nomeColunaDataSet, const QString& nomeColunaAPI,
                                   TJSONTipoCampo tipoDoCampoJSON)
    : FNomeColunaDataSet(nomeColunaDataSet), FNomeColunaAPI(nomeColunaAPI), FTipoDoCampoJSON(tipoDoCampoJSON) {}

// A table that already holds this entry keeps its old key, because TMapeamento::Add stored its own
// copy of the text.
void TDeDadosParaJSON::SetNomeColunaDataSet(const QString& value) { FNomeColunaDataSet = value; }

void TDeDadosParaJSON::SetNomeColunaAPI(const QString& value) { FNomeColunaAPI = value; }

void TDeDadosParaJSON::SetTipoDoCampoJSON(TJSONTipoCampo value) { FTipoDoCampoJSON = value; }

}  // namespace r01::mapping
