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

// The figures of the payouts of the latest blocks, kept in the AVX-512 unit's lanes from block
// to block and added to the figures every kLaneBlocks blocks and whenever they are read: a
// block's sums across the lanes cost more than its comparisons. Count c (the paying spins, then
// those at or above each of the seven thresholds, then the four jackpot numbers) sits in byte
// c % 4 of counts[c / 4]; a block adds at most 4 to a byte of a lane. The squares in 32-bit
// halves, by whether the block's spins were all paid (their squares are also the trials').
struct LaneSums {
  alignas(64) std::uint32_t counts[3][16];
  alignas(64) std::int32_t max[16];  // 0 at first: payouts are never negative
  alignas(64) std::int64_t won[8];
  alignas(64) std::uint64_t squares[2][2][8];  // [all paid][low, high half]
  std::uint64_t spins;
  int blocks;
};
inline constexpr int kLaneBlocks = 255 / 4;

// The line items of a block (one per spin and reel-1 row, as the block evaluation leaves them)
// that count lines, with the free-spin bit added: bits 8..14 the key (free << 6 | (level - 2)
// << 4 | the row's symbol), and masked with kItemCounts what its key's counts take: the
// symbol's lines in bits 0..7, its mixed class's in bits 16..23 or 24..31.
inline constexpr int kLineItemsMax = 3 * 64 + 16;  // and room for one vector beyond
inline constexpr std::uint32_t kItemCounts = 0xFFFF00FFu;
inline constexpr std::uint32_t kItemFree = 1u << 14;

// Sets sums to the figures of n payouts (n at most 64; the arrays hold 64 entries, those beyond
// n read and left out) and their jackpot numbers (-1 for none), the largest payout counting
// sums.max in. thresholds hold the seven stake multiples; one beyond the int range is never
// reached. Payouts are never negative.
void SumPayoutsPortable(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                        const std::int64_t* thresholds, PayoutSums& sums) noexcept;

// The mask of the spins of n (at most 64; the array holds 64 entries) whose multiplier ended
// above 0, in the portable lanes.
[[nodiscard]] std::uint64_t PayingPortable(const float* multiplier, int n) noexcept;

#if defined(__x86_64__)
// The same on AVX2.
void SumPayoutsAvx2(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                    const std::int64_t* thresholds, PayoutSums& sums) noexcept;
// The same on AVX-512, added to lanes (the spins and the block count left to the caller), with
// the thresholds given as the payouts just below them (at most the int range's largest, which
// no payout exceeds); paid: every spin of the block was paid.
void AddPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int32_t* below, bool paid, LaneSums& lanes) noexcept;

// The items of n spins (n at most 64; every array holds a block's 64 entries, those beyond n
// read and left out) that count lines: their counts (masked with kItemCounts) into out and
// their keys into keys (each with room for kLineItemsMax), followed by sixteen zeros; returns
// their count and sets paying to the mask of the spins whose multiplier ended above 0. free may
// be null.
int CollectLinesAvx512(const float* multiplier, const std::int32_t* const items[3], const std::uint8_t* free,
                       int n, std::uint32_t* out, std::uint32_t* keys, std::uint64_t& paying) noexcept;

// The mask of the spins of n (at most 64; the array holds 64 entries) whose multiplier ended
// above 0, on AVX2.
[[nodiscard]] std::uint64_t PayingAvx2(const float* multiplier, int n) noexcept;

#endif

}  // namespace slots::sim::detail
