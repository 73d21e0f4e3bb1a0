/*
 * Writes a simulation or the audit of a spin log either as JSON or as aligned text. The simulation
 * forms take their totals from Stats and, only when a source table is given, add the rows, the
 * free-spin game and, in JSON, the convergence, the run's settings and the raw tally. The audit
 * forms read a log summary and an optional band of expected return, and end in a verdict that both
 * derive from the same condition. Small helpers format numbers and pad columns, and no state is
 * kept between calls.
 */
#include "sim/Report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/Jackpot.h"
#include "json/Json.h"

namespace slots::sim {

namespace {

// Position r of the counters belongs to entry r of kJackpots, which supplies the property name.
json::Object Jackpots(const std::array<std::uint64_t, 4>& j) {
  json::Object o;
  for (std::size_t r = 0; r < core::kJackpots.size(); ++r) o.Add(core::JackpotName(core::kJackpots[r]), j[r]);
  return o;
}

// The result is cut at 63 characters, the room the buffer leaves beside the terminating zero.
std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A run that never triggered the free spins reports 0 here instead of dividing by zero.
double PerTrigger(const Stats& s) {
  return s.freeSpinTriggers()
             ? static_cast<double>(s.freeSpinsAwarded()) / static_cast<double>(s.freeSpinTriggers())
             : 0.0;
}

// One name for all integer types lets List and ListOf print any counter. Chips and Squares have
// overloads of their own and go through ToString; a new counter type needs one here as well.
std::string Int(Chips v) { return ToString(v); }
std::string Int(Squares v) { return ToString(v); }
std::string Int(std::uint64_t v) { return std::to_string(v); }
std::string Int(std::int64_t v) { return std::to_string(v); }

// Gives the text of a JSON array, such as [4,0,7], for AddNumber to take. The comma goes before
// each element but the first, so none trails.
template <class T, std::size_t N>
std::string List(const std::array<T, N>& a) {
  std::string s = "[";
  for (std::size_t i = 0; i < N; ++i) {
    if (i) s += ',';
    s += Int(a[i]);
  }
  return s + "]";
}

// Prints one field of each element: f picks it, and its type must be one that Int accepts. An
// empty vector gives [].
template <class T, class F>
std::string ListOf(const std::vector<T>& v, F&& f) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += Int(f(v[i]));
  }
  return s + "]";
}

std::string Doubles(const std::vector<double>& v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += json::Number(v[i]);
  }
  return s + "]";
}

// Indexed by the first dimension of the tally's lines, 0 for paid and 1 for free, so the order is
// fixed.
const char* const kGames[2] = {"paid", "free"};

// The raw counters behind the derived figures. Chips and squares are written as integer digits and
// don't pass through a double, which is exact only up to 2^53.
json::Object TallyJson(const Stats& s) {
  const Tally& t = s.tally();
  json::Object o;
  o.Add("stake", s.stake())
      .Add("spins", t.spins)
      .Add("paid", t.paid)
      .Add("hits", t.hits)
      .AddNumber("won", Int(t.won))
      .AddNumber("won_sq", Int(t.wonSq))
      .Add("max", t.max)
      .Add("trials", t.trials)
      .AddNumber("trial_sq", Int(t.trialSq))
      .Add("triggers", t.triggers)
      .Add("awarded", t.awarded)
      .Add("collections", t.collections)
      .AddNumber("jackpots", List(t.jackpots))
      .AddNumber("win_classes", List(t.winClasses))
      .AddNumber("buckets", List(t.buckets));
  // Makes eight keys, from lines_paid_2 to lines_free_5: the table index plus 2 is the level, as
  // in SourceRows.
  for (std::size_t g = 0; g < 2; ++g)
    for (std::size_t l = 0; l < 4; ++l)
      o.AddNumber("lines_" + std::string(kGames[g]) + "_" + std::to_string(l + 2), List(t.lines[g][l]));
  // The checkpoints go out as five parallel arrays, where the same position in each belongs to the
  // same checkpoint, so a reader must take them together.
  o.AddNumber("stars", List(t.stars))
      .Add("long_icons", t.longIcons)
      .AddNumber("long_icon_units", Int(t.longIconUnits))
      .AddNumber("count_hits", List(t.countHits))
      .AddNumber("count_units", List(t.countUnits))
      .AddNumber("count_sq", List(t.countSq))
      .AddNumber("collection_chips", Int(t.collectionChips))
      .AddNumber("collection_sq", Int(t.collectionSq))
      .AddNumber("free_won", Int(t.freeWon))
      .AddNumber("free_trial_sq", Int(t.freeTrialSq))
      .AddNumber("checkpoint_spins", ListOf(t.checkpoints, [](const Checkpoint& c) { return c.spins; }))
      .AddNumber("checkpoint_paid", ListOf(t.checkpoints, [](const Checkpoint& c) { return c.paid; }))
      .AddNumber("checkpoint_trials", ListOf(t.checkpoints, [](const Checkpoint& c) { return c.trials; }))
      .AddNumber("checkpoint_won", ListOf(t.checkpoints, [](const Checkpoint& c) { return c.won; }))
      .AddNumber("checkpoint_trial_sq", ListOf(t.checkpoints, [](const Checkpoint& c) { return c.trialSq; }));
  return o;
}

