/*
 * Remembers lookup results in five hash maps until Clear empties them together. A lookup never
 * computes: it reports a miss as null or nullopt, and the caller then stores the value through the
 * matching Put. Returned pointers and references lead into the maps; they survive later
 * insertions, but not Clear.
 */
#include "hostdb/ReportLookupCache_p.h"

#include <algorithm>
#include <functional>

namespace r01::hostdb {

size_t ReportLookupCache::KeyHash::operator()(const Key& k) const noexcept {
  size_t h = std::hash<int>()(k.function) ^ (std::hash<unsigned>()(k.nulls) << 1);
  // Multiplying before each xor makes position count, so ids 5, 7 and 7, 5 normally hash apart. A
  // collision costs only time, since equality compares the whole key.
  for (Int id : k.ids) h = h * 1000003u ^ std::hash<Int>()(id);
  return h;
}

const ReportLookupCache::Text* ReportLookupCache::FindText(const Key& key) const {
  // A stored NULL result comes back as a pointer to an empty optional, distinct from the null
  // pointer of a miss.
  const auto it = texts_.find(key);
  return it == texts_.end() ? nullptr : &it->second;
}

void ReportLookupCache::PutText(const Key& key, Text text) { texts_.insert_or_assign(key, std::move(text)); }

const ReportLookupCache::Lot* ReportLookupCache::FindLot(Int id) const {
  const auto it = lots_.find(id);
  return it == lots_.end() ? nullptr : &it->second;
}

const ReportLookupCache::Lot& ReportLookupCache::PutLot(Int id, Lot lot) {
  return lots_.insert_or_assign(id, std::move(lot)).first->second;
}

std::optional<bool> ReportLookupCache::PermitDisqualified(Int id) const {
  const auto it = permits_.find(id);
  return it == permits_.end() ? std::nullopt : std::optional<bool>(it->second);
}

void ReportLookupCache::PutPermitDisqualified(Int id, bool disqualified) { permits_[id] = disqualified; }

std::optional<bool> ReportLookupCache::AnimalDisqualified(Int id) const {
  const auto it = animals_.find(id);
  return it == animals_.end() ? std::nullopt : std::optional<bool>(it->second);
}

void ReportLookupCache::PutAnimalDisqualified(Int id, bool disqualified) { animals_[id] = disqualified; }

const std::vector<ReportLookupCache::Animal>* ReportLookupCache::AnimalsOf(Int permit) const {
  const auto it = permitAnimals_.find(permit);
  return it == permitAnimals_.end() ? nullptr : &it->second;
}

const std::vector<ReportLookupCache::Animal>& ReportLookupCache::PutAnimalsOf(Int permit, std::vector<Animal> animals) {
  // Pairs sort by id first, the order Find's binary search depends on.
  std::sort(animals.begin(), animals.end());
  return permitAnimals_.insert_or_assign(permit, std::move(animals)).first->second;
}

std::optional<bool> ReportLookupCache::Find(const std::vector<Animal>& animals, Int id) {
  const auto it =
      std::lower_bound(animals.begin(), animals.end(), id, [](const Animal& a, Int key) { return a.first < key; });
  // With ids 3 and 8, a search for 5 stops at 8 and one for 9 at the end; both give nullopt.
  if (it == animals.end() || it->first != id) return std::nullopt;
  return it->second;
}

void ReportLookupCache::Clear() {
  // Cheap when empty, as it is for most statements and row changes; the
  // tables' bucket arrays go with their entries.
  if (Empty()) return;
  // clear() may keep the bucket array; the swapped-out temporary frees it.
  decltype(texts_)().swap(texts_);
  decltype(lots_)().swap(lots_);
  decltype(permits_)().swap(permits_);
  decltype(animals_)().swap(animals_);
  decltype(permitAnimals_)().swap(permitAnimals_);
}

bool ReportLookupCache::Empty() const {
  // Clear returns early on this, so a map left out here could stay filled.
  return texts_.empty() && lots_.empty() && permits_.empty() && animals_.empty() && permitAnimals_.empty();
}

}  // namespace r01::hostdb
