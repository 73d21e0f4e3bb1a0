// The per-payout sums of a block's figures, for the vector form of the tally. Plain arrays:
// the vector form is compiled for a wider instruction set than the processor may have.
#pragma once

#include <cstdint>

namespace slots::sim::detail {

// Left uninitialised by its user: the vector form sets every field (zeroing it first cost a
// string store per block).
struct PayoutSums {
  std::int64_t won;
  std::uint64_t squares[2];  // sum of squared payouts: low and high 64 bits
  std::int32_t max;          // the largest payout, or the start value
  // Spins whose payout is not 0, then those at or above each threshold, then those of 1 chip
  // or more.
  std::uint64_t nonZero;
  std::uint64_t atLeast[7];
  std::uint64_t hits;
  std::uint64_t jackpots[4];  // jackpot numbers 0..3
};

// The line counts of a block's spins whose multiplier ended above 0, one item per reel-1 row
// that has lines at its spin's final level: bits 8..14 the key (free << 6 | (level - 2) << 4 |
// the row's symbol), bits 16..23 the lines of its mixed combination, bits 0..7 those of the
// symbol alone: masked with kItemCounts, what its key's count takes. Level 2 counts only 23
// alone, as the two-cell check does.
inline constexpr int kLineItemsMax = 3 * 64 + 16;  // and room for one vector beyond
inline constexpr std::uint32_t kItemCounts = 0x00FF00FFu;

// One row's item, 0 for a row without lines: the scalar form of the vector collection.
[[nodiscard]] inline std::uint32_t LineItem(std::int32_t level, std::uint8_t symbol, std::int32_t word,
                                            bool free) noexcept {
  const std::uint32_t w = static_cast<std::uint32_t>(word), s = symbol & 15u;
  std::uint32_t pure = (w & 0xFFFFu) >> s;
  const std::uint32_t all = ((w >> 16) & 0xFFu) + (w >> 24);
  std::uint32_t mixed = all > pure ? all - pure : 0;
  if (level <= 2) {
    mixed = 0;
    if (s != 9) pure = 0;
  }
  if ((pure | mixed) == 0) return 0;
  const std::uint32_t key = (free ? 64u : 0u) | static_cast<std::uint32_t>(level - 2) << 4 | s;
  return mixed << 16 | key << 8 | pure;
}

#if defined(__x86_64__)
// The items of n spins (n at most 64; every array holds a block's 64 entries, those beyond n
// read and left out) into items (room for kLineItemsMax); returns their count
// and sets paying to the mask of the spins whose multiplier ended above 0. Spins that ended at
// level 2 give no items: their multiplier is their count of lines of 23, added to twos (paid,
// free). free may be null.
int CollectLinesAvx512(const float* multiplier, const std::int32_t* level, const std::int32_t* const lines[3],
                       const std::uint8_t* const symbols[3], const std::uint8_t* free, int n,
                       std::uint32_t* items, std::uint64_t& paying, std::uint64_t* twos) noexcept;

// Sets sums to the figures of n payouts (n at most 64: the squares of a block fit the 64-bit
// lanes) and their jackpot numbers (-1 for none), the largest payout counting sums.max in. thresholds hold
// the seven stake multiples; one beyond the int range is never reached.
void SumPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int64_t* thresholds, PayoutSums& sums) noexcept;
#endif

}  // namespace slots::sim::detail