// The multipliers are written as the scaled integers of the table, not as decimals, so no digits
// are lost. The key star holds the values and star_feature the flag that says whether they apply.
json::Object TableJson(const SourceTable& t) {
  json::Object o;
  for (std::size_t l = 0; l < 4; ++l) o.AddNumber("line_" + std::to_string(l + 2), List(t.line[l]));
  o.AddNumber("jackpot", List(t.jackpot))
      .AddNumber("star", List(t.star))
      .Add("free_spins", t.freeSpins)
      .Add("star_feature", t.star_)
      .Add("long_icon", t.longIcon)
      .Add("count_mode", t.countMode)
      .Add("collection", t.collection);
  return o;
}

}  // namespace

// Needs the stats to be set; the table, the vector unit and the thread rates are optional, and
// their keys are missing from the output when absent, so a reader has to test for them.
std::string ToJson(const SimReport& r) {
  const Stats& s = *r.stats;
  json::Object wc;
  wc.Add("3-4", s.winClasses()[0]).Add("5-9", s.winClasses()[1]).Add("10+", s.winClasses()[2]);
  json::Object dist;
  for (std::size_t b = 0; b < kBucketNames.size(); ++b) dist.Add(kBucketNames[b], s.distribution()[b]);
  json::Object o;
  o.Add("machine", r.machine)
      .Add("spins", s.spins())
      .Add("paid_spins", s.paidSpins())
      .Add("free_spins", s.freeSpins())
      .Add("bet", r.bet)
      .AddNumber("total_bet", Int(s.totalBet()))
      .AddNumber("total_won", Int(s.totalWon()))
      .Add("rtp", s.rtp())
      .Add("rtp_ci95", s.rtpCi95())
      .Add("hit_rate", s.hitRate())
      .Add("sd", s.sd())
      .Add("volatility_index", 1.645 * s.sd())
      .Add("free_spin_triggers", s.freeSpinTriggers())
      .Add("free_spins_per_trigger", PerTrigger(s))
      .Add("jackpots", Jackpots(s.jackpots()))
      .Add("collection_awards", s.collectionAwards())
      .Add("max_win", s.maxWin())
      .Add("win_classes", wc)
      .Add("distribution", dist);
  // Everything in this block appears together or not at all, including the convergence, the run
  // and the tally, which don't themselves need the table.
  if (r.table) {
    json::Object sources;
    for (const auto& row : SourceRows(s, *r.table, r.bet)) {
      json::Object x;
      x.Add("name", row.name)
          .Add("game", row.game)
          .Add("hits", row.hits)
          .Add("one_in", row.oneIn())
          .Add("multiplier", static_cast<double>(static_cast<long double>(row.units) / (1 << kUnitBits)))
          .Add("chips", row.chips())
          .Add("share", row.share)
          .Add("share_ci95", row.shareCi95);
      // Keyed by row.key because the name alone repeats: the same line can have a row in the paid
      // and in the free game.
      sources.Add(row.key, x);
    }
    const FreeGame f = FreeGameOf(s);
    json::Object free;
    free.Add("triggers", f.triggers)
        .Add("spins_per_trigger", f.spinsPerTrigger)
        .Add("win_per_trigger", f.winPerTrigger)
        .Add("share", f.share)
        .Add("share_ci95", f.shareCi95);
    const Convergence c = ConvergenceOf(s);
    json::Object conv;
    conv.AddNumber("spins", Doubles(c.spins))
        .AddNumber("rtp", Doubles(c.rtp))
        .AddNumber("ci95", Doubles(c.ci95));
    json::Object run;
    run.Add("seed", r.run.seed)
        .Add("spins", r.run.spins)
        .Add("threads", static_cast<std::int64_t>(r.run.threads))
        .Add("shard", static_cast<std::int64_t>(r.run.shard))
        .Add("shards", static_cast<std::int64_t>(r.run.shards));
    o.Add("sources", sources)
        .Add("free_game", free)
        .Add("convergence", conv)
        .Add("run", run)
        .Add("table", TableJson(*r.table))
        .Add("tally", TallyJson(s));
  }
  // The pointer may be null, and building a std::string from null is undefined, hence the test.
  if (r.vectorUnit) o.Add("vector_unit", std::string(r.vectorUnit));
  // A run too short for the clock to measure has 0 seconds; its rate is given as 0 instead of
  // infinity.
  o.Add("seconds", r.seconds)
      .Add("spins_per_second", r.seconds > 0 ? static_cast<double>(s.spins()) / r.seconds : 0.0);
  if (!r.threadRates.empty()) o.Add("thread_spins_per_second", std::span<const double>(r.threadRates));
  return o.str();
}

