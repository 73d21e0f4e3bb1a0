/*
 * Builds the child objects in list order, so lastIcon ends at the last sprite's object, or null
 * without sprites.
 */
#include "presentation/IconPreview.h"

#include <string>

#include "engine/UI.h"

namespace slots {

void IconPreview::Awake() {
  for (std::size_t i = 0; i < icons.size(); ++i) {
    engine::GameObject& o = gameObject().scene().CreateObject("icon" + std::to_string(i));
    o.SetParent(&gameObject(), true);
    o.AddComponent<engine::Image>().sprite = icons[i];
    icon = &o;
  }
}

}  // namespace slots
