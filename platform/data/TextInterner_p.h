#pragma once
// Shares one QString among equal texts of a result column. Report results
// repeat the same company, city, rancher or code on row after row; decoding
// each occurrence would allocate a new string every time. The interner
// keeps an open-addressing table of the texts seen (their UTF-8 bytes in
// one arena) and hands out the same implicitly shared QString for equal
// bytes.
//   - Intern: O(length) to hash and compare, no allocation on a hit.
//   - A column whose texts rarely repeat (fewer than one hit in four after
//     the first 1,024 texts) or that fills the table stops interning and
//     decodes every text as usual, so unique columns pay almost nothing.
//   - Texts longer than 64 bytes are never interned.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace r01::data {

/// Per-column text sharing for result loading.
class TextInterner {
 public:
  TextInterner();
  /// The text of the UTF-8 bytes [p, p + n), shared with an earlier equal one when possible.
  QString Intern(const char* p, int n);

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    QString text;
    bool used = false;
  };
  static constexpr int kTableSize = 8192;  // power of two
  static constexpr int kMaxEntries = kTableSize / 2;
  static constexpr int kMaxLength = 64;
  std::vector<Slot> slots_;
  std::string arena_;
  int entries_ = 0;
  int lookups_ = 0;
  int hits_ = 0;
  bool enabled_ = true;
};

}  // namespace r01::data
