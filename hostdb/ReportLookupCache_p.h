#pragma once
// What the report's host functions have read during one statement.
//
// Operations. The functions look a value up here before they run their own
// statements and put what those return here afterwards: whole results of
// the list and name functions by function and ids, and the pieces of the
// destination function (per lot its base destination and where its
// disqualified animals go, per permit whether it is disqualified and which
// of its animal records are). Clear drops everything.
//
// Invariant. The cache holds only what the tables held since the statement
// it serves began and since the connection last changed a row: its owner
// (SqliteReportFunctions) clears it when another statement starts on the
// connection, when a row changes, when the session lacks the application
// role at a call, and when the connection closes. Nothing here knows about
// the role; no value is handed out without the owner's role check first.
//
// Costs. Hash lookups per call, and a binary search in the permit's records
// for an animal record; memory grows with the lots, permits and animal
// records one statement touches (16 bytes a record, a few dozen bytes for
// the others) and is given back when the cache is cleared.

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace r01::hostdb {

/// Per-statement memo of the report functions' lookups.
class ReportLookupCache {
 public:
  using Int = sqlite3_int64;
  using Text = std::optional<std::string>;

  /// A function and its id arguments (NULL ones marked in nulls, bit i for
  /// argument i).
  struct Key {
    int function = 0;
    std::array<Int, 3> ids{};
    unsigned nulls = 0;
    bool operator==(const Key&) const = default;
  };

  /// A value as the engine returned it, owned.
  using Value = std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>;

  /// What the destination function needs of a lot.
  struct Lot {
    bool known = false;  // the lot is in LOTE_ABATE
    Value base{nullptr, sqlite3_value_free};
    Value disqualified{nullptr, sqlite3_value_free};
  };

  /// The text result stored under key, or null when none is.
  const Text* FindText(const Key& key) const;
  void PutText(const Key& key, Text text);

  /// The lot stored under id, or null.
  const Lot* FindLot(Int id) const;
  const Lot& PutLot(Int id, Lot lot);

  /// Whether permit id is disqualified, when known.
  std::optional<bool> PermitDisqualified(Int id) const;
  void PutPermitDisqualified(Int id, bool disqualified);

  /// An animal record's id and whether it is disqualified.
  using Animal = std::pair<Int, bool>;
  /// Every animal record of permit id, by id, or null when they have not
  /// been put.
  const std::vector<Animal>* AnimalsOf(Int permit) const;
  /// Puts every animal record of permit (in any order).
  const std::vector<Animal>& PutAnimalsOf(Int permit, std::vector<Animal> animals);
  /// Whether record id of animals (as AnimalsOf gives them) is
  /// disqualified; nullopt when it is not among them.
  static std::optional<bool> Find(const std::vector<Animal>& animals, Int id);

  /// Whether animal record id, looked up by itself, is disqualified, when known.
  std::optional<bool> AnimalDisqualified(Int id) const;
  void PutAnimalDisqualified(Int id, bool disqualified);

  /// Drops everything and gives the memory back; next to nothing when empty.
  void Clear();
  bool Empty() const;

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept;
  };
  std::unordered_map<Key, Text, KeyHash> texts_;
  std::unordered_map<Int, Lot> lots_;
  std::unordered_map<Int, bool> permits_;
  std::unordered_map<Int, bool> animals_;
  std::unordered_map<Int, std::vector<Animal>> permitAnimals_;
};

}  // namespace r01::hostdb
