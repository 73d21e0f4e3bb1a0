// Where a machine's return comes from: what one spin's multiplier was made of, and the ways to
// win of a machine (each pay combination, jackpot kind and feature) with what each brought over
// a run. A spin pays one truncation of the bet times the sum of its multipliers, so the sources
// are counted in multiplier units (exact integer sums, in 2^-16 of a multiplier), turned into
// chips once, and the truncation is a line of its own: the lines add up to the chips won.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Machine.h"

namespace slots::sim {

// Chips summed over a run: a spin pays at most 2^31 - 1, so 10^13 spins need more than 64 bits.
using Chips = __int128;
using Squares = unsigned __int128;

// Where one spin's multiplier came from, beyond its jackpot (a constant bonus per kind) and its
// collection award (chips): the line wins of the level its cascade ended at, and the features.
struct SpinSources {
  std::int32_t level = 0;  // 2..5; 0 when no line was counted
  // Lines by class: symbol number 1..9 (the paying codes, wilds included), kMixedLow and
  // kMixedHigh for the two mixed combinations.
  std::array<std::uint8_t, 16> lines{};
  std::int32_t starCells = 0;           // code-23 cells of a star machine whose spin paid
  std::int32_t longIcon = 0;            // multiplier of a long-icon reward, 0 when none
  std::array<std::int32_t, 6> count{};  // count-mode multiplier by entry
};

// Line classes beyond the symbol numbers.
inline constexpr std::size_t kMixedLow = 11, kMixedHigh = 12, kNoClass = 13;
// The mixed class of a symbol number: 2, 3, 5 the low one, 17, 19, 23 the high one.
inline constexpr std::array<std::uint8_t, 16> kMixedOf{13, 11, 11, 11, 13, 13, 13, 12,
                                                       12, 12, 13, 13, 13, 13, 13, 13};

// Multiplier units per multiplier: every pay, bonus and feature value is a whole number of them.
inline constexpr int kUnitBits = 16;

// What the evaluation of a machine makes of each way to win: the multiplier of one line of each
// level and class, of each jackpot kind and star count, in units; and which features it has.
struct SourceTable {
  std::array<std::array<std::int64_t, 16>, 4> line{};  // by level - 2 and class
  std::array<std::int64_t, 4> jackpot{};               // Mini .. Collosal
  std::array<std::int64_t, 4> star{};                  // by code-23 cells
  bool freeSpins = false, star_ = false, longIcon = false, countMode = false, collection = false;
  bool operator==(const SourceTable&) const = default;
};
[[nodiscard]] SourceTable TableOf(const core::Machine& machine);

// A spin's sources, as the literal evaluation accounts for them: `before` is the state the spin
// started from, `after` what the evaluation left (its multiplier, level and feature fields).
// `reference` is the machine with its collection left out (the check must not clear counters).
[[nodiscard]] SpinSources SourcesOf(const Grid& grid, const core::Machine& reference,
                                    const core::FeatureState& before, const core::FeatureState& after,
                                    std::int32_t bets) noexcept;

// The machine built for the literal accounting of SourcesOf.
[[nodiscard]] core::Machine ReferenceOf(const core::Machine& machine) noexcept;

// Empties the counters nothing reads back (the line counts of a machine without collection, the
// mixed ones of a machine with it, the star and reward counts), so that none of the evaluator's
// 32-bit fields grows with the run.
void DrainCounters(const core::Machine& machine, core::FeatureState& state) noexcept;

}  // namespace slots::sim
