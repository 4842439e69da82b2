/*
 * Hashes a text's bytes and probes linearly from the slot the hash selects until it meets an equal
 * text or a free slot. A miss decodes the text and stores it there, unless the column has proved
 * not worth sharing; from then on each call just decodes.
 */
#include "platform/data/TextInterner_p.h"

#include <cstring>

namespace r01::data {

TextInterner::TextInterner() = default;

QString TextInterner::Intern(const char* p, int n) {
  if (!enabled_ || n > kMaxLength) return QString::fromUtf8(p, n);
  if (slots_.empty()) slots_.resize(kTableSize);
  // FNV-1a over the bytes.
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  ++lookups_;
  size_t i = static_cast<size_t>(h) & (kTableSize - 1);
  while (slots_[i].used) {
    const Slot& s = slots_[i];
    // Different texts can share a hash, so the bytes decide.
    if (s.hash == h && s.length == static_cast<std::uint32_t>(n) &&
        std::memcmp(arena_.data() + s.offset, p, static_cast<size_t>(n)) == 0) {
      ++hits_;
      return s.text;
    }
    i = (i + 1) & (kTableSize - 1);
  }
  QString text = QString::fromUtf8(p, n);
  // At 1,024 lookups, 255 hits stop interning and 256 do not. The entry limit keeps half the slots
  // free, so probing always ends.
  if (entries_ >= kMaxEntries || (lookups_ >= 1024 && hits_ * 4 < lookups_)) {
    enabled_ = false;  // not worth it for this column
    slots_.clear();
    slots_.shrink_to_fit();
    arena_.clear();
    arena_.shrink_to_fit();
    return text;
  }
  Slot& s = slots_[i];
  s.used = true;
  s.hash = h;
  s.offset = static_cast<std::uint32_t>(arena_.size());
  s.length = static_cast<std::uint32_t>(n);
  s.text = text;
  arena_.append(p, static_cast<size_t>(n));
  ++entries_;
  return text;
}

}  // namespace r01::data