namespace {

// Text already as wide as the column comes back whole and uncut, so an overlong name shifts its
// line but loses nothing.
std::string Pad(std::string s, std::size_t width, bool right = false) {
  // Width in characters: "×" takes two bytes and one column.
  std::size_t cols = 0;
  // Counts every byte except UTF-8 continuation bytes, whose top two bits are 10. "7 × 5" is six
  // bytes but five columns, so in a column of 22 it gets 17 spaces.
  for (const char c : s) cols += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  const std::string fill(cols < width ? width - cols : 0, ' ');
  return right ? fill + s : s + fill;
}

// oneIn() gives 0 for a source without hits, shown here as a dash.
std::string OneIn(double v) { return v > 0 ? Fmt("%.1f", v) : "-"; }

// Dereferences the table without a test, so the caller must make sure it is set, as ToText does.
std::string SourcesText(const SimReport& r) {
  const Stats& s = *r.stats;
  std::string t = "return by source   (share of the total bet, 95% interval; 1 in N spins of its game)\n";
  // The widths must match those of the rows and the total line below.
  t += "  " + Pad("source", 22) + Pad("game", 5) + Pad("hits", 14, true) + Pad("1 in", 14, true) +
       Pad("chips", 22, true) + Pad("share", 12, true) + Pad("+/-", 11, true) + "\n";
  double sum = 0;
  for (const auto& row : SourceRows(s, *r.table, r.bet)) {
    sum += row.share;
    // The truncation keeps its chips and share, but its hits, frequency and interval are blank, as
    // no spin hits it.
    const bool trunc = row.key == "truncation";
    t += "  " + Pad(row.name, 22) + Pad(row.game, 5) + Pad(trunc ? "" : std::to_string(row.hits), 14, true) +
         Pad(trunc ? "" : OneIn(row.oneIn()), 14, true) + Pad(Fmt("%.1f", row.chips()), 22, true) +
         Pad(Fmt("%.4f%%", 100 * row.share), 12, true) +
         Pad(trunc ? "" : Fmt("%.4f%%", 100 * row.shareCi95), 11, true) + "\n";
  }
  // 27 covers the source and game columns (22 + 5) and 28 the hits and frequency (14 + 14), which
  // puts the totals under chips and share.
  t += "  " + Pad("total", 27) + Pad("", 28) + Pad(Int(s.totalWon()), 22, true) +
       Pad(Fmt("%.4f%%", 100 * sum), 12, true) + "\n";
  const FreeGame f = FreeGameOf(s);
  if (r.table->freeSpins)
    t += "free-spin game     " + std::to_string(f.triggers) + " triggers, " + Fmt("%.3f", f.spinsPerTrigger) +
         " spins and " + Fmt("%.3f", f.winPerTrigger) + " stakes each, share " +
         Fmt("%.4f%%", 100 * f.share) + " +/- " + Fmt("%.4f%%", 100 * f.shareCi95) + "\n";
  return t;
}

}  // namespace

