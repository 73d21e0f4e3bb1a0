// A row of preview images: when created, makes one child object "icon<i>" with an image per sprite.
#pragma once

#include <vector>

#include "engine/Backend.h"
#include "engine/Object.h"

namespace slots {

class IconPreview : public engine::Component {
 public:
  std::vector<engine::SpritePtr> icons;  // set in the scene

  void Awake() override;

  [[nodiscard]] engine::GameObject* lastIcon() const noexcept { return icon; }

 private:
  engine::GameObject* icon = nullptr;  // the object created last
};

}  // namespace slots
