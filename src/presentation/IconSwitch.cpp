#include "presentation/IconSwitch.h"

#include "presentation/IconPool.h"

namespace slots {

void IconSwitch::Start() {
  if (!_image) _image = GetComponent<engine::Image>();
  Show(0);
  _SFXON = true;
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
