#pragma once
// One entry of a field-to-JSON mapping table: which result-set column feeds
// which key of a traceability JSON record, and as what kind of JSON value.

#include <QString>

namespace r01::mapping {

/// The kind of a JSON value. The numeric values are fixed (0 to 6).
enum class TJSONTipoCampo {
  tpString,    ///< text
  tpNumeric,   ///< number with decimals
  tpInteger,   ///< whole number
  tpBoolean,   ///< true or false
  tpDate,      ///< calendar date
  tpDateTime,  ///< date and time of day
  tpMoney,     ///< money amount
};

/// Ties a result-set column to a JSON key and value kind. A plain value
/// holder: the setters only store what they are given.
class TDeDadosParaJSON {
 public:
  /// Stores the column name, the JSON key and the value kind.
  TDeDadosParaJSON(const QString& nomeColunaDataSet, const QString& nomeColunaAPI, TJSONTipoCampo tipoDoCampoJSON);

  /// The column name in the result set; a single blank when the JSON key has
  /// no column to feed it.
  const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  /// Replaces the column name.
  void SetNomeColunaDataSet(const QString& value);

  /// The key in the JSON record.
  const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
  /// Replaces the JSON key.
  void SetNomeColunaAPI(const QString& value);

  /// The kind of the JSON value.
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }
  /// Replaces the kind of the JSON value.
  void SetTipoDoCampoJSON(TJSONTipoCampo value);

 private:
  QString FNomeColunaDataSet;
  QString FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

}  // namespace r01::mapping
