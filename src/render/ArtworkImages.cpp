// The artwork in a build without cairo: each sprite is a name and a size, and the front-end
// shows the picture exported under that name at build time by the drawn artwork.
#include <memory>

#include "render/Artwork.h"

namespace slots::render {
namespace {

engine::SpritePtr Named(std::string name, int w, int h) {
  auto sp = std::make_shared<engine::Sprite>();
  sp->name = std::move(name);
  sp->width = w;
  sp->height = h;
  return sp;
}

MachineArt Build(std::string_view set) {
  MachineArt art;
  for (std::size_t k = 0; k < art.symbols.size(); ++k)
    art.symbols[k] = Named(SymbolSpriteName(set, k), kSymbolSize, kSymbolSize);
  art.background = Named(BackgroundSpriteName(set), kBackgroundWidth, kBackgroundHeight);
  const ThemeColours c = ColoursFor(set);
  art.accent = c.accent;
  art.text = c.text;
  art.panel = c.panel;
  return art;
}

}  // namespace

const MachineArt& ArtFor(std::string_view theme) {
  static const std::array<MachineArt, kArtSets.size()> sets = [] {
    std::array<MachineArt, kArtSets.size()> out;
    for (std::size_t k = 0; k < kArtSets.size(); ++k) out[k] = Build(kArtSets[k]);
    return out;
  }();
  const std::string_view set = ArtSetFor(theme);
  for (std::size_t k = 0; k < kArtSets.size(); ++k)
    if (kArtSets[k] == set) return sets[k];
  return sets.back();
}

engine::SpritePtr SoundOnSprite() {
  static const engine::SpritePtr sp = Named("SoundOn", kSoundIconSize, kSoundIconSize);
  return sp;
}

engine::SpritePtr SoundOffSprite() {
  static const engine::SpritePtr sp = Named("SoundOff", kSoundIconSize, kSoundIconSize);
  return sp;
}

}  // namespace slots::render
