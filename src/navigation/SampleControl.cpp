/*
 * Fires the animator's "Show" trigger on start, or does nothing when no animator is assigned.
 */
#include "navigation/SampleControl.h"

#include "engine/Debug.h"

namespace slots {

void SampleControl::Start() {
  if (!gameOverMenuAnimator) return;
  gameOverMenuAnimator->SetTrigger("Show");
  engine::Debug::Log("Game Over Menu Show");
}

}  // namespace slots
