// Free-spin and win-class rules of a round: how many
// scatter cells a grid shows, how many free spins they award, and the class of a win.
#pragma once

#include <cstdint>

#include "core/Grid.h"

namespace slots {

// Product of three symbol codes with 32-bit wrap-around (codes are small; a forced grid with
// odd codes must still not overflow into undefined behaviour).
[[nodiscard]] constexpr std::int32_t CodeProduct(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
  const std::uint32_t p =
      static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b) * static_cast<std::uint32_t>(c);
  return static_cast<std::int32_t>(p);
}

// Scatter cells on one reel holding the codes a, b, c, whose product (CodeProduct) is d. Codes
// are 1 and primes, so a product not divisible by the scatter code rules the reel out at once;
// with scatter code 0 only a product of 0 (a cell holding 0) can hold one.
[[nodiscard]] constexpr std::int32_t ReelScattersOfProduct(std::int32_t d, std::int32_t a, std::int32_t b,
                                                           std::int32_t c, std::int32_t icon) noexcept {
  if (icon != 0) {
    // 64-bit remainder: INT32_MIN % -1 would overflow.
    if (d != 0 && static_cast<std::int64_t>(d) % static_cast<std::int64_t>(icon) != 0) return 0;
  } else if (d != 0) {
    return 0;
  }
  return static_cast<std::int32_t>(a == icon) + static_cast<std::int32_t>(b == icon) +
         static_cast<std::int32_t>(c == icon);
}

// Scatter cells on one reel holding the codes a, b, c.
[[nodiscard]] constexpr std::int32_t ReelScatters(std::int32_t a, std::int32_t b, std::int32_t c,
                                                  std::int32_t icon) noexcept {
  return ReelScattersOfProduct(CodeProduct(a, b, c), a, b, c, icon);
}

// Scatter cells over the five reels of a grid (cells 1..15).
[[nodiscard]] constexpr std::int32_t CountScatters(const Grid& grid, std::int32_t scatterIndex) noexcept {
  std::int32_t n = 0;
  for (std::size_t a = 1; a < grid.size(); a += 3) {
    n += ReelScatters(grid[a], grid[a + 1], grid[a + 2], scatterIndex);
  }
  return n;
}

// Free spins won by numScatter scatter cells: star machines 15 for 3 or more; others 7, 35, 70
// for 3, 4, 5 or more; nothing below 3.
[[nodiscard]] constexpr std::int32_t FreeSpinAward(std::int32_t numScatter, bool isStar) noexcept {
  if (numScatter < 3) return 0;
  if (isStar) return 15;
  if (numScatter == 3) return 7;
  if (numScatter == 4) return 35;
  return 70;
}

// Win class of a payout by its whole multiple of the stake: -1 below 3, 0 for 3-4, 1 for 5-9,
// 2 for 10 or more. A stake of 0 or less has no multiple (the controller never spins one).
[[nodiscard]] constexpr int WinClass(std::int64_t payout, std::int32_t stake) noexcept {
  if (stake <= 0) return -1;
  // Most spins pay less than three stakes: no division for them (64-bit: 3 x stake may not fit).
  if (payout < 3 * static_cast<std::int64_t>(stake)) return -1;
  const std::int64_t mp = payout / stake;
  if (mp >= 10) return 2;
  if (mp >= 5) return 1;
  if (mp >= 3) return 0;
  return -1;
}

}  // namespace slots
