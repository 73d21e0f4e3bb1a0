/*
 * Slows and dims rolling reels under reduced motion by overwriting, after the spin controller, the
 * sprites it has just set, using the last shown sprites and change times kept per reel.
 */
#include "scenes/ReelMotion.h"

#include "engine/Runtime.h"
#include "engine/UI.h"
#include "settings/Settings.h"
#include "spin/SpinBtn.h"

namespace slots::ui {

bool ReelMotion::Rolling(int r) const {
  return spin && spin->_timerON && !spin->_autoStart && spin->_reelStop[static_cast<std::size_t>(r)];
}

void ReelMotion::Update() {
  if (!spin) return;
  const bool reduced = PlayerSettings::ReducedMotion();
  const double now = engine::Time::time();
  for (int r = 0; r < 5; ++r) {
    const auto reel = static_cast<std::size_t>(r);
    const bool rolling = reduced && Rolling(r);
    // Seconds until this reel stops: reel r stops once the timer is at most (5 - r) intervals
    // plus one second.
    const float untilStop = spin->_timer - (static_cast<float>(5 - r) * spin->_reelStopInterval + 1.0f);
    // With an interval of 0.5, reel 0 stops at timer 3.5; at 3.8 only 0.3 s remain, under 0.35, so
    // its picture is held.
    const bool mayChange =
        now - changedAt_[reel] >= static_cast<double>(minSeconds) - 1e-6 && untilStop >= minSeconds;
    bool changed = false;
    for (std::size_t k = reel * 3; k < reel * 3 + 3; ++k) {
      engine::Image* img = spin->_imgs[k];
      if (!img) continue;
      if (rolling && !mayChange && img->sprite != shown_[k]) img->sprite = shown_[k];
      if (img->sprite != shown_[k]) changed = true;
      // Recorded even at rest, so a reel that starts rolling has a current picture to hold.
      shown_[k] = img->sprite;
      img->alpha = rolling ? dimmedAlpha : 1.0f;
    }
    if (changed) changedAt_[reel] = now;
  }
}

}  // namespace slots::ui
