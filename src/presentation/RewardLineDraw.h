// Draws pay lines across the reels with an animated line renderer, from the screen positions of
// the 15 reel icons. Table entry e holds the icon of grid cell e + 1 (cells 1..15 → entries 0..14).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/LineRenderer.h"
#include "engine/Object.h"

namespace slots {

class RewardLineDraw : public engine::Component {
 public:
  struct Coord {
    float x = 0;
    float y = 0;
  };
  // The five grid cells (1..15) of each of the 25 pay lines, by line index.
  using PayLineCells = std::array<std::array<std::int32_t, 5>, 25>;

  engine::AnimatedLineRenderer* AnimatedLine = nullptr;  // set in the scene
  // Seconds each winning line stays on screen before the next one is drawn.
  float lineSeconds = 1.0f;
  // The dash pattern of each pay line (by line index) that ShowWinningLines draws it with, so
  // lines stay apart without telling colours apart; a line without one keeps the renderer's.
  std::vector<std::vector<float>> dashes;

  void Start() override;
  void Update() override;
  // Several winning lines take turns: the next turn is a frame it wants.
  [[nodiscard]] double NextFrameIn() const override;

  // Appends one point per entry of `col` (table entries 0..14) in order; nothing is cleared first.
  void ShowRewardLine(const std::vector<std::int32_t>& col);
  // Records the centre of the icon at table entry `index` (0..14), taken from the reel layout.
  void SetIconCoord(int index, float x, float y);
  // Shows the spin's winning lines one after another, each through its five cells, over and over
  // until Clear. Call it before the win highlight consumes the flags.
  void ShowWinningLines(const std::array<bool, 25>& won, const PayLineCells& cells);
  // Removes the drawn line and any lines still to show (the next spin starts).
  void Clear();

  // Table entry of a grid cell (1..15), or -1 for a cell outside the grid.
  [[nodiscard]] static constexpr std::int32_t EntryOfCell(std::int32_t cell) noexcept {
    return cell >= 1 && cell <= 15 ? cell - 1 : -1;
  }
  [[nodiscard]] const Coord& IconCoord(int index) const {
    return Icon_Coord.at(static_cast<std::size_t>(index));
  }
  [[nodiscard]] engine::Vec3 lastPoint() const noexcept { return pos; }
  [[nodiscard]] const std::vector<std::vector<std::int32_t>>& queuedLines() const noexcept { return lines_; }

 private:
  void DrawQueued();

  std::array<Coord, 15> Icon_Coord{};
  engine::Vec3 pos{};
  [[maybe_unused]] std::array<std::int32_t, 5> test{1, 4, 7, 10, 13};  // pay line 1's cells

  std::vector<std::vector<std::int32_t>> lines_;  // table entries of each winning line
  std::vector<std::size_t> lineIndex_;            // and its pay line index
  std::size_t current_ = 0;
  float shownFor_ = 0;
};

}  // namespace slots
