// What the spin controller hands on when a spin has settled on screen: the spin as the player
// saw it, for whoever keeps a record of spins.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/CarriedState.h"
#include "reels/Grid.h"

namespace slots {

struct SettledSpin {
  Grid grid{};                   // the drawn grid, cells 1..15
  std::int32_t bet = 0;          // bet per line
  std::int32_t freeSpin = 0;     // 0 for a paid spin; else its number in the run of free spins
  std::int32_t freeSpins = 0;    // the free spins of that run known when it was played
  std::array<bool, 25> lines{};  // the pay lines that won
  std::int32_t hits = 0;         // cells of each winning line
  std::int32_t payout = 0;
  std::string jackpot;        // a jackpot name, or empty
  float balance = 0;          // the balance shown once the spin settled
  core::CarriedState before;  // the evaluator's carried state before the draw
};

class SpinRecorder {
 public:
  virtual ~SpinRecorder() = default;
  // Called once per spin, when its cycle has ended and the counters show its result.
  virtual void SpinSettled(const SettledSpin& spin) = 0;
  // Called when a spin was refused, with the text the player is shown; nothing was charged.
  virtual void SpinRefused(const std::string& /*why*/) {}
};

// Asked before each spin of a run starts. While it holds, the run waits between spins (an
// auto-spin pauses, nothing is charged) and goes on when it lets go.
class SpinGate {
 public:
  virtual ~SpinGate() = default;
  [[nodiscard]] virtual bool HoldSpin() = 0;
};

}  // namespace slots
