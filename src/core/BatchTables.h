// The plain tables and results the block evaluation's kernels share (plain arrays, so that no
// inline library function is compiled with a wider instruction set than the processor's; the
// lines of core/Lines.h are read only while compiling).
#pragma once

#include <cstdint>

#include "core/Lines.h"

namespace slots::core::detail {

inline constexpr int kBatchSpins = 64;

// Everything is indexed by symbol number (0 the wild, 1..9 the paying codes, 10 the long-icon
// code), 16 entries so that one vector permute looks it up.
struct BatchTables {
  alignas(64) std::int32_t firstMask[16];  // class bits of a reel-1 cell
  alignas(64) std::int32_t cellMask[16];   // class bits of a cell of reels 2..5
  // Line pays by level 2..5: a line of the reel-1 symbol alone (and wilds), and the extra of a
  // mixed line over that. Two cells pay 1 a line of 23 alone, which the kernels take as the
  // lines twoCells keeps.
  alignas(64) std::int32_t purePay[4][16];
  alignas(64) std::int32_t mixedPay[4][16];
  alignas(64) std::int32_t pureLessMixed[4][16];  // purePay - mixedPay
  // What the line words' mixed class counts are shifted by after 16: 8 for a symbol whose
  // class is in bits 24..31, 0 for the others.
  alignas(64) std::int32_t mixedShift[16];
  alignas(64) std::int32_t twoCells[16];  // the line-word bits two cells count: 23 alone
  alignas(64) std::int32_t rankOf[16];    // jackpot rank of a five-cell line: 3 Collosal .. 1 Mega
  alignas(64) std::int32_t groupOf[16];   // symbol group 0..2 of the collection, 3 for none
  alignas(64) float bonus[16];            // by jackpot rank + 1: the bonus multiplier
  alignas(64) float starPay[16];          // by the number of code-23 cells
  // Count mode: per cell of symbol s, bit 4s of a nibble counter (the long-icon code in its own
  // nibble, 10); the pay of each entry (covered reels, then codes 2, 3, 5, 7, 11).
  alignas(64) std::int32_t countBit[16];
  std::int32_t countPay[6] = {};
  // For the units that sum the line words of two spins in one lane, a 16-bit half each: words
  // of bit s - 1 for symbol s = 1..9, bit 9 for the mixed combination of 2, 3, 5 and bit 12 for
  // that of 17, 19, 23 (as firstMask and cellMask otherwise), 32 entries for a 16-bit permute.
  // A group's count is at most 9 (the lines of a reel-1 row), so its pure lines (below bit 9,
  // or 12 for 17, 19, 23) never carry into its mixed ones, nor those out of the half.
  alignas(64) std::uint16_t firstWord[32];
  alignas(64) std::uint16_t cellWord[32];
  // Per half (the low one, then the high one), the bit offsets within a lane of a line word's
  // counts, one per byte (a unit adds the lane's place in its 64 bits): the pure lines to byte
  // 0, the mixed ones of the symbol's class to byte 2 (from bit 12 for a symbol of no class,
  // whose bits there are 0) and those of 17, 19, 23 to byte 3, as an item keeps them.
  alignas(64) std::int32_t countPicks[2][16];
  alignas(64) std::int32_t itemBits[16];  // the bits of countPicks' bytes that are an item's counts
  // Levels 3..5: a line's pure pay (purePay, or pureLessMixed with the mixed combinations) in
  // the low 16 bits, its mixed one in the high 16 (valid where shortPays).
  alignas(64) std::int32_t linePays[3][16];
  // Per symbol, its entries of the eighteen int tables from firstMask to groupOf, in their
  // order, and two zeros: a unit that looks up lane by lane reads a reel-1 cell's four tables
  // at a time.
  alignas(64) std::int32_t records[16][20];
  bool countMode = false;
  bool mixed = false;      // the tables have the two mixed combinations
  bool smallPays = false;  // every line pay (purePay, mixedPay, pureLessMixed) lies within +-2^16
  bool shortPays = false;  // every line pay lies within the 16-bit signed range
  bool star = false;
  bool collection = false;
  std::int32_t starSymbol = 9;
  std::int32_t scatterSymbol = -1;  // -1: the machine has no scatter (or no such symbol)
};

// One result per spin of a block.
struct BatchOut {
  alignas(64) std::int32_t payout[kBatchSpins];   // chips of the lines and features, collection aside
  alignas(64) float multiplier[kBatchSpins];      // the spin's running multiplier at the end
  alignas(64) std::int32_t jackpot[kBatchSpins];  // -1 none, 0 Mini, 1 Mega, 2 Monster, 3 Collosal
  alignas(64) std::int32_t hits[kBatchSpins];     // the level the cascade ended at
  alignas(64) std::int32_t scatters[kBatchSpins];
  alignas(64) std::int32_t counted[3][kBatchSpins];  // hits counted per collection group
  // Per reel-1 row, its line item at the level the cascade ended at (of no lines for a spin
  // whose multiplier did not end above 0): bits 0..7 the lines of the row's symbol alone (wilds
  // included), bits 8..13 the key (level - 2) << 4 | symbol, bits 16..23 and 24..31 the lines of
  // the two mixed classes, the pure ones among them (the symbol belongs to one class at most).
  // Two cells count only the lines of 23 alone.
  alignas(64) std::int32_t items[3][kBatchSpins];
  alignas(64) std::int32_t stars[kBatchSpins];  // code-23 cells (star machines only)
  // The same items of the spins whose multiplier ended above 0, only those that count lines,
  // one after another in no particular order and followed by zeros (sixteen at least):
  // lineCount of them, or -1 where the unit does not pack them. The items of two cells are not
  // among them: lineTwoCells sums their lines (all of 23 alone).
  alignas(64) std::uint32_t lineItems[3 * kBatchSpins + 16];
  int lineCount;
  std::int64_t lineTwoCells;
  // Count mode: each entry's multiplier (0 for one that paid nothing, and on a spin that paid
  // nothing).
  alignas(64) std::int32_t countPay[6][kBatchSpins];
};

#if defined(__x86_64__)
void EvaluateBlockAvx2(const BatchTables& t, const std::uint8_t (*sym)[kBatchSpins], int count, float bets,
                       BatchOut& out) noexcept;
void EvaluateBlockAvx512(const BatchTables& t, const std::uint8_t (*sym)[kBatchSpins], int count, float bets,
                         BatchOut& out) noexcept;
#endif

}  // namespace slots::core::detail
