// The five reel pools and the draw of one reel grid: three codes per reel, drawn without
// replacement, each draw starting again from the full pools. Both draws run on any pools, so
// they can be checked on pools the game does not ship (for example one holding the long-icon
// code 0).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/RandomSource.h"
#include "core/Grid.h"

namespace slots::core {

// The game's reel pools, ascending. They never change; no pool holds the long-icon code 0.
inline constexpr std::array<std::int32_t, 46> kPool1{
    2,  2,  3,  3,  3,  5,  5,  5,  7,  7,  7,  7,  7,  7,  11, 11, 11, 11, 11, 11, 11, 13, 13,
    13, 13, 13, 13, 17, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23, 23};
inline constexpr std::array<std::int32_t, 48> kPool2{
    1,  1,  1,  2,  2,  2,  3,  3,  3,  5,  5,  5,  5,  7,  7,  7,  7,  11, 11, 11, 11, 11, 13, 13,
    13, 13, 13, 17, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23, 23, 23};
inline constexpr std::array<std::int32_t, 41> kPool3{1,  1,  1,  1,  2,  2,  2,  3,  3,  3,  5,  5,  5,  5,
                                                     7,  7,  7,  11, 11, 11, 11, 13, 13, 13, 13, 13, 17, 17,
                                                     17, 17, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23};
inline constexpr std::array<std::int32_t, 46> kPool4{
    1,  1,  1,  1,  2,  2,  2,  3,  3,  3,  5,  5,  5,  5,  7,  7,  7,  7,  11, 11, 11, 11, 11,
    13, 13, 13, 13, 13, 13, 13, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23};
inline constexpr std::array<std::int32_t, 50> kPool5{
    2,  2,  2,  3,  3,  3,  5,  5,  5,  5,  7,  7,  7,  7,  7,  7,  11, 11, 11, 11, 11, 11, 13, 13, 13,
    13, 13, 13, 13, 17, 17, 17, 17, 17, 17, 19, 19, 19, 19, 19, 19, 19, 23, 23, 23, 23, 23, 23, 23, 23};

using Pools = std::array<std::span<const std::int32_t>, 5>;
using WorkLists = std::array<std::vector<std::int32_t>*, 5>;

// The game's pools as spans.
[[nodiscard]] Pools GamePools() noexcept;

// The literal draw: each working list is refilled from its pool, each cell takes L[i] for i
// uniform in [0, len), and the first equal code is removed. With longIcon, a drawn 0 on a
// reel's first or second cell runs the long-icon branch (a choice in {1, 2, 3}).
[[nodiscard]] Grid LiteralDraw(const Pools& pools, const WorkLists& lists, bool longIcon,
                               base::RandomSource& source);

// Sorted pools as index tables: code at index i of each (ascending) pool.
struct FastPools {
  std::array<std::array<std::int32_t, 64>, 5> codes{};
  std::array<std::int32_t, 5> size{};
};
[[nodiscard]] FastPools MakeFastPools(const Pools& pools) noexcept;

// The same grid as LiteralDraw without the long-icon branch, from the same random numbers,
// without copying lists: the pools are ascending and a removal keeps them so, so index i of
// the working list is the pool's element at i once earlier removed positions are skipped.
[[nodiscard]] Grid FastDraw(const FastPools& pools, base::RandomSource& source) noexcept;

// The game's draw: the fast draw on the game's pools. With these pools (no code 0) it gives the
// literal draw's grid for the same random numbers, long icon or not.
[[nodiscard]] Grid DrawGrid(base::RandomSource& source) noexcept;

}  // namespace slots::core
