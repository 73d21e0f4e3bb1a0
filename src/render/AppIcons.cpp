/*
 * Composes the app icons and two theme colours from sprites that ArtFor supplies. AppIconSprite
 * scales a square of the menu background onto a fresh cairo surface, lays the seven over it unless
 * only the backdrop is wanted, then copies the pixels into a sprite and frees the surface.
 * TitleColours averages the same background, once over its top eight rows and once over its full
 * height.
 */
#include "render/AppIcons.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "render/Artwork.h"

namespace slots::render {
namespace {

constexpr std::size_t kSevenIndex = 4;  // the seven, one of the jackpot symbols
// The square of the menu background behind the icon's symbol: centred on its rays' origin.
constexpr double kCropX = 80, kCropY = 140, kCropSide = 560;

// Wraps a sprite's premultiplied ARGB pixels for cairo to read; cairo never writes them.
cairo_surface_t* Wrap(const engine::Sprite& sp) {
  auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(sp.pixels.data()));
  return cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, sp.width, sp.height, sp.width * 4);
}

void DrawScaled(cairo_t* cr, const engine::Sprite& sp, double sx, double sy, double sw, double sh, double x,
                double y, double w, double h) {
  cairo_surface_t* src = Wrap(sp);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // The scale maps the source box onto the target box: 560 source units on a 192 pixel icon scale
  // by 192 / 560 = 0.343. The offset -sx, -sy below is in source pixels because it is set after
  // this scale.
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / sw, h / sh);
  cairo_set_source_surface(cr, src, -sx, -sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  // Without padding, the filter would blend transparent pixels in along the sprite's borders.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(src);
}

// Averages the first `rows` rows, or fewer if the sprite is shorter. Adding n / 2 rounds to
// nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3. An empty sprite gives black.
engine::Color Mean(const engine::Sprite& sp, int rows) {
  std::array<std::uint64_t, 3> sum{};
  const int h = std::min(rows, sp.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < sp.width; ++x) {
      const std::uint32_t p = sp.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(sp.width) +
                                        static_cast<std::size_t>(x)];
      sum[0] += (p >> 16) & 0xff;
      sum[1] += (p >> 8) & 0xff;
      sum[2] += p & 0xff;
    }
  const std::uint64_t n = static_cast<std::uint64_t>(h) * static_cast<std::uint64_t>(sp.width);
  auto channel = [n](std::uint64_t s) { return static_cast<std::uint8_t>(n ? (s + n / 2) / n : 0); };
  return {channel(sum[0]), channel(sum[1]), channel(sum[2]), 255};
}

}  // namespace

AppColours TitleColours() {
  const engine::Sprite& bg = *ArtFor("menu").background;  // opaque: its pixels are its colours
  return {Mean(bg, 8), Mean(bg, bg.height)};
}

engine::SpritePtr AppIconSprite(int size, IconKind kind) {
  const auto& art = ArtFor("menu");
  const auto& evening = ArtFor("Evening");
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surf);
  const double n = size;
  DrawScaled(cr, *art.background, kCropX, kCropY, kCropSide, kCropSide, 0, 0, n, n);
  // A square of side 0.56 has its corners on a circle of 0.79: inside the maskable safe zone.
  if (kind != IconKind::Backdrop) {
    const double side = n * (kind == IconKind::Maskable ? 0.56 : 0.8);
    const engine::Sprite& seven = *evening.symbols[kSevenIndex];
    DrawScaled(cr, seven, 0, 0, seven.width, seven.height, (n - side) / 2, (n - side) / 2, side, side);
  }
  cairo_destroy(cr);
  // Pending drawing must reach the surface's memory before its pixels are read directly.
  cairo_surface_flush(surf);

  auto sp = std::make_shared<engine::Sprite>();
  sp->name = std::string(kind == IconKind::Maskable ? "icon-maskable-" : "icon-") + std::to_string(size);
  sp->width = sp->height = size;
  const int stride = cairo_image_surface_get_stride(surf);
  const unsigned char* data = cairo_image_surface_get_data(surf);
  sp->pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::copy(row, row + size, sp->pixels.begin() + static_cast<std::ptrdiff_t>(y) * size);
  }
  cairo_surface_destroy(surf);
  return sp;
}

}  // namespace slots::render
