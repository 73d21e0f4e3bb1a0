// The two draws behind RandomGenerator, on any pools, so both can be checked on pools that
// the game does not ship (for example one holding the long-icon code 0).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Random.h"
#include "reels/Grid.h"

namespace slots::detail {

using Pools = std::array<std::span<const std::int32_t>, 5>;
using WorkLists = std::array<std::vector<std::int32_t>*, 5>;

// The literal draw: each working list is refilled from its pool, each cell takes L[i] for i
// uniform in [0, len), and the first equal code is removed. With longIcon, a drawn 0 on a
// reel's first or second cell runs the long-icon branch (a choice in {1, 2, 3}).
[[nodiscard]] Grid LiteralDraw(const Pools& pools, const WorkLists& lists, bool longIcon,
                               engine::RandomSource& source);

// Sorted pools as index tables: code at index i of each (ascending) pool.
struct FastPools {
  std::array<std::array<std::int32_t, 64>, 5> codes{};
  std::array<std::int32_t, 5> size{};
};
[[nodiscard]] FastPools MakeFastPools(const Pools& pools) noexcept;

// The same grid as LiteralDraw without the long-icon branch, from the same random numbers,
// without copying lists: the pools are ascending and a removal keeps them so, so index i of
// the working list is the pool's element at i once earlier removed positions are skipped.
[[nodiscard]] Grid FastDraw(const FastPools& pools, engine::RandomSource& source) noexcept;

}  // namespace slots::detail
