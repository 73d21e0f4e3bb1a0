// One machine played a block of spins at a time: the batched draw, the block evaluation, and
// an in-order pass for what carries from spin to spin (pending free spins, the collection
// counters) that hands each spin's outcome to the figures. The same outcomes, spin for spin,
// as SimMachine::Spin; machines whose evaluation the block cannot serve are not played here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/BatchEvaluate.h"
#include "core/SpinBlock.h"
#include "sim/SimMachine.h"
#include "sim/Stats.h"

namespace slots::sim {

class BlockPlayer {
 public:
  // A player that goes on from the machine's state (free spins pending, collection counters)
  // and draws from its source; null when its evaluation needs the per-spin path.
  [[nodiscard]] static std::unique_ptr<BlockPlayer> For(SimMachine& machine);

  // Plays `spins` spins with this bet per line, adding each outcome to `stats`.
  void Play(std::int32_t bet, std::uint64_t spins, Stats& stats) {
    Play(bet, spins, [&stats](const SpinOutcome& o) { stats.Add(o); });
  }
  // The same, handing each outcome to `sink` in order.
  template <class Sink>
  void Play(std::int32_t bet, std::uint64_t spins, Sink&& sink) {
    while (spins > 0) {
      const int count = Draw(bet, spins);
      for (int k = 0; k < count; ++k) sink(Settle(k));
      spins -= static_cast<std::uint64_t>(count);
    }
  }

 private:
  BlockPlayer(SimMachine& machine, core::BatchEvaluator evaluator);
  // Draws and evaluates the next block (at most `spins` spins); returns its spin count.
  int Draw(std::int32_t bet, std::uint64_t spins) noexcept;
  // The outcome of spin k of the block, in order: free spins and the collection carry on.
  SpinOutcome Settle(int k) noexcept;

  core::SpinBlock block_;
  core::detail::BatchOut out_;
  engine::RandomSource* source_;
  core::BatchEvaluator evaluator_;
  bool isStar_ = false;
  std::int32_t freeSpins_ = 0;
  // The collection: counted hits per group since its last award, the carried excess, and the
  // award of the latest check (as the evaluator keeps them).
  std::array<std::int64_t, 3> counted_{}, remain_{};
  std::array<std::int32_t, 3> pay_{};
  std::int32_t award_ = 0;
};

}  // namespace slots::sim
