#include "sim/SimMachine.h"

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
    : source_(seed, stream), machine_(Build(configure, state_)) {}

}  // namespace slots::sim
