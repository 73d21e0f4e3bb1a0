/*
 * Turns the raw counters of a run into the figures the reports print. SourceRows multiplies each
 * hit count by its multiplier from the source table and the bet, and closes the list with what
 * TruncationUnits finds left over against the chips really won. FreeGameOf and ConvergenceOf read
 * the same tally for the free-spin game and for the return at each checkpoint. Amounts stay
 * integers scaled by 2^kUnitBits until a share or an interval is taken, and nothing here changes
 * the Stats it is given.
 */
#include "sim/ParSheet.h"

#include <cmath>

#include "core/Jackpot.h"
#include "core/SpinBlock.h"

namespace slots::sim {

namespace {

constexpr long double kUnit = static_cast<long double>(1 << kUnitBits);

// The name of a line class at a level: "7 × 5", "any 2/3/5 × 5".
std::string LineName(std::size_t c, std::size_t level) {
  // The level is the number in "× 5"; SourceRows passes its table index plus 2, so names run from
  // 2 to 5. The mixed classes return first, and kSymbolCode is read only for the remaining ones.
  const std::string n = " × " + std::to_string(level);
  if (c == kMixedLow) return "any 2/3/5" + n;
  if (c == kMixedHigh) return "any 17/19/23" + n;
  return std::to_string(core::kSymbolCode[c]) + n;
}

// Paired by index with countHits, countUnits and countSq of the tally, so the order here must
// follow theirs.
constexpr std::array<const char*, 6> kCountNames{
    "count: covered reels", "count: 2", "count: 3", "count: 5", "count: 7", "count: 11"};

// Answers 0 for an empty denominator, so a run without bets or triggers reports zeros instead of
// infinities or NaN.
double Ratio(long double a, long double b) { return b != 0 ? static_cast<double>(a / b) : 0.0; }

// Half-width of the 95 % interval of a mean over n trials given its sum and sum of squares.
double Ci95(std::uint64_t n, long double sum, long double sumSq) {
  // The sample variance divides by n - 1, so fewer than two trials have no interval and report 0.
  if (n < 2) return 0;
  const long double nn = static_cast<long double>(n);
  const long double mean = sum / nn;
  // Four trials of 0, 0, 2 and 2 have sum 4 and sum of squares 8: the mean is 1, v is (8 - 4) / 3
  // and the half-width about 1.13. Rounding can push v slightly below zero when the trials are
  // nearly equal, hence the test before the root.
  const long double v = (sumSq - nn * mean * mean) / (nn - 1);
  return v > 0 ? static_cast<double>(1.96L * std::sqrt(v / nn)) : 0.0;
}

}  // namespace

double SourceRow::chips() const noexcept {
  return static_cast<double>(static_cast<long double>(scaledChips) / kUnit);
}

double SourceRow::oneIn() const noexcept {
  return hits ? static_cast<double>(of) / static_cast<double>(hits) : 0.0;
}

// Rebuilds the unrounded payout from hits times multipliers and subtracts it from the chips won,
// all in integers so that the difference is exact. If 10.5 chips were due and 10 were paid, the
// result is minus half of 2^kUnitBits.
Chips TruncationUnits(const Tally& t, const SourceTable& table, std::int32_t bet) {
  Chips units = 0;
  for (std::size_t g = 0; g < 2; ++g)
    for (std::size_t l = 0; l < 4; ++l)
      for (std::size_t c = 0; c < 16; ++c) units += static_cast<Chips>(t.lines[g][l][c]) * table.line[l][c];
  for (std::size_t j = 0; j < 4; ++j) units += static_cast<Chips>(t.jackpots[j]) * table.jackpot[j];
  for (std::size_t c = 0; c < 4; ++c) units += static_cast<Chips>(t.stars[c]) * table.star[c];
  // These counters hold whole multipliers while the table's entries are already scaled, so they
  // are brought to the same scale before being added.
  units += t.longIconUnits * (Chips{1} << kUnitBits);
  for (const Chips u : t.countUnits) units += u * (Chips{1} << kUnitBits);
  // Collection awards are plain chips that don't depend on a multiplier, so they are taken out of
  // the win before the comparison.
  return (t.won - t.collectionChips) * (Chips{1} << kUnitBits) - units * bet;
}

std::vector<SourceRow> SourceRows(const Stats& s, const SourceTable& table, std::int32_t bet) {
  const Tally& t = s.tally();
  const long double totalBet = static_cast<long double>(s.totalBet());
  std::vector<SourceRow> rows;
  // A source paying the same multiplier on each hit: its spread taken as that of a count of
  // independent hits.
  auto add = [&](std::string key, std::string name, std::string game, std::uint64_t hits, std::uint64_t of,
                 Chips units) {
    SourceRow r;
    r.key = std::move(key);
    r.name = std::move(name);
    r.game = std::move(game);
    r.hits = hits;
    r.of = of;
    r.units = units;
    r.scaledChips = units * bet;
    const long double chips = static_cast<long double>(r.scaledChips) / kUnit;
    r.share = Ratio(chips, totalBet);
    // The relative error of a count of hits is 1 / sqrt(hits). A source with a share of 0.10 and
    // 10,000 hits gets 1.96 * 0.10 / 100 = 0.00196.
    r.shareCi95 = hits ? Ratio(1.96L * chips / std::sqrt(static_cast<long double>(hits)), totalBet) : 0.0;
    rows.push_back(std::move(r));
  };
  for (std::size_t g = 0; g < 2; ++g) {
    if (g == 1 && !table.freeSpins) break;
    const char* game = g == 0 ? "paid" : "free";
    const std::uint64_t of = g == 0 ? s.paidSpins() : s.freeSpins();
    for (std::size_t l = 4; l-- > 0;)
      for (std::size_t c = 0; c < 16; ++c) {
        // Combinations that pay nothing get no row; having no units, they would not change the
        // sum.
        if (table.line[l][c] <= 0) continue;
        // The same name occurs in both games, so the key adds the game to stay unique; ToJson uses
        // it as the property name.
        const std::string name = LineName(c, l + 2);
        add(name + " " + game, name, game, t.lines[g][l][c], of,
            static_cast<Chips>(t.lines[g][l][c]) * table.line[l][c]);
      }
  }
  for (std::size_t j = 4; j-- > 0;) {
    if (table.jackpot[j] <= 0) continue;
    const std::string name = std::string(core::JackpotName(core::kJackpots[j])) + " jackpot";
    add(name, name, "", t.jackpots[j], s.spins(), static_cast<Chips>(t.jackpots[j]) * table.jackpot[j]);
  }
  for (std::size_t c = 1; c < 4; ++c) {
    if (!table.star_ || table.star[c] <= 0) continue;
    const std::string name = "star " + std::to_string(3 * c);
    add(name, name, "", t.stars[c], s.spins(), static_cast<Chips>(t.stars[c]) * table.star[c]);
  }
  if (table.longIcon)
    add("long icon reward", "long icon reward", "", t.longIcons, s.spins(), t.longIconUnits << kUnitBits);
  if (table.countMode) {
    for (std::size_t i = 0; i < 6; ++i) {
      add(kCountNames[i], kCountNames[i], "", t.countHits[i], s.spins(), t.countUnits[i] << kUnitBits);
      // The multiplier of a count varies from spin to spin: its spread over the paid spins.
      const long double b = static_cast<long double>(bet);
      // Replaces the interval add() has just stored in the last row. Ci95 works on chips per paid
      // spin, so the units are multiplied by the bet and their squares by the bet squared;
      // dividing by the stake turns the result into a share.
      rows.back().shareCi95 = Ratio(Ci95(s.paidSpins(), static_cast<long double>(t.countUnits[i]) * b,
                                         static_cast<long double>(t.countSq[i]) * b * b),
                                    static_cast<long double>(s.stake()));
    }
  }
  if (table.collection) {
    SourceRow r;
    r.key = r.name = "collection award";
    r.hits = t.collections;
    r.of = s.spins();
    // The award is already in chips, so no bet enters; the shift only puts it on the scale the
    // other rows use.
    r.scaledChips = t.collectionChips << kUnitBits;
    r.share = Ratio(static_cast<long double>(t.collectionChips), totalBet);
    r.shareCi95 = Ratio(Ci95(s.paidSpins(), static_cast<long double>(t.collectionChips),
                             static_cast<long double>(t.collectionSq)),
                        static_cast<long double>(s.stake()));
    rows.push_back(std::move(r));
  }
  // Has to be a row of its own for the scaled chips of the list to add up to the chips won. Its
  // hits and interval stay 0.
  SourceRow trunc;
  trunc.key = trunc.name = "truncation";
  trunc.of = s.spins();
  trunc.scaledChips = TruncationUnits(t, table, bet);
  trunc.share = Ratio(static_cast<long double>(trunc.scaledChips) / kUnit, totalBet);
  rows.push_back(std::move(trunc));
  return rows;
}

FreeGame FreeGameOf(const Stats& s) {
  const Tally& t = s.tally();
  FreeGame f;
  f.triggers = t.triggers;
  f.spinsPerTrigger = Ratio(static_cast<long double>(t.awarded), static_cast<long double>(t.triggers));
  f.winPerTrigger = Ratio(static_cast<long double>(t.freeWon),
                          static_cast<long double>(t.triggers) * static_cast<long double>(s.stake()));
  f.share = Ratio(static_cast<long double>(t.freeWon), static_cast<long double>(s.totalBet()));
  f.shareCi95 =
      Ratio(Ci95(t.trials, static_cast<long double>(t.freeWon), static_cast<long double>(t.freeTrialSq)),
            static_cast<long double>(s.stake()));
  return f;
}

Convergence ConvergenceOf(const Stats& s) {
  Convergence c;
  // Works on a copy, since the end of the run is added as a last point and the tally must keep
  // only its own checkpoints.
  std::vector<Checkpoint> points = s.tally().checkpoints;
  const Tally& t = s.tally();
  points.push_back({t.spins, t.paid, t.trials, t.won, t.trialSq});
  const long double stake = static_cast<long double>(s.stake());
  for (const auto& p : points) {
    // A checkpoint without paid spins has no bet to divide by. Skipping it in all three vectors at
    // once keeps their indexes in step.
    if (p.paid == 0) continue;
    const long double bet = static_cast<long double>(p.paid) * stake;
    c.spins.push_back(static_cast<double>(p.spins));
    c.rtp.push_back(static_cast<double>(static_cast<long double>(p.won) / bet));
    // Ci95 divides by the root of the trials; the last two factors exchange that for the root of
    // the paid spins, and cancel out when both counts are equal.
    c.ci95.push_back(Ci95(p.trials, static_cast<long double>(p.won), static_cast<long double>(p.trialSq)) /
                     static_cast<double>(stake) * std::sqrt(static_cast<double>(p.trials)) /
                     std::sqrt(static_cast<double>(p.paid)));
  }
  return c;
}

}  // namespace slots::sim
