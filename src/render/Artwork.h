// The game's artwork, drawn in code with cairo: the eleven reel symbols and the background of
// each machine theme, the theme colours, and the sound button pictures.
#pragma once

#include <array>
#include <string_view>

#include "engine/Backend.h"

namespace slots::render {

// Sprite index = position in the symbol table: codes 0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23.
struct MachineArt {
  std::array<engine::SpritePtr, 11> symbols;  // 256x256 each
  engine::SpritePtr background;               // 720x1280
  engine::Color accent, text, panel;
};

inline constexpr int kSymbolSize = 256;

// "Evening", "Night" and "DayRPG"; any other name gives the menu theme. Drawn on first use and
// kept for the life of the process.
[[nodiscard]] const MachineArt& ArtFor(std::string_view theme);

// The sound toggle: a speaker with waves, and a speaker with a cross.
[[nodiscard]] engine::SpritePtr SoundOnSprite();
[[nodiscard]] engine::SpritePtr SoundOffSprite();

}  // namespace slots::render
