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

std::vector<float> LineDash(int line) {
  if (line <= 0 || line >= 25) return {};
  const int k = line - 1;  // 24 patterns: 4 dash lengths x 2 gaps x 3 kinds of middle
  static constexpr float kDash[] = {48, 34, 22, 12};
  static constexpr float kSpace[] = {10, 18};
  static constexpr float kMiddle[] = {0, 4, 10};  // none, a dot, a short dash
  const float dash = kDash[k / 6], gap = kSpace[(k / 3) % 2], middle = kMiddle[k % 3];
  if (middle == 0) return {dash, gap};
  return {dash, gap, middle, gap};
}

}  // namespace slots::layout
