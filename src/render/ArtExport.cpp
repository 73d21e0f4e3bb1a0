// slots-art: writes every sprite of the drawn artwork as a PNG file, <folder>/<sprite name>.png,
// for front-ends that load pictures instead of drawing them (the web page).
//   slots-art --app FOLDER   the installed game's icons instead (icon-192.png, icon-512.png,
//                            icon-maskable-512.png, apple-touch-icon.png) and colours.txt
//                            ("theme #rrggbb" and "background #rrggbb" lines)
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "render/AppIcons.h"
#include "render/Artwork.h"

namespace {

bool WritePng(const engine::Sprite& sp, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // cairo only reads the pixels, so wrapping the const data is safe.
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(sp.pixels.data()));
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, sp.width, sp.height, sp.width * 4);
  const bool ok = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

std::string Hex(engine::Color c) {
  char out[8];
  std::snprintf(out, sizeof out, "#%02x%02x%02x", c.r, c.g, c.b);
  return out;
}

int WriteAppIcons(const std::filesystem::path& dir) {
  struct Icon {
    const char* file;
    int size;
    slots::render::IconKind kind;
  };
  // The launcher icons of the manifest and the home-screen icon iOS asks for (180 px, its corners
  // rounded by the system, so full-bleed as a maskable one).
  using slots::render::IconKind;
  for (const Icon& icon : {Icon{"icon-192.png", 192, IconKind::Any}, Icon{"icon-512.png", 512, IconKind::Any},
                           Icon{"icon-maskable-512.png", 512, IconKind::Maskable},
                           Icon{"apple-touch-icon.png", 180, IconKind::Maskable}}) {
    if (!WritePng(*slots::render::AppIconSprite(icon.size, icon.kind), dir / icon.file)) {
      std::cerr << "slots-art: cannot write " << (dir / icon.file).string() << "\n";
      return 1;
    }
  }
  const slots::render::AppColours colours = slots::render::TitleColours();
  std::ofstream out(dir / "colours.txt");
  out << "theme " << Hex(colours.theme) << "\nbackground " << Hex(colours.background) << "\n";
  if (!out.flush()) {
    std::cerr << "slots-art: cannot write " << (dir / "colours.txt").string() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool app = argc == 3 && std::string(argv[1]) == "--app";
  if (argc != 2 && !app) {
    std::cerr << "usage: slots-art FOLDER | slots-art --app FOLDER\n";
    return 2;
  }
  const std::filesystem::path dir = argv[argc - 1];
  if (app) return WriteAppIcons(dir);
  std::vector<engine::SpritePtr> sprites{slots::render::SoundOnSprite(), slots::render::SoundOffSprite()};
  for (std::string_view set : slots::render::kArtSets) {
    const auto& art = slots::render::ArtFor(set);
    sprites.insert(sprites.end(), art.symbols.begin(), art.symbols.end());
    sprites.push_back(art.background);
  }
  for (const auto& sp : sprites) {
    if (!WritePng(*sp, dir / (sp->name + ".png"))) {
      std::cerr << "slots-art: cannot write " << (dir / (sp->name + ".png")).string() << "\n";
      return 1;
    }
  }
  return 0;
}
