/*
 * Moves the carried feature values between an evaluator and a snapshot; the two feature flags are
 * recorded but not put back.
 */
#include "payout/FeatureState.h"

#include "payout/Payout.h"

namespace slots {

FeatureState CaptureFeatureState(const Payout& p) noexcept {
  FeatureState s;
  s.collection = p._isCollection;
  for (std::size_t g = 0; g < 3; ++g) s.collected[g] = p.CollectionSum(static_cast<std::int32_t>(g));
  s.longIcon = p._isLongIcon;
  s.progress = p.Progress;
  return s;
}

void RestoreFeatureState(Payout& p, const FeatureState& s) noexcept {
  // The snapshot's sums already include these counts, so keeping them would count symbols twice.
  p.count3.fill(0);
  p.count4.fill(0);
  p.count5.fill(0);
  p.count2 = 0;
  p._countRemain = s.collected;
  p.Progress = s.progress;
}

}  // namespace slots
