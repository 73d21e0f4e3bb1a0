// Plays a menu's appearance animation when its scene starts.
#pragma once

#include "engine/Animator.h"
#include "engine/Object.h"

namespace slots {

class SampleControl : public engine::Component {
 public:
  engine::Animator* gameOverMenuAnimator = nullptr;  // may be left empty
  void Start() override;
};

}  // namespace slots
