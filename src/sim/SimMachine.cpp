/*
 * Settles spins on a machine and state built once from a configuration: each round's payout is
 * capped, its sources are recounted and spare counters are emptied before the next.
 */
#include "sim/SimMachine.h"

#include <algorithm>
#include <limits>

#include "core/Draw.h"

namespace slots::sim {

namespace {
core::Machine Build(const Configure& configure, core::FeatureState& state) {
  core::MachineFlags flags;
  if (configure) configure(flags, state);
  return core::MakeMachine(flags);
}
}  // namespace

SimMachine::SimMachine(const Configure& configure, std::uint64_t seed, std::uint64_t stream)
    : source_(seed, stream), machine_(Build(configure, state_)), reference_(ReferenceOf(machine_)) {}

SpinOutcome SimMachine::SpinOn(const Grid& grid, std::int32_t bet) noexcept {
  grid_ = grid;
  // PlayRound changes state_, while SourcesOf evaluates the grid again from where the spin began,
  // so that start is copied first.
  const core::FeatureState before = state_;
  SpinOutcome o = core::PlayRound(grid_, machine_, state_, freeSpins_, bet);
  // The figures add payouts of the int range, as the block evaluation's lanes hold them.
  o.payout = std::min<core::Chips>(o.payout, std::numeric_limits<std::int32_t>::max());
  sources_ = SourcesOf(grid_, reference_, before, state_, bet);
  DrainCounters(machine_, state_);
  return o;
}

}  // namespace slots::sim
