// Plain value types shared by the runtime, the renderer backends and the game.
#pragma once

#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
};
// Canvas rectangle: top-left corner and size, in logical canvas units (y grows down).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  [[nodiscard]] bool Contains(Vec2 p) const noexcept {
    return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h;
  }
  [[nodiscard]] Vec2 Center() const noexcept { return {x + w / 2, y + h / 2}; }
};
struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

}  // namespace engine
