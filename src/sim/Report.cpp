#include "sim/Report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/Jackpot.h"
#include "json/Json.h"

namespace slots::sim {

namespace {

json::Object Jackpots(const std::array<std::uint64_t, 4>& j) {
  json::Object o;
  for (std::size_t r = 0; r < core::kJackpots.size(); ++r) o.Add(core::JackpotName(core::kJackpots[r]), j[r]);
  return o;
}

std::string Fmt(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

double PerTrigger(const Stats& s) {
  return s.freeSpinTriggers()
             ? static_cast<double>(s.freeSpinsAwarded()) / static_cast<double>(s.freeSpinTriggers())
             : 0.0;
}

}  // namespace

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
      .Add("total_bet", s.totalBet())
      .Add("total_won", s.totalWon())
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
      .Add("distribution", dist)
      .Add("seconds", r.seconds)
      .Add("spins_per_second", r.seconds > 0 ? static_cast<double>(s.spins()) / r.seconds : 0.0);
  if (!r.threadRates.empty()) o.Add("thread_spins_per_second", std::span<const double>(r.threadRates));
  return o.str();
}

std::string ToText(const SimReport& r) {
  const Stats& s = *r.stats;
  std::string t;
  t += "machine            " + r.machine + "\n";
  t += "spins              " + std::to_string(s.spins()) + " (" + std::to_string(s.paidSpins()) + " paid, " +
       std::to_string(s.freeSpins()) + " free)\n";
  t += "bet per line       " + std::to_string(r.bet) + " (stake " + std::to_string(s.stake()) + ")\n";
  t += "total bet / won    " + std::to_string(s.totalBet()) + " / " + std::to_string(s.totalWon()) + "\n";
  t += "RTP                " + Fmt("%.4f%%", 100 * s.rtp()) + " +/- " + Fmt("%.4f%%", 100 * s.rtpCi95()) +
       " (95%)\n";
  t += "hit rate           " + Fmt("%.4f%%", 100 * s.hitRate()) + "\n";
  t += "sd per spin        " + Fmt("%.4f", s.sd()) + " stakes (volatility index " +
       Fmt("%.4f", 1.645 * s.sd()) + ")\n";
  t += "max win            " + Fmt("%.3f", s.maxWin()) + " stakes\n";
  t += "free spin triggers " + std::to_string(s.freeSpinTriggers()) + " (" + Fmt("%.3f", PerTrigger(s)) +
       " free spins each)\n";
  t += "jackpots           ";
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
  t += "time               " + Fmt("%.3f", r.seconds) + " s (" +
       Fmt("%.0f", r.seconds > 0 ? static_cast<double>(s.spins()) / r.seconds : 0.0) + " spins/s)\n";
  if (!r.threadRates.empty()) {
    const auto [lo, hi] = std::minmax_element(r.threadRates.begin(), r.threadRates.end());
    t += "per thread         " + std::to_string(r.threadRates.size()) + " threads, " + Fmt("%.0f", *lo) +
         " .. " + Fmt("%.0f", *hi) + " spins/s\n";
  }
  return t;
}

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
  if (l.inconsistentRows == 0) {
    t += "rows               consistent (row numbers and running RTP)\n";
  } else {
    t += "rows               " + std::to_string(l.inconsistentRows) + " inconsistent; first at line " +
         std::to_string(l.firstInconsistentLine) + ": " + l.firstInconsistency + "\n";
  }
  if (r.band) {
    t += "machine's 99% band " + Fmt("%.4f%%", 100 * r.band->low) + " .. " +
         Fmt("%.4f%%", 100 * r.band->high) + " (mean " + Fmt("%.4f%%", 100 * r.band->mean) + " from " +
         std::to_string(r.band->simSpins) + " simulated spins)\n";
    t += std::string("observed RTP       ") + (r.insideBand ? "inside the band\n" : "OUTSIDE the band\n");
  } else {
    t += "observed RTP       no paid spins to judge\n";
  }
  t +=
      std::string("verdict            ") + (r.insideBand && l.inconsistentRows == 0 ? "ok" : "FAILED") + "\n";
  return t;
}

}  // namespace slots::sim
