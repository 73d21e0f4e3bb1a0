// What the spin controller hands on when a spin has settled on screen: the spin as the player
// saw it, for whoever keeps a record of spins.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "account/ExactAccount.h"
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
  std::int64_t payout = 0;
  std::string jackpot;        // a jackpot name, or empty
  std::int64_t balance = 0;   // the balance shown once the spin settled
  core::CarriedState before;  // the evaluator's carried state before the draw
  ExactAccount account;       // the account after the spin, as committed (generation 0: not committed)
};

class SpinRecorder {
 public:
  virtual ~SpinRecorder() = default;
  // Called once per spin, when its cycle has ended and the counters show its result.
  virtual void SpinSettled(const SettledSpin& spin) = 0;
  // Called once per spin as soon as it is charged and paid, before the account is written and
  // before its reels stop: a record kept here is the first step of the spin's commit.
  virtual void SpinDecided(const SettledSpin& /*spin*/) {}
  // Called when a spin was refused, with the text the player is shown; nothing was charged.
  virtual void SpinRefused(const std::string& /*why*/) {}
  // Called when the bet field refused what was typed into it, with the text the player is
  // shown; the field kept its bet.
  virtual void BetRefused(const std::string& /*why*/) {}
};

// Asked before each spin of a run starts. While it holds, the run waits between spins (an
// auto-spin pauses, nothing is charged) and goes on when it lets go.
class SpinGate {
 public:
  virtual ~SpinGate() = default;
  [[nodiscard]] virtual bool HoldSpin() = 0;
};

}  // namespace slots
