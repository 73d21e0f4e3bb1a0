// The par sheet of a run: the return by source (each pay combination in the paid game and in
// free spins, each jackpot kind, the free-spin game, the features and the truncation), the
// return's convergence, and the forms it is written in: a table a spreadsheet opens, one
// self-contained HTML page, and the parts of a run spread over hosts merged back into one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/Sources.h"
#include "sim/Stats.h"

namespace slots::sim {

// One way to win and what it brought over a run.
struct SourceRow {
  std::string key;   // unique among the rows: the name and, for lines, the game
  std::string name;  // "7 × 5", "Collosal jackpot", "collection award", "truncation"
  std::string game;  // "paid" or "free" for line wins; empty for the others
  std::uint64_t hits = 0;
  std::uint64_t of = 0;   // the spins the hits are counted over (the game's, or all)
  Chips units = 0;        // multiplier units (0 for the chips of a collection and the truncation)
  Chips scaledChips = 0;  // chips x 2^kUnitBits, exact
  double share = 0;       // of the total bet
  double shareCi95 = 0;   // half-width of its 95 % interval (0 where none is given)
  [[nodiscard]] double chips() const noexcept;
  [[nodiscard]] double oneIn() const noexcept;  // spins per hit; 0 without hits
};

// The rows in a fixed order: lines (paid, then free), jackpots, star, long icon, count mode,
// collection, truncation. Their scaled chips add up to the chips won times 2^kUnitBits.
[[nodiscard]] std::vector<SourceRow> SourceRows(const Stats& stats, const SourceTable& table,
                                                std::int32_t bet);

// The truncation over the run, in chips x 2^kUnitBits: chips won less the chips of the sources.
[[nodiscard]] Chips TruncationUnits(const Tally& tally, const SourceTable& table, std::int32_t bet);

// The free-spin game.
struct FreeGame {
  std::uint64_t triggers = 0;
  double spinsPerTrigger = 0, winPerTrigger = 0;  // win in stakes
  double share = 0, shareCi95 = 0;
};
[[nodiscard]] FreeGame FreeGameOf(const Stats& stats);

// The return at each checkpoint, with the half-width of its 95 % interval.
struct Convergence {
  std::vector<double> spins, rtp, ci95;
};
[[nodiscard]] Convergence ConvergenceOf(const Stats& stats);

}  // namespace slots::sim
