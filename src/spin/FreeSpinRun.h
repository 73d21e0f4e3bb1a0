// Scatter free spins as the controller shows them: the free spins left and awarded, the run of
// free spins under way, and the scatter count of each settled grid, reel by reel.
#pragma once

#include <cstdint>

#include "core/Round.h"
#include "reels/Grid.h"

namespace slots {

class FreeSpinRun {
 public:
  std::int32_t awarded = 0;  // free spins awarded in this scene (a scene field)
  std::int32_t left = 0;     // free spins left to play
  bool isScatter = false;    // this machine awards free spins for scatters
  std::int32_t scatterIndex = 0;
  std::int32_t numScatter = 0;  // scatter cells counted on the last grid
  Grid generated{};             // the grid of the spin being settled

  // Before the first frame, from the hub's flags.
  void Setup(bool scatter, std::int32_t index, bool freeMode);
  // A spin was charged: its number in the run of free spins (0 for a paid spin, which ends the
  // run) and the free spins of the run known when it was played.
  struct Charged {
    std::int32_t number = 0;
    std::int32_t known = 0;
  };
  [[nodiscard]] Charged OnCharged(const core::RoundOutcome& charged) noexcept;

  // Counts the scatters of `grid` and awards their free spins through the round.
  void CheckScatter(const Grid& grid, bool isStar, core::Round& round);
  // Adds the scatter cells of the reel in cells a, b, c of `generated` to numScatter.
  void GetScatterNums(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t icon);
  // The 32-bit product of the codes in cells a, b and c of `generated`.
  [[nodiscard]] std::int32_t MultiPly(std::int32_t a, std::int32_t b, std::int32_t c) const noexcept;

 private:
  [[nodiscard]] std::int32_t Cell(std::int32_t k) const noexcept;

  std::int32_t run_ = 0;  // free spins played since the last paid spin
};

}  // namespace slots
