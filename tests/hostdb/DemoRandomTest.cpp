/*
 * Pins the demo generator's exact stream for one seed and the contract of the draws built on it.
 * Bounded integers include both ends, a zero weight is not picked, and weighted, chance and pick
 * each advance the state by one step, so a change there would shift later values.
 */
#include "hostdb/DemoRandom_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

using r01::hostdb::DemoRandom;

namespace {

// splitmix64's published outputs for seed 1234567: the stream every demo day
// is drawn from, whatever the platform.
TEST(DemoRandom, IsSplitMix64) {
  DemoRandom random(1234567);
  for (std::uint64_t expected : {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
                                 4593380528125082431ull, 16408922859458223821ull})
    EXPECT_EQ(random.next(), expected);
}

TEST(DemoRandom, DrawsStayInRangeAndReachBothEnds) {
  struct Case {
    int lo, hi;
  };
  for (const Case c : {Case{8, 60}, Case{-25, 25}, Case{5, 5}, Case{INT_MIN, INT_MAX}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    DemoRandom random(7);
    // Starts inverted, so the first draw sets both extremes.
    int low = c.hi, high = c.lo;
    for (int i = 0; i < 5000; ++i) {
      const int v = random.between(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      low = std::min(low, v);
      high = std::max(high, v);
    }
    // 8..60 has 53 values, few enough for 5000 draws to hit both ends; the full int range is not.
    // Its width overflows int, hence long long.
    if (static_cast<long long>(c.hi) - c.lo < 100) {
      EXPECT_EQ(low, c.lo);
      EXPECT_EQ(high, c.hi);
    }
  }
}

TEST(DemoRandom, WeightedNeverPicksAZeroWeightAndEveryDrawTakesOneStep) {
  DemoRandom random(3), mirror(3);
  std::vector<int> seen(4);
  for (int i = 0; i < 2000; ++i) {
    ++seen[static_cast<std::size_t>(random.weighted({0, 3, 0, 1}))];
    mirror.next();
  }
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[2], 0);
  EXPECT_GT(seen[1], seen[3]);
  EXPECT_GT(seen[3], 0);
  // Equal only if both generators have taken 2000 steps.
  EXPECT_EQ(random.next(), mirror.next()) << "a weighted draw must consume exactly one step";
  random.chance(0.5);
  random.pick(std::vector<int>{1, 2, 3});
  mirror.next();
  mirror.next();
  EXPECT_EQ(random.next(), mirror.next());
}

}  // namespace
