#pragma once
// A field-to-JSON mapping table: an unsorted list of (key, entry) items in
// the order they were added. The key is the entry's result-set column name;
// keys need not be unique. The table does not own its entries: whoever adds
// them frees them.

#include "mapping/DeDadosParaJSON.h"

#include <QString>

#include <utility>
#include <vector>

namespace r01::mapping {

/// An ordered, non-owning list of mapping entries under text keys.
class TMapeamento {
 public:
  /// An empty table called `nome` (the name only serves to identify it).
  explicit TMapeamento(const QString& nome);
  TMapeamento(const TMapeamento&) = delete;
  TMapeamento& operator=(const TMapeamento&) = delete;

  /// The table's name.
  const QString& Nome() const { return FNome; }

  /// Appends an item; `entrada` is not taken over and must outlive its use
  /// through this table.
  void Add(const QString& chave, TDeDadosParaJSON* entrada);

  /// The number of items.
  qsizetype Count() const { return static_cast<qsizetype>(FItens.size()); }
  /// The key of item `i` (0-based). Throws std::out_of_range outside 0..Count()-1.
  const QString& Key(qsizetype i) const;
  /// The entry of item `i` (0-based). Throws std::out_of_range outside 0..Count()-1.
  TDeDadosParaJSON* Entry(qsizetype i) const;

  /// The index of the first item whose key equals `chave`, or -1.
  qsizetype IndexOf(const QString& chave, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
  /// The entry of the first item whose key equals `chave`, or null.
  TDeDadosParaJSON* Find(const QString& chave, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

 private:
  QString FNome;
  std::vector<std::pair<QString, TDeDadosParaJSON*>> FItens;
};

}  // namespace r01::mapping
