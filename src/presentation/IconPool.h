// The scene's store of sprites: the symbol pictures of the reels and the two pictures of the
// sound button. The pool created last is reachable through `instance`.
#pragma once

#include <vector>

#include "engine/Backend.h"
#include "engine/Object.h"

namespace slots {

class IconPool : public engine::Component {
 public:
  // The pool created last; cleared when that pool is destroyed, so it never dangles.
  static inline IconPool* instance = nullptr;

  std::vector<engine::SpritePtr> Gold;   // symbol pictures by sprite index (at least 11)
  std::vector<engine::SpritePtr> Sound;  // [0] sound on, [1] sound off

  IconPool() = default;
  ~IconPool() override;
  void Awake() override { instance = this; }
  void OnDestroy() override;
};

}  // namespace slots
