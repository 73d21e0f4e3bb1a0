// The part of an evaluator's state that carries from one spin to the next and changes what a
// later grid pays: the collection groups' running sums and the long icon's progress. Taken
// before a draw and put back later, it lets a recorded grid be paid again exactly as it was.
#pragma once

#include <array>
#include <cstdint>

namespace slots {

class Payout;

struct FeatureState {
  bool collection = false;                  // the evaluator runs the collection feature
  std::array<std::int32_t, 3> collected{};  // each group's sum towards its award
  bool longIcon = false;                    // the evaluator runs the long icon feature
  std::int32_t progress = 0;                // covered reels counted towards the long icon reward

  friend bool operator==(const FeatureState&, const FeatureState&) = default;
};

[[nodiscard]] FeatureState CaptureFeatureState(const Payout& p) noexcept;
// Sets the evaluator so that its next spin pays as it did after CaptureFeatureState: each
// group's sum is carried over as a remainder, its symbol counts start again from zero.
void RestoreFeatureState(Payout& p, const FeatureState& s) noexcept;

}  // namespace slots
