// Writes every theme's symbols, backgrounds and the sound buttons onto one sheet, to look at.
#include <cstdio>
#include <string>

#include "render/Artwork.h"
#include "render/Canvas.h"

int main(int argc, char** argv) {
  using namespace slots::render;
  // The first argument names the PNG to write; without one it goes to /tmp/contact.png.
  const std::string out = argc > 1 ? argv[1] : "/tmp/contact.png";
  const char* themes[] = {"Evening", "Night", "DayRPG"};
  constexpr float cell = 128, gap = 8;
  // Eleven 128-pixel cells with 8-pixel gaps, plus one closing gap, give 11 * 136 + 8 = 1504
  // pixels of width.
  Canvas sheet(static_cast<int>(11 * (cell + gap) + gap), 1000);
  // The fourth background starts at x = 788 and its swatches end at 788 + 190 + 40 = 1018, so
  // stacks from 1060 clear them. The third stack ends at 1440, inside the 1504 width.
  const float stackX = 1060;
  sheet.BeginFrame();
  sheet.DrawRect({0, 0, static_cast<float>(sheet.width()), 1000}, {60, 60, 70, 255}, 0, 0);
  float y = gap;
  for (const char* t : themes) {
    const MachineArt& art = ArtFor(t);
    for (int k = 0; k < 11; ++k) {
      const engine::Rect r{gap + static_cast<float>(k) * (cell + gap), y, cell, cell};
      sheet.DrawRect(r, art.panel, 12, 0);
      sheet.DrawSprite(*art.symbols[static_cast<std::size_t>(k)], r, 1.0f);
    }
    y += cell + gap;
  }
  sheet.DrawSprite(*SoundOnSprite(), {gap, y, cell, cell}, 1);
  sheet.DrawSprite(*SoundOffSprite(), {2 * gap + cell, y, cell, cell}, 1);
  sheet.DrawText("Theme colours: accent / text / panel", {300, y, 500, 40}, 24, {255, 255, 255, 255},
                 engine::TextAlign::Left, true);
  // Three theme rows and the button row put y at 8 + 4 * 136 = 552, so the 320-pixel backgrounds
  // end at 872, within the sheet's 1000.
  y += cell + gap;
  float x = gap;
  for (const char* t : {"Evening", "Night", "DayRPG", "Menu"}) {
    const MachineArt& art = ArtFor(t);
    sheet.DrawSprite(*art.background, {x, y, 180, 320}, 1);
    sheet.DrawRect({x + 190, y, 40, 40}, art.accent, 6, 0);
    sheet.DrawRect({x + 190, y + 50, 40, 40}, art.text, 6, 0);
    sheet.DrawRect({x + 190, y + 100, 40, 40}, art.panel, 6, 0);
    sheet.DrawText(t, {x, y + 280, 180, 40}, 26, art.text, engine::TextAlign::Center, true);
    x += 260;
  }
  // The long-icon cover stacked three high, as it covers a whole reel.
  float sx = stackX;
  for (const char* t : themes) {
    for (int k = 0; k < 3; ++k)
      sheet.DrawSprite(*ArtFor(t).symbols[0], {sx, y + static_cast<float>(k) * 100, 100, 100}, 1);
    sx += 140;
  }
  sheet.EndFrame();
  // The path is printed only after a successful save; a failed one goes to stderr and exits with
  // 1.
  if (!sheet.SavePng(out)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}
