#include "sim/LogExport.h"

#include <memory>

#include "engine/Debug.h"
#include "spin/SpinBtn.h"

namespace slots::sim {

bool ExportSpinLog(const Configure& configure, std::int32_t bet, std::uint64_t spins, std::uint64_t seed,
                   const std::string& file, Stats& stats, std::string& error) {
  if (spins > kMaxLogSpins) {
    error = "a spin log holds at most " + std::to_string(kMaxLogSpins) + " spins";
    return false;
  }
  const bool debugWas = engine::Debug::Enabled();
  engine::Debug::SetEnabledOnThisThread(false);
  SimMachine machine(configure, seed, 0);
  auto log = std::make_unique<SpinBtn::OddsLog>();
  const std::int32_t stake = bet * 25;
  const bool isScatter = machine.machine().flags.IsScatter;
  stats = Stats(stake);
  // The controller's shown totals, in single precision as it keeps them.
  float won = 0, bets = 0;
  for (std::uint64_t i = 0; i < spins; ++i) {
    const SpinOutcome o = machine.Spin(bet);
    stats.Add(o);
    SpinBtn::Odds* row = log->Row(static_cast<std::size_t>(i));
    if (o.free) {
      row->freespin = {SpinBtn::Odds::FreeSpinNote::Kind::FreeSpin, o.freeLeftBefore};
      if (bets == 0) bets = 1;
    } else {
      bets += static_cast<float>(stake);
    }
    if (!isScatter && machine.state().Rewarded)
      row->freespin = {SpinBtn::Odds::FreeSpinNote::Kind::Rewarded, 0};
    won += static_cast<float>(o.payout);
    row->bet = bet;
    row->payout = o.payout;
    row->rtp = won / bets;
    row->mp = machine.state().Multiplier;
    row->jackpot = o.jackpot;
  }
  stats.Finish();
  engine::Debug::SetEnabledOnThisThread(debugWas);
  if (!SpinBtn::WriteLog(file, *log, static_cast<std::size_t>(spins))) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace slots::sim
