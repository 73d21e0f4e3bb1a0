// The 25-line evaluation of a block of spins side by side (one spin per vector lane), for
// evaluators whose spins depend on nothing before them: the line checks, the jackpots, the star
// step and the scatter count, or in count mode the counts of the grid. What carries from spin
// to spin (the collection counters, free spins) is left to an in-order pass over the block's
// results; the long icon mode, which carries its own state, is not served. The literal evaluation is the
// reference these results are checked against.
#pragma once

#include <cstdint>
#include <optional>

#include "core/BatchTables.h"
#include "core/Machine.h"
#include "core/SpinBlock.h"

namespace slots::core {

class BatchEvaluator {
 public:
  // The evaluation of a machine; none for the long icon mode and for count pays beyond what
  // the lanes sum. The scatter count
  // follows the flags' IsScatter and ScatterIndex.
  [[nodiscard]] static std::optional<BatchEvaluator> For(const Machine& machine);
  // Whether the block evaluation serves a machine with these flags: only flags it is known to
  // handle, each decided by name.
  [[nodiscard]] static bool Serves(const MachineFlags& flags) noexcept;

  // One result per spin of the block for a bet per line of `bets`. `unit` must be one this
  // processor has; by default the best.
  void Evaluate(const SpinBlock& block, std::int32_t bets, detail::BatchOut& out) const noexcept;
  void Evaluate(const SpinBlock& block, std::int32_t bets, detail::BatchOut& out,
                VectorUnit unit) const noexcept;

  [[nodiscard]] bool collection() const noexcept { return t_.collection; }
  [[nodiscard]] bool scatter() const noexcept { return t_.scatterSymbol >= 0; }

 private:
  detail::BatchTables t_{};
};

}  // namespace slots::core