// Each label is padded by hand to 19 characters so that the values line up; a new line should keep
// to that width.
std::string ToText(const SimReport& r) {
  const Stats& s = *r.stats;
  std::string t;
  t += "machine            " + r.machine + "\n";
  t += "spins              " + std::to_string(s.spins()) + " (" + std::to_string(s.paidSpins()) + " paid, " +
       std::to_string(s.freeSpins()) + " free)\n";
  t += "bet per line       " + std::to_string(r.bet) + " (stake " + std::to_string(s.stake()) + ")\n";
  t += "total bet / won    " + Int(s.totalBet()) + " / " + Int(s.totalWon()) + "\n";
  t += "RTP                " + Fmt("%.4f%%", 100 * s.rtp()) + " +/- " + Fmt("%.4f%%", 100 * s.rtpCi95()) +
       " (95%)\n";
  t += "hit rate           " + Fmt("%.4f%%", 100 * s.hitRate()) + "\n";
  t += "sd per spin        " + Fmt("%.4f", s.sd()) + " stakes (volatility index " +
       Fmt("%.4f", 1.645 * s.sd()) + ")\n";
  t += "max win            " + Fmt("%.3f", s.maxWin()) + " stakes\n";
  t += "free spin triggers " + std::to_string(s.freeSpinTriggers()) + " (" + Fmt("%.3f", PerTrigger(s)) +
       " free spins each)\n";
  t += "jackpots           ";
  // A comma follows the first three kinds and a line break the last, so this loop also ends the
  // line begun above.
  for (std::int32_t j = 0; j < 4; ++j)
    t += std::string(core::JackpotName(core::kJackpots[static_cast<std::size_t>(j)])) + " " +
         std::to_string(s.jackpots()[static_cast<std::size_t>(j)]) + (j < 3 ? ", " : "\n");
  t += "collection awards  " + std::to_string(s.collectionAwards()) + "\n";
  t += "win classes        3-4x " + std::to_string(s.winClasses()[0]) + ", 5-9x " +
       std::to_string(s.winClasses()[1]) + ", 10x+ " + std::to_string(s.winClasses()[2]) + "\n";
  t += "payout in stakes   ";
  for (std::size_t b = 0; b < kBucketNames.size(); ++b)
    t += std::string(kBucketNames[b]) + ": " + std::to_string(s.distribution()[b]) +
         (b + 1 < kBucketNames.size() ? ", " : "\n");
  t += "                   (buckets [1,2), [2,5), [5,10), [10,50), [50,100), 100 and above)\n";
  // The test is required, since SourcesText reads the table unconditionally.
  if (r.table) t += SourcesText(r);
  if (r.vectorUnit) t += "vector unit        " + std::string(r.vectorUnit) + "\n";
  t += "time               " + Fmt("%.3f", r.seconds) + " s (" +
       Fmt("%.0f", r.seconds > 0 ? static_cast<double>(s.spins()) / r.seconds : 0.0) + " spins/s)\n";
  if (!r.threadRates.empty()) {
    // minmax_element returns iterators, which could not be dereferenced for an empty list; the
    // enclosing test rules that out.
    const auto [lo, hi] = std::minmax_element(r.threadRates.begin(), r.threadRates.end());
    t += "per thread         " + std::to_string(r.threadRates.size()) + " threads, " + Fmt("%.0f", *lo) +
         " .. " + Fmt("%.0f", *hi) + " spins/s\n";
  }
  return t;
}

