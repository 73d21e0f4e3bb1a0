// One machine played a block of spins at a time: the batched draw, the block evaluation, and
// an in-order pass for what carries from spin to spin (pending free spins, the collection
// counters) that hands each spin's outcome to the figures. The same outcomes, spin for spin,
// as SimMachine::Spin; machines whose evaluation the block cannot serve are not played here. A
// long-icon machine is served: the batched draw comes from the game's pools, which hold no
// long-icon code, so its spins are those of its line evaluation.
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
  // and draws from its source; null when its evaluation needs the per-spin path. It draws,
  // evaluates and counts with `unit` (one this processor has).
  [[nodiscard]] static std::unique_ptr<BlockPlayer> For(SimMachine& machine,
                                                        core::VectorUnit unit = core::BestVectorUnit());

  // Plays `spins` spins with this bet per line, adding their outcomes to `stats`.
  void Play(std::int32_t bet, std::uint64_t spins, Stats& stats);
  // The same, handing each outcome to `sink` in order.
  template <class Sink>
  void Play(std::int32_t bet, std::uint64_t spins, Sink&& sink) {
    while (spins > 0) {
      const int count = Next(bet, spins);
      for (int k = 0; k < count; ++k) sink(Outcome(k));
      spins -= static_cast<std::uint64_t>(count);
    }
  }

 private:
  BlockPlayer(SimMachine& machine, core::BatchEvaluator evaluator, core::VectorUnit unit);
  // Draws, evaluates and settles the next block (at most `spins` spins); returns its spin count.
  int Next(std::int32_t bet, std::uint64_t spins) noexcept;
  // The in-order pass: free spins and the collection carry on from spin to spin.
  void Settle(int count) noexcept;
  [[nodiscard]] SpinOutcome Outcome(int k) const noexcept;
  [[nodiscard]] bool freePlay() const noexcept { return evaluator_.scatter() || freeSpins_ > 0; }

  core::SpinBlock block_;
  core::detail::BatchOut out_;
  engine::RandomSource* source_;
  core::BatchEvaluator evaluator_;
  core::VectorUnit unit_;
  bool isStar_ = false;
  bool countMode_ = false;
  std::int32_t freeSpins_ = 0;
  // The collection: counted hits per group since its last award, the carried excess, and the
  // award of the latest check (as the evaluator keeps them).
  std::array<std::int64_t, 3> counted_{}, remain_{};
  std::array<std::int32_t, 3> pay_{};
  std::int32_t award_ = 0;
  // The settled block.
  bool freeInBlock_ = false;
  alignas(64) std::int32_t payout_[core::SpinBlock::kSpins]{};
  alignas(64) std::int32_t collected_[core::SpinBlock::kSpins]{};
  alignas(64) std::int32_t freeLeft_[core::SpinBlock::kSpins]{};
  alignas(64) std::int32_t awarded_[core::SpinBlock::kSpins]{};
  alignas(64) std::uint8_t free_[core::SpinBlock::kSpins]{};
};

}  // namespace slots::sim
