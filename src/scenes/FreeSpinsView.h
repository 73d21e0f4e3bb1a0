// What the player sees of free spins: the award, in large letters where the won amount shows,
// for a few seconds after the spin that won it; and while free spins are pending or one is
// rolling, a badge on the reel window's top edge with how many are left.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Backend.h"
#include "engine/Object.h"
#include "engine/UI.h"

namespace slots {
class SpinBtn;
}  // namespace slots

namespace slots::ui {

class FreeSpinsView : public engine::Component {
 public:
  const SpinBtn* spin = nullptr;
  const engine::Text* wonAmount = nullptr;  // the award waits while a won amount is shown
  engine::Color accent{255, 200, 60, 255};
  engine::Color panel{20, 20, 40, 240};
  float awardSeconds = 2.5f;

  void Start() override;
  void Update() override;
  void Render(engine::IRenderBackend& b) const override;
  [[nodiscard]] double NextFrameIn() const override {
    return awardLeft_ > 0 ? static_cast<double>(awardLeft_) : engine::kNoFrame;
  }

  // "7 FREE SPINS WON!" while the last award is shown, else empty.
  [[nodiscard]] std::string AwardText() const;
  // "FREE SPINS LEFT: 6", "LAST FREE SPIN" while the last one rolls, else empty.
  [[nodiscard]] std::string CountText() const;

 private:
  std::int32_t awardedSeen_ = 0;  // the controller's total of awarded free spins last frame
  std::int32_t award_ = 0;
  float awardLeft_ = 0;
};

}  // namespace slots::ui
