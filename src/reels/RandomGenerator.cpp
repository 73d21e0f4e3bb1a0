/*
 * Hands out reel grids: RNG serves those stored by QueueGrid before drawing fresh ones from
 * `source`, while LiteralRNG ignores the queue.
 */
#include "reels/RandomGenerator.h"

#include "reels/SceneHub.h"

namespace slots {

Grid RandomGenerator::RNG() {
  if (queuedHead_ < queued_.size()) {
    const Grid g = queued_[queuedHead_++];
    // Served grids are skipped by index and erased together once the last is taken.
    if (queuedHead_ == queued_.size()) {
      queued_.clear();
      queuedHead_ = 0;
    }
    return g;
  }
  return core::DrawGrid(*source);
}

Grid RandomGenerator::LiteralRNG() {
  const SceneHub* hub = SceneHub::Current();
  const bool longIcon = hub != nullptr && hub->IsLongIcon;
  return core::LiteralDraw(core::GamePools(),
                           {&poolList_1, &poolList_2, &poolList_3, &poolList_4, &poolList_5}, longIcon,
                           *source);
}

void RandomGenerator::QueueGrid(const Grid& grid) { queued_.push_back(grid); }

}  // namespace slots
