// The reel generator of a machine scene: the core's draw of one reel grid from the five reel
// pools, with grids queued for tests and the literal draw the game describes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Draw.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "reels/Grid.h"

namespace slots {

class RandomGenerator : public engine::Component {
 public:
  // The reel pools, ascending. They never change; no pool holds the long-icon code 0.
  static constexpr const std::array<std::int32_t, 46>& pool_1 = core::kPool1;
  static constexpr const std::array<std::int32_t, 48>& pool_2 = core::kPool2;
  static constexpr const std::array<std::int32_t, 41>& pool_3 = core::kPool3;
  static constexpr const std::array<std::int32_t, 46>& pool_4 = core::kPool4;
  static constexpr const std::array<std::int32_t, 50>& pool_5 = core::kPool5;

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
