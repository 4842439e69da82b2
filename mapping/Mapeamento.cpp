/*
 * Keeps the items in a vector and searches it from the front, so among equal keys the first one
 * added is found.
 */
#include "mapping/Mapeamento.h"

namespace r01::mapping {

TMapeamento::TMapeamento(const QString& nome) : FNome(nome) {}

// Neither a repeated key nor a null entry is refused, so Find can return null for a key that is
// present.
void TMapeamento::Add(const QString& chave, TDeDadosParaJSON* entrada) { FItens.emplace_back(chave, entrada); }

// A negative index turns into a huge unsigned value in the cast, so at() throws for it too.
const QString& TMapeamento::Key(qsizetype i) const { return FItens.at(static_cast<std::size_t>(i)).first; }

TDeDadosParaJSON* TMapeamento::Entry(qsizetype i) const { return FItens.at(static_cast<std::size_t>(i)).second; }

qsizetype TMapeamento::IndexOf(const QString& chave, Qt::CaseSensitivity cs) const {
  for (std::size_t i = 0; i < FItens.size(); ++i)
    if (FItens[i].first.compare(chave, cs) == 0) return static_cast<qsizetype>(i);
  return -1;
}

TDeDadosParaJSON* TMapeamento::Find(const QString& chave, Qt::CaseSensitivity cs) const {
  const qsizetype i = IndexOf(chave, cs);
  return i < 0 ? nullptr : FItens[static_cast<std::size_t>(i)].second;
}

}  // namespace r01::mapping
