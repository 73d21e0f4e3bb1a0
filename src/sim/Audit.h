// Audit of a spin log (the game's export or the simulator's): reads it line by line,
// recomputes the return to player and the counts, replays the running RTP column as the game
// computes it, and judges the observed RTP against the machine's simulated band.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "sim/SimMachine.h"

namespace slots::sim {

inline constexpr const char* kLogHeader = "No,Bet,Payout,RTP(Till now)";

// The shown totals the game started the log from (the account's totals at scene entry; zero
// for a fresh account and for the simulator's logs), in chips.
struct LogStart {
  double won = 0;
  double bets = 0;
};
// A starting total the game's shown totals can hold: a finite number of chips from 0 to 2^62.
[[nodiscard]] bool ValidStart(double total) noexcept;

struct LogSummary {
  std::uint64_t rows = 0, paidRows = 0, freeRows = 0, hits = 0;
  std::int64_t totalBet = 0, totalWon = 0;  // stakes of paid rows; payouts of all rows
  std::array<std::uint64_t, 4> jackpots{};  // Mini, Mega, Monster, Collosal
  std::int32_t commonBet = 0;               // the bet per line of most paid rows
  std::uint64_t inconsistentRows = 0;
  std::uint64_t firstInconsistentLine = 0;  // 1-based line of the file; 0 when none
  std::string firstInconsistency;
  [[nodiscard]] double rtp() const noexcept;
  [[nodiscard]] double hitRate() const noexcept;
};

struct LogReadResult {
  std::optional<LogSummary> summary;
  std::string error;  // "<file>:<line>: <what>" when the file cannot be read
};

// Reads a whole log. A line that is not a log row makes the file unreadable; a readable row
// whose number or running RTP disagrees with the rows before it is counted as inconsistent.
[[nodiscard]] LogReadResult ReadSpinLog(std::istream& in, const std::string& fileName,
                                        const LogStart& start = {});

// The machine's band for the RTP observed over `paidSpins` paid spins.
struct RtpBand {
  double mean = 0, trialSd = 0, low = 0, high = 0;
  std::uint64_t simSpins = 0, simPaid = 0;
};
inline constexpr double kZ99 = 2.576;
// Simulates the machine (fixed seed and thread count, so the band is the same on every
// computer) and widens the band by the simulation's own uncertainty.
[[nodiscard]] RtpBand MachineBand(const Configure& configure, std::int32_t bet, std::uint64_t paidSpins,
                                  std::uint64_t simSpins, std::uint64_t seed = 20240601,
                                  unsigned threads = 8);

}  // namespace slots::sim
