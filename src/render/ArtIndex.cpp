// The artwork's names and theme colours: shared by the drawn artwork and by the web build,
// which shows the same pictures exported as image files.
#include "render/Artwork.h"

namespace slots::render {

std::string_view ArtSetFor(std::string_view theme) noexcept {
  for (std::string_view set : kArtSets)
    if (set == theme) return set;
  return kArtSets.back();
}

ThemeColours ColoursFor(std::string_view artSet) noexcept {
  if (artSet == "Evening") return {{255, 176, 64, 255}, {255, 244, 230, 255}, {54, 16, 60, 210}};
  if (artSet == "Night") return {{130, 190, 255, 255}, {232, 240, 255, 255}, {8, 16, 48, 215}};
  if (artSet == "DayRPG") return {{255, 200, 40, 255}, {255, 250, 235, 255}, {70, 44, 20, 215}};
  return {{255, 205, 70, 255}, {255, 255, 255, 255}, {40, 10, 60, 210}};
}

std::string SymbolSpriteName(std::string_view artSet, std::size_t index) {
  return std::string(artSet) + "/" + std::to_string(index < kSymbolCodes.size() ? kSymbolCodes[index] : -1);
}

std::string BackgroundSpriteName(std::string_view artSet) { return std::string(artSet) + "/background"; }

}  // namespace slots::render
