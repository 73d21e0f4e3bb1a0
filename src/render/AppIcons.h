// The installed game's icons and colours, composed from the title scene's artwork: the menu
// background behind the jackpot seven. Native (cairo) builds only; slots-art writes them for
// the web page's manifest.
#pragma once

#include "engine/Backend.h"
#include "engine/Geometry.h"

namespace slots::render {

struct AppColours {
  engine::Color theme;       // the top edge of the title background (the address bar beside it)
  engine::Color background;  // the title background's mean (the splash screen)
};
[[nodiscard]] AppColours TitleColours();

// Any: the symbol large, for launchers that show the icon as it is. Maskable: the symbol inside
// the central circle of 80 % of the width that every launcher's mask leaves visible. Backdrop:
// the background the other two are drawn on, alone.
enum class IconKind { Any, Maskable, Backdrop };

// A square icon of `size` pixels, opaque to every edge.
[[nodiscard]] engine::SpritePtr AppIconSprite(int size, IconKind kind);

}  // namespace slots::render
