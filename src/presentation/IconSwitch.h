// The sound button's picture: starts as sound-on in every scene and flips between the pool's
// sound-on and sound-off sprites on each press.
#pragma once

#include "engine/Object.h"
#include "engine/UI.h"

namespace slots {

class IconSwitch : public engine::Component {
 public:
  void Start() override;
  void Icon_Switch();  // bound to the sound button

  [[nodiscard]] bool soundOnShown() const noexcept { return _SFXON; }

 private:
  void Show(std::size_t which);

  engine::Image* _image = nullptr;  // the button's own image
  bool _SFXON = false;
};

}  // namespace slots
