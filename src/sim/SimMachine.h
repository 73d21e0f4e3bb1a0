// One machine played headless, spin after spin, as the spin controller settles its spins: the
// core's round (paid or free, the 25-line payout, the free spins its scatters award) on a
// machine value and a feature state of its own, drawing from its own random stream.
#pragma once

#include <cstdint>
#include <functional>

#include "core/Draw.h"
#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Machine.h"
#include "core/MachineFlags.h"
#include "core/Round.h"
#include "engine/Random.h"
#include "sim/Sources.h"

namespace slots::sim {

// Sets a machine's flags and evaluator fields (e.g. from a machine file).
using Configure = std::function<void(core::MachineFlags&, core::FeatureState&)>;

// What one spin did.
using SpinOutcome = core::RoundOutcome;

class SimMachine {
 public:
  // Applies the configuration to fresh flags and state and builds the machine. The draw uses
  // its own source (seed, stream).
  SimMachine(const Configure& configure, std::uint64_t seed, std::uint64_t stream);

  // Plays one spin with this bet per line.
  SpinOutcome Spin(std::int32_t bet) noexcept { return SpinOn(core::DrawGrid(source_), bet); }

  // Plays one spin on a grid drawn elsewhere from this machine's source, in order.
  SpinOutcome SpinOn(const Grid& grid, std::int32_t bet) noexcept;

  // What the last spin's multiplier came from.
  [[nodiscard]] const SpinSources& sources() const noexcept { return sources_; }

  [[nodiscard]] const core::Machine& machine() const noexcept { return machine_; }
  [[nodiscard]] const core::FeatureState& state() const noexcept { return state_; }
  [[nodiscard]] engine::RandomSource& source() noexcept { return source_; }
  [[nodiscard]] const Grid& grid() const noexcept { return grid_; }
  [[nodiscard]] std::int32_t pendingFreeSpins() const noexcept { return freeSpins_; }

 private:
  engine::RandomSource source_;
  core::FeatureState state_;  // before machine_: the configuration sets both
  core::Machine machine_;
  core::Machine reference_;  // for the literal accounting of each spin's sources
  Grid grid_{};
  std::int32_t freeSpins_ = 0;
  SpinSources sources_;
};

}  // namespace slots::sim