// The log summary must be set, while the band may be absent, and then the keys for the expected
// return and inside_band are left out.
std::string ToJson(const AuditReport& r) {
  const LogSummary& l = *r.log;
  json::Object o;
  o.Add("file", r.file)
      .Add("machine", r.machine)
      .Add("rows", l.rows)
      .Add("paid_spins", l.paidRows)
      .Add("free_spins", l.freeRows)
      .Add("total_bet", l.totalBet)
      .Add("total_won", l.totalWon)
      .Add("rtp", l.rtp())
      .Add("hit_rate", l.hitRate())
      .Add("jackpots", Jackpots(l.jackpots))
      .Add("rows_consistent", l.inconsistentRows == 0)
      .Add("inconsistent_rows", l.inconsistentRows);
  // The line and the description mean something only once an inconsistent row was found, so they
  // are written only then.
  if (l.inconsistentRows) {
    o.Add("first_inconsistent_line", l.firstInconsistentLine)
        .Add("first_inconsistency", l.firstInconsistency);
  }
  if (r.band) {
    o.Add("expected_rtp", r.band->mean)
        .Add("band_low", r.band->low)
        .Add("band_high", r.band->high)
        .Add("simulated_spins", r.band->simSpins)
        .Add("inside_band", r.insideBand);
  }
  // Both conditions must hold: the return inside the band and no inconsistent row. insideBand
  // counts even when there is no band, so whoever fills the report has to set it in that case too.
  o.Add("verdict", r.insideBand && l.inconsistentRows == 0 ? "ok" : "failed");
  return o.str();
}

std::string ToText(const AuditReport& r) {
  const LogSummary& l = *r.log;
  std::string t;
  t += "file               " + r.file + "\n";
  t += "machine            " + r.machine + "\n";
  t += "rows               " + std::to_string(l.rows) + " (" + std::to_string(l.paidRows) + " paid, " +
       std::to_string(l.freeRows) + " free)\n";
  t += "total bet / won    " + std::to_string(l.totalBet) + " / " + std::to_string(l.totalWon) + "\n";
  t += "RTP                " + Fmt("%.4f%%", 100 * l.rtp()) + "\n";
  t += "hit rate           " + Fmt("%.4f%%", 100 * l.hitRate()) + "\n";
  t += "jackpots           ";
  for (std::int32_t j = 0; j < 4; ++j)
    t += std::string(core::JackpotName(core::kJackpots[static_cast<std::size_t>(j)])) + " " +
         std::to_string(l.jackpots[static_cast<std::size_t>(j)]) + (j < 3 ? ", " : "\n");
  // Names only the first inconsistent line next to the count, enough to find where the log goes
  // wrong.
  if (l.inconsistentRows == 0) {
    t += "rows               consistent (row numbers and running RTP)\n";
  } else {
    t += "rows               " + std::to_string(l.inconsistentRows) + " inconsistent; first at line " +
         std::to_string(l.firstInconsistentLine) + ": " + l.firstInconsistency + "\n";
  }
  // The bounds and the mean are fractions and are shown as percentages; a null band means there is
  // nothing to compare with, and a plain sentence says so.
  if (r.band) {
    t += "machine's 99% band " + Fmt("%.4f%%", 100 * r.band->low) + " .. " +
         Fmt("%.4f%%", 100 * r.band->high) + " (mean " + Fmt("%.4f%%", 100 * r.band->mean) + " from " +
         std::to_string(r.band->simSpins) + " simulated spins)\n";
    t += std::string("observed RTP       ") + (r.insideBand ? "inside the band\n" : "OUTSIDE the band\n");
  } else {
    t += "observed RTP       no paid spins to judge\n";
  }
  // The same condition as in the JSON form. The two must stay equal, or one audit would give
  // different verdicts depending on the output chosen.
  t +=
      std::string("verdict            ") + (r.insideBand && l.inconsistentRows == 0 ? "ok" : "FAILED") + "\n";
  return t;
}

}  // namespace slots::sim
