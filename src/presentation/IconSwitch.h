// The sound button's picture: shows the pool's sound-on or sound-off sprite as the game's volume
// is, from the scene's first frame on, and flips on each press.
#pragma once

#include "engine/Object.h"
#include "engine/UI.h"

namespace slots {

class IconSwitch : public engine::Component {
 public:
  void Start() override;
  void Update() override;
  void Icon_Switch();  // bound to the sound button

  [[nodiscard]] bool soundOnShown() const noexcept { return _SFXON; }

 private:
  void Show(std::size_t which);

  engine::Image* _image = nullptr;  // the button's own image
  bool _SFXON = false;
};

}  // namespace slots
