/*
 * Plays a seeded run on one machine and writes it out as a spin log. Each outcome goes both into
 * the statistics and into a log row, whose return figure comes from totals carried across the
 * spins. The rows stay in memory until the last spin, so stats is already finished when a write
 * fails.
 */
#include "sim/LogExport.h"

#include <memory>

#include "engine/Debug.h"
#include "spinlog/SpinLog.h"

namespace slots::sim {

bool ExportSpinLog(const Configure& configure, std::int32_t bet, std::uint64_t spins, std::uint64_t seed,
                   const std::string& file, Stats& stats, std::string& error) {
  // Checked before anything else, so a refused run leaves stats untouched.
  if (spins > kMaxLogSpins) {
    error = "a spin log holds at most " + std::to_string(kMaxLogSpins) + " spins";
    return false;
  }
  const bool debugWas = engine::Debug::Enabled();
  engine::Debug::SetEnabledOnThisThread(false);
  SimMachine machine(configure, seed, 0);
  auto log = std::make_unique<spinlog::OddsLog>();
  const std::int32_t stake = bet * 25;
  const bool isScatter = machine.machine().flags.IsScatter;
  stats = Stats(stake);
  spinlog::RunningReturn shown;  // the controller's shown totals
  for (std::uint64_t i = 0; i < spins; ++i) {
    const SpinOutcome o = machine.Spin(bet);
    stats.Add(o, &machine.sources());
    spinlog::Odds& row = *log->Row(static_cast<std::size_t>(i));
    spinlog::NoteCharge(row, o.free, o.freeLeftBefore);
    // Stake and payout both go in before rtp() is read, so the row's figure includes its own spin.
    shown.Charge(o.free, stake);
    shown.Credit(o.payout);
    spinlog::NoteSettled(row, {.bet = bet,
                               .payout = o.payout,
                               .rtp = shown.rtp(),
                               .mp = machine.state().Multiplier,
                               .jackpot = o.jackpot,
                               .rewarded = machine.state().Rewarded,
                               .scatter = isScatter});
  }
  stats.Finish();
  engine::Debug::SetEnabledOnThisThread(debugWas);
  if (!spinlog::Write(file, *log, static_cast<std::size_t>(spins), /*followLinks=*/true)) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace slots::sim
