#include "scenes/Layout.h"

namespace slots::layout {

engine::Color LineColor(int line) noexcept {
  static constexpr engine::Color kColors[] = {
      {255, 214, 64, 255},  {255, 96, 96, 255},   {96, 220, 255, 255},
      {150, 255, 110, 255}, {255, 130, 230, 255}, {255, 160, 60, 255},
      {170, 140, 255, 255}, {80, 255, 200, 255},  {255, 255, 160, 255},
  };
  constexpr int n = static_cast<int>(sizeof(kColors) / sizeof(kColors[0]));
  return kColors[((line % n) + n) % n];
}

}  // namespace slots::layout
