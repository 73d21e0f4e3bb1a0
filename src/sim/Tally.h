// The per-payout sums of a block's figures, for the vector form of the tally. Plain arrays:
// the vector form is compiled for a wider instruction set than the processor may have.
#pragma once

#include <cstdint>

namespace slots::sim::detail {

struct PayoutSums {
  std::int64_t won = 0;
  std::uint64_t squares[2] = {0, 0};  // sum of squared payouts: low and high 64 bits
  std::int32_t max = 0;               // the largest payout, or the start value
  // Spins whose payout is not 0, then those at or above each threshold, then those of 1 chip
  // or more.
  std::uint64_t nonZero = 0;
  std::uint64_t atLeast[7] = {};
  std::uint64_t hits = 0;
  std::uint64_t jackpots[4] = {};  // jackpot numbers 0..3
};

#if defined(__x86_64__)
// Adds the figures of n payouts (n at most 64: the squares of a block fit the 64-bit lanes) and
// their jackpot numbers (-1 for none) to sums. thresholds hold the seven stake multiples; one
// beyond the int range is never reached.
void SumPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int64_t* thresholds, PayoutSums& sums) noexcept;
#endif

}  // namespace slots::sim::detail
