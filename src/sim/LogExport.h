// The spin log of a simulated run, filled and written by the spin log module the game uses, so
// that its lines are exactly the game's.
#pragma once

#include <cstdint>
#include <string>

#include "sim/SimMachine.h"
#include "sim/Stats.h"

namespace slots::sim {

inline constexpr std::uint64_t kMaxLogSpins = 1'000'000;  // the spin log's capacity

// Plays `spins` spins (at most kMaxLogSpins) on one machine drawing from stream 0 of `seed`,
// fills the log rows as the game's settling does, and writes them to
// `file`. False with `error` set when the file cannot be written.
bool ExportSpinLog(const Configure& configure, std::int32_t bet, std::uint64_t spins, std::uint64_t seed,
                   const std::string& file, Stats& stats, std::string& error);

}  // namespace slots::sim
