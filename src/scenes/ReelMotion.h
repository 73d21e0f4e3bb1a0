// Reduced motion for the reels. While motion is reduced (the player's setting or the platform's
// preference), a rolling reel changes its pictures at most about three times a second and is
// dimmed; a reel about to stop keeps its picture until its result, so the stop itself is never a
// fourth change. Default play is left exactly as the spin controller draws it.
//
// It works after the controller on the same frame (it must be created after it): it keeps the
// pictures the controller put on a rolling reel only when that reel may change again, and puts
// the previous ones back otherwise. The controller's random draws are the same either way.
#pragma once

#include <array>

#include "engine/Backend.h"
#include "engine/Object.h"

namespace slots {
class SpinBtn;
}

namespace slots::ui {

class ReelMotion : public engine::Component {
 public:
  SpinBtn* spin = nullptr;
  float minSeconds = 0.35f;  // between two picture changes of one reel
  float dimmedAlpha = 0.5f;  // a rolling reel's pictures over the dark reel window

  void Update() override;
  // Whether reel r (0..4) is rolling now, as the controller runs it.
  [[nodiscard]] bool Rolling(int r) const;

 private:
  std::array<engine::SpritePtr, 15> shown_{};
  std::array<double, 5> changedAt_{-1e9, -1e9, -1e9, -1e9, -1e9};
};

}  // namespace slots::ui
