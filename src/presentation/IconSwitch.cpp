#include "presentation/IconSwitch.h"

#include "engine/Audio.h"
#include "presentation/IconPool.h"

namespace slots {
namespace {
[[nodiscard]] bool SoundIsOn() noexcept { return engine::AudioListener::volume() != 0.0f; }
}  // namespace

void IconSwitch::Start() {
  if (!_image) _image = GetComponent<engine::Image>();
  _SFXON = SoundIsOn();
  Show(_SFXON ? 0 : 1);
}

// The volume is process-wide and may change without this button (another scene, a key): the
// picture follows it on the next frame.
void IconSwitch::Update() {
  if (_SFXON == SoundIsOn()) return;
  _SFXON = !_SFXON;
  Show(_SFXON ? 0 : 1);
}

void IconSwitch::Icon_Switch() {
  if (_SFXON) {
    Show(1);
    _SFXON = false;
  } else {
    Show(0);
    _SFXON = true;
  }
}

// A scene without a pool or its two sprites keeps the picture as it is.
void IconSwitch::Show(std::size_t which) {
  const IconPool* pool = IconPool::instance;
  if (!_image || !pool || pool->Sound.size() <= which) return;
  _image->sprite = pool->Sound[which];
}

}  // namespace slots
