// The game's artwork, drawn in code with cairo: the eleven reel symbols and the background of
// each machine theme, the theme colours, and the sound button pictures.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/Symbols.h"
#include "engine/Backend.h"

namespace slots::render {

// Sprite index = position in the symbol table (core/Symbols.h).
using core::kSymbolCodes;

struct MachineArt {
  std::array<engine::SpritePtr, 11> symbols;  // 256x256 each
  engine::SpritePtr background;               // 720x1280
  engine::Color accent, text, panel;
};

inline constexpr int kSymbolSize = 256;
inline constexpr int kBackgroundWidth = 720;
inline constexpr int kBackgroundHeight = 1280;
inline constexpr int kSoundIconSize = 256;

// The art sets: "Evening", "Night", "DayRPG" and "Menu" (the one every other name gets).
inline constexpr std::array<std::string_view, 4> kArtSets{"Evening", "Night", "DayRPG", "Menu"};
[[nodiscard]] std::string_view ArtSetFor(std::string_view theme) noexcept;

// A set's theme colours and its sprites' names: "<set>/<code>", "<set>/background", and
// "SoundOn"/"SoundOff". In a build without cairo (the web page) the sprites carry these names
// and sizes but no pixels, and the front-end shows the pictures exported under these names.
struct ThemeColours {
  engine::Color accent, text, panel;
};
[[nodiscard]] ThemeColours ColoursFor(std::string_view artSet) noexcept;
[[nodiscard]] std::string SymbolSpriteName(std::string_view artSet, std::size_t index);
[[nodiscard]] std::string BackgroundSpriteName(std::string_view artSet);

// "Evening", "Night" and "DayRPG"; any other name gives the menu theme. Drawn on first use and
// kept for the life of the process.
[[nodiscard]] const MachineArt& ArtFor(std::string_view theme);

// The sound toggle: a speaker with waves, and a speaker with a cross.
[[nodiscard]] engine::SpritePtr SoundOnSprite();
[[nodiscard]] engine::SpritePtr SoundOffSprite();

}  // namespace slots::render
