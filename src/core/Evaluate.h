// The evaluation of one spin: a drawn grid, the machine and the state its features carry from
// spin to spin give the chips won for a bet per line, in 64 bits (a payout is never capped). No
// engine, no statics: any number of evaluations may run at once, each on its own state.
#pragma once

#include <cstdint>

#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Machine.h"

namespace slots::core {

// 25 lines: count mode, or the long icon and star features, then the lines from five cells
// down to two (only the longest level that pays), the jackpot bonus and the collection award.
// The jackpot and the running multiplier start cleared.
[[nodiscard]] std::int64_t Evaluate_25(const Grid& grid, const Machine& machine, FeatureState& state,
                                       std::int32_t bets) noexcept;
// 9 lines: the lines alone, from five cells down to two.
[[nodiscard]] std::int64_t Evaluate_9(const Grid& grid, const Machine& machine, FeatureState& state,
                                      std::int32_t bets) noexcept;

// The same evaluations done step by step with line products and the decoders: slower, the
// same results and state. The reference the fast evaluation is checked against.
[[nodiscard]] std::int64_t LiteralEvaluate_25(const Grid& grid, const Machine& machine, FeatureState& state,
                                              std::int32_t bets) noexcept;
[[nodiscard]] std::int64_t LiteralEvaluate_9(const Grid& grid, const Machine& machine, FeatureState& state,
                                             std::int32_t bets) noexcept;

}  // namespace slots::core
