/*
 * Folds a feature state into three group sums and the progress, and rebuilds a state from them.
 */
#include "core/CarriedState.h"

#include "core/Features.h"

namespace slots::core {

CarriedState Carried(const FeatureState& state, bool collection, bool longIcon) noexcept {
  CarriedState c;
  // The flags are only recorded; sums and progress are taken whatever they say.
  c.collection = collection;
  for (std::size_t g = 0; g < 3; ++g) c.collected[g] = CollectionSum(state, static_cast<std::int32_t>(g));
  c.longIcon = longIcon;
  c.progress = state.Progress;
  return c;
}

void Restore(FeatureState& state, const CarriedState& carried) noexcept {
  // The carried sums already include these counts, so any left standing would count twice.
  state.count3.fill(0);
  state.count4.fill(0);
  state.count5.fill(0);
  state.count2 = 0;
  state._countRemain = carried.collected;
  state.Progress = carried.progress;
}

}  // namespace slots::core
