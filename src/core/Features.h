// The features an evaluation runs besides the lines: the long icon's progress and reward,
// count mode, the star count and the collection of the three symbol groups.
#pragma once

#include <cstdint>

#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Machine.h"

namespace slots::core {

// Long icon: one step of Progress for every reel fully covered (all three cells 0).
void CheckLongIcon(const Grid& grid, FeatureState& state) noexcept;
// At 6 or more: the reward (LongIconReward_ x 6), Progress back to 0 and Rewarded set;
// otherwise 0 and Rewarded cleared.
[[nodiscard]] std::int32_t CheckProgress(FeatureState& state) noexcept;

// Count mode: IconCount_ gets the covered reels and the cells of codes 2, 3, 5, 7, 11.
void IconCount(const Grid& grid, FeatureState& state) noexcept;
// The count multiplier: covered reels always pay, a code counted twice or more pays per cell.
[[nodiscard]] std::int32_t GetCount(const Grid& grid, const Machine& machine, FeatureState& state) noexcept;

// Star: three per cell of code 23.
[[nodiscard]] std::int32_t CountStar(const Grid& grid) noexcept;
// The star pay of the grid's star count (3 to 9), counted in StarCount_.
[[nodiscard]] std::int32_t GetStar(const Grid& grid, const Machine& machine, FeatureState& state) noexcept;

// Collection: the sum a symbol group (0, 1, 2) has collected towards its award; 0 otherwise.
[[nodiscard]] std::int32_t CollectionSum(const FeatureState& state, std::int32_t groupCode) noexcept;
// Records the group's sum in _countGroup and returns it.
std::int32_t GetCollection(FeatureState& state, std::int32_t groupCode) noexcept;
// Clears the counts of the group starting at pay index 0, 3 or 6 (and count2 with 6).
void CountReset(FeatureState& state, std::int32_t groupNum) noexcept;
// Pays every group that reached its threshold, carrying the excess: the chips of this spin's
// collection award (also left in _countCollection), 0 when none.
std::int32_t PayoutCollection(const Machine& machine, FeatureState& state) noexcept;

}  // namespace slots::core
