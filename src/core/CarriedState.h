// The part of an evaluation's state that carries from one spin to the next and changes what a
// later grid pays: the collection groups' running sums and the long icon's progress. Taken
// before a draw and put back later, it lets a recorded grid be paid again exactly as it was.
#pragma once

#include <array>
#include <cstdint>

#include "core/FeatureState.h"

namespace slots::core {

struct CarriedState {
  bool collection = false;                  // the machine runs the collection feature
  std::array<std::int32_t, 3> collected{};  // each group's sum towards its award
  bool longIcon = false;                    // the machine runs the long icon feature
  std::int32_t progress = 0;                // covered reels counted towards the long icon reward

  friend bool operator==(const CarriedState&, const CarriedState&) = default;
};

// What of `state` the next spin builds on, on a machine with or without the two features.
[[nodiscard]] CarriedState Carried(const FeatureState& state, bool collection, bool longIcon) noexcept;
// Sets `state` so that its next spin pays as it did when `carried` was taken: each group's sum
// is carried over as a remainder and its symbol counts start again from zero.
void Restore(FeatureState& state, const CarriedState& carried) noexcept;

}  // namespace slots::core
