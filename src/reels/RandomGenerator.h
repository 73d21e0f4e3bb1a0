// The reel generator: five fixed reel pools and the draw of one reel grid (three codes per
// reel, drawn without replacement, each draw starting again from the full pools).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Object.h"
#include "engine/Random.h"
#include "reels/Grid.h"

namespace slots {

class RandomGenerator : public engine::Component {
 public:
  // The reel pools, ascending. They never change; no pool holds the long-icon code 0.
  static constexpr std::array<std::int32_t, 46> pool_1{
      2,  2,  3,  3,  3,  5,  5,  5,  7,  7,  7,  7,  7,  7,  11, 11, 11, 11, 11, 11, 11, 13, 13,
      13, 13, 13, 13, 17, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23, 23};
  static constexpr std::array<std::int32_t, 48> pool_2{
      1,  1,  1,  2,  2,  2,  3,  3,  3,  5,  5,  5,  5,  7,  7,  7,  7,  11, 11, 11, 11, 11, 13, 13,
      13, 13, 13, 17, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23, 23, 23};
  static constexpr std::array<std::int32_t, 41> pool_3{1,  1,  1,  1,  2,  2,  2,  3,  3,  3,  5,  5,  5,  5,
                                                       7,  7,  7,  11, 11, 11, 11, 13, 13, 13, 13, 13, 17, 17,
                                                       17, 17, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23};
  static constexpr std::array<std::int32_t, 46> pool_4{
      1,  1,  1,  1,  2,  2,  2,  3,  3,  3,  5,  5,  5,  5,  7,  7,  7,  7,  11, 11, 11, 11, 11,
      13, 13, 13, 13, 13, 13, 13, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23};
  static constexpr std::array<std::int32_t, 50> pool_5{
      2,  2,  2,  3,  3,  3,  5,  5,  5,  5,  7,  7,  7,  7,  7,  7,  11, 11, 11, 11, 11, 11, 13, 13, 13,
      13, 13, 13, 13, 17, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23, 23, 23};

  // The uniform source the draw uses; the simulator gives each thread its own.
  engine::RandomSource* source = &engine::Random::Global();

  // A new reel grid. Returns a queued grid first, if any; otherwise the fast draw, which gives
  // exactly the grid of LiteralRNG for the same random numbers.
  [[nodiscard]] Grid RNG();
  // The draw as the game describes it: working lists copied from the pools, one index per cell,
  // removal of the first equal code, and the long-icon branch when the hub asks for it.
  [[nodiscard]] Grid LiteralRNG();
  // Makes the next RNG() return this grid (queued grids are returned first in, first out).
  void QueueGrid(const Grid& grid);

 private:
  std::vector<std::int32_t> poolList_1, poolList_2, poolList_3, poolList_4, poolList_5;
  std::vector<Grid> queued_;  // kept capacity: queuing allocates nothing once warmed up
  std::size_t queuedHead_ = 0;
};

}  // namespace slots
