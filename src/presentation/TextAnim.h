// The animated text banner: switches the banner controller's "Play" on, and off again 1.5 s later.
#pragma once

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace slots {

class TextAnim : public engine::Component {
 public:
  // The banner's controller; if not set in the scene, taken from this component's own object.
  engine::Animator* anim = nullptr;

  void Start() override;
  // Shows the banner and starts a run of AnimStop, so every showing ends after 1.5 s.
  void PlayAnim();

  static constexpr float kShowSeconds = 1.5f;

 private:
  engine::Routine AnimStop();
};

}  // namespace slots
