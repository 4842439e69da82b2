/*
 * Picks an index by weight from one draw: with weights 2, 0, 3, a draw of 2 gives index 2.
 */
#include "hostdb/DemoRandom_p.h"

namespace r01::hostdb {

int DemoRandom::weighted(std::span<const int> weights) {
  int total = 0;
  for (int w : weights) total += w;
  int draw = between(0, total - 1);
  int index = 0;
  for (int w : weights) {
    if (draw < w) return index;
    draw -= w;
    ++index;
  }
  return index - 1;
}

}  // namespace r01::hostdb
