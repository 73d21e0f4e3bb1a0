// The win highlight of the reel icons: after the last reel stops it lights the winning pay
// lines through the parameters of the icons' animation controller, and ends the light 1.5 s later.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace slots {

class IconAnim : public engine::Component {
 public:
  // The controller of the reel icons; taken from this component's own object before the first frame.
  engine::Animator* anim = nullptr;

  void Start() override;

  // Lights every line flagged in `lines` (and clears those flags, which the evaluator relies on),
  // sets the combination-length parameters from `hits`, and starts a new 1.5 s stop routine.
  void ShowRewardIcon(std::int32_t hits, std::array<bool, 25>& lines);

  static constexpr float kHighlightSeconds = 1.5f;
  static constexpr float kBlendLit = 0.2f;

 private:
  void RewardIconFloatReset();
  void GetRewardIcon(std::int32_t lineindex, std::int32_t hits);
  engine::Routine RewardIconAnimStop();
};

}  // namespace slots
