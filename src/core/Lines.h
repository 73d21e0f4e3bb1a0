// The pay lines, written once: the evaluations, the batched kernels and the screen's line
// drawing take their cells from here. A line runs through one cell of each reel, reel 1 first;
// cells are those of the reel grid (1..15, cell 3r - 2 the top of reel r).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace slots::core {

using Line = std::array<std::int32_t, 5>;

// The 25 lines; the index 0..24 is also the line the win highlight shows.
inline constexpr std::array<Line, 25> kLines25{{
    {1, 4, 7, 10, 13}, {1, 5, 9, 11, 13}, {2, 5, 8, 11, 14}, {3, 5, 7, 11, 15}, {3, 6, 9, 12, 15},
    {1, 5, 7, 11, 15}, {2, 6, 8, 10, 14}, {2, 6, 8, 12, 14}, {3, 5, 7, 11, 13}, {3, 5, 9, 11, 13},
    {1, 5, 7, 11, 13}, {1, 5, 9, 11, 15}, {2, 4, 8, 10, 14}, {2, 4, 8, 12, 14}, {3, 5, 9, 11, 15},
    {1, 4, 9, 10, 13}, {1, 4, 8, 10, 13}, {2, 5, 7, 11, 14}, {2, 5, 9, 11, 14}, {3, 6, 8, 12, 15},
    {1, 4, 7, 11, 15}, {2, 5, 8, 12, 14}, {3, 5, 8, 11, 13}, {3, 6, 9, 11, 13}, {3, 6, 7, 12, 15},
}};

// The 9 lines.
inline constexpr std::array<Line, 9> kLines9{{
    {1, 4, 7, 10, 13},
    {2, 5, 8, 11, 14},
    {3, 6, 9, 12, 15},
    {1, 5, 9, 11, 13},
    {3, 5, 7, 11, 15},
    {1, 4, 8, 12, 15},
    {3, 6, 8, 10, 13},
    {2, 4, 8, 12, 14},
    {1, 6, 8, 10, 14},
}};

namespace detail {
// Each line crosses reel r in one of its three cells, and no line is given twice.
template <std::size_t N>
constexpr bool WellFormed(const std::array<Line, N>& lines) noexcept {
  for (std::size_t l = 0; l < N; ++l) {
    for (std::size_t r = 0; r < 5; ++r) {
      const auto top = static_cast<std::int32_t>(3 * r + 1);
      if (lines[l][r] < top || lines[l][r] > top + 2) return false;
    }
    for (std::size_t k = 0; k < l; ++k)
      if (lines[k] == lines[l]) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::WellFormed(kLines25) && detail::WellFormed(kLines9));

}  // namespace slots::core
