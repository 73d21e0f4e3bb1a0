// The game's process-wide random sources (base/RandomSource.h draws the numbers); tools may own
// sources of their own.
#pragma once

#include <cstdint>

#include "base/RandomSource.h"

namespace engine {

using RandomSource = slots::base::RandomSource;

// The game's two process-wide sources. Global() decides outcomes; Display() serves what is only
// shown (the pictures on rolling reels), which is drawn once a frame. Both follow one seed, on
// streams of their own, so a seed alone fixes every outcome however many frames are drawn, and
// fixes the pictures too for the same frames.
struct Random {
  static constexpr std::uint64_t kDisplayStream = 0x9e3779b97f4a7c15ULL;

  [[nodiscard]] static RandomSource& Global() noexcept;
  [[nodiscard]] static RandomSource& Display() noexcept;
  static void InitState(std::uint64_t seed) noexcept {
    Global().Seed(seed);
    Display().Seed(seed, kDisplayStream);
  }
  // A seed of its own for each run (the system's entropy; the clock where there is none).
  static void InitStateFromEntropy() noexcept;
};

}  // namespace engine
