// Where things sit on the 720x1280 portrait canvas of a machine scene: the 5x3 reel cells and
// the 25 pay lines through them, shared by the reel images, the win highlight and the lines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Lines.h"
#include "engine/Geometry.h"

namespace slots::layout {

inline constexpr float kCanvasW = 720.0f;
inline constexpr float kCanvasH = 1280.0f;

// The reel window: five reels of three cells, reel 1 on the left.
inline constexpr float kCell = 124.0f;
inline constexpr float kGap = 8.0f;
inline constexpr float kReelsX = (kCanvasW - (5 * kCell + 4 * kGap)) / 2;
inline constexpr float kReelsY = 388.0f;
inline constexpr engine::Rect kReelWindow{kReelsX - 14, kReelsY - 14, 5 * kCell + 4 * kGap + 28,
                                          3 * kCell + 2 * kGap + 28};

// Rectangle of reel image `index` (0..14): reel index / 3, row index % 3.
[[nodiscard]] constexpr engine::Rect CellRect(int index) noexcept {
  const int reel = index / 3;
  const int row = index % 3;
  return {kReelsX + static_cast<float>(reel) * (kCell + kGap),
          kReelsY + static_cast<float>(row) * (kCell + kGap), kCell, kCell};
}

// The 25 pay lines as grid cells (1..15), reel 1 first; line index 0..24.
inline constexpr const auto& kPayLines = core::kLines25;

// A colour per pay line, so crossing lines stay apart.
[[nodiscard]] engine::Color LineColor(int line) noexcept;
// A dash pattern per pay line (0..24), each different, so a line is known by its pattern alone:
// line 0 is solid (empty), the others a long dash and a gap, some with a dot or a short dash
// between. Canvas units, drawn then gap.
[[nodiscard]] std::vector<float> LineDash(int line);

}  // namespace slots::layout
