// The parts of an evaluation, shared by the fast and literal ways (internal to the core).
#pragma once

#include <array>
#include <cstdint>

#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Machine.h"

namespace slots::core::detail {

// The literal line checks at one level (2..5), as the game describes them.
void CheckHits_25(const Grid& grid, const Machine& machine, FeatureState& state, std::int32_t hits) noexcept;
void CheckHits_9(const Grid& grid, const Machine& machine, FeatureState& state, std::int32_t hits) noexcept;

// The fast cascades over all levels; false (nothing changed) for a grid holding a code that is
// no symbol, which then goes the literal way.
[[nodiscard]] bool FastLines25(const Grid& grid, const Machine& machine, FeatureState& state) noexcept;
[[nodiscard]] bool FastLines9(const Grid& grid, const Machine& machine, FeatureState& state) noexcept;

// Class rows of a reel-1 code for the fast 25-line check, with or without the mixed classes.
[[nodiscard]] const std::array<std::uint64_t, 32>* FirstReelRows(bool mixed) noexcept;

// The jackpot bonus added to the multiplier of a five-cell win.
[[nodiscard]] float JackpotBonus(const Machine& machine, Jackpot jackpot) noexcept;

}  // namespace slots::core::detail
