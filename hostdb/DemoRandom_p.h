#pragma once
// The demo-day generator's source of random choices: splitmix64, so a seed
// gives the same stream on every platform and library version. Every draw
// consumes exactly one 64-bit step, whatever it asks for; the generated days
// depend on that, so a draw must never take more or fewer steps. Steps are
// a few multiplications each; weighted choices are linear in their weights.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace r01::hostdb {

/// A splitmix64 stream with the draws the demo day needs.
class DemoRandom {
 public:
  /// A stream starting from seed.
  explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

  /// The next 64 random bits.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  /// A whole number in lo..hi (inclusive; lo <= hi).
  int between(int lo, int hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return lo + static_cast<int>(((next() >> 32) * span) >> 32);
  }

  /// True with probability p.
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

  /// An index into weights (not all zero), drawn in proportion to them.
  int weighted(std::span<const int> weights);
  /// The same for weights written in place.
  int weighted(std::initializer_list<int> weights) {
    return weighted(std::span<const int>(weights.begin(), weights.size()));
  }

  /// One of items (not empty), each as likely.
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace r01::hostdb
