// slots-art: writes every sprite of the drawn artwork as a PNG file, <folder>/<sprite name>.png,
// for front-ends that load pictures instead of drawing them (the web page).
#include <cairo.h>

#include <filesystem>
#include <iostream>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: slots-art FOLDER\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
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
