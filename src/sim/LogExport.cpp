#include "sim/LogExport.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "payout/Payout.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots::sim {

bool ExportSpinLog(const Configure& configure, std::int32_t bet, std::uint64_t spins, std::uint64_t seed,
                   const std::string& file, Stats& stats, std::string& error) {
  namespace fs = std::filesystem;
  if (spins > kMaxLogSpins) {
    error = "a spin log holds at most " + std::to_string(kMaxLogSpins) + " spins";
    return false;
  }
  const bool debugWas = engine::Debug::Enabled();
  engine::Debug::SetEnabledOnThisThread(false);
  SimMachine machine(configure, seed, 0);
  auto btn = std::make_unique<SpinBtn>();
  const std::int32_t stake = bet * 25;
  const bool isScatter = machine.hub().IsScatter;
  stats = Stats(stake);
  // The controller's shown totals, in single precision as it keeps them.
  float won = 0, bets = 0;
  for (std::uint64_t i = 0; i < spins; ++i) {
    const SpinOutcome o = machine.Spin(bet);
    stats.Add(o);
    SpinBtn::Odds* row = btn->outCSV.Row(static_cast<std::size_t>(i));
    if (o.free) {
      row->freespin = {SpinBtn::Odds::FreeSpinNote::Kind::FreeSpin, o.freeLeftBefore};
      if (bets == 0) bets = 1;
    } else {
      bets += static_cast<float>(stake);
    }
    if (!isScatter && machine.payout().Rewarded) row->freespin = {SpinBtn::Odds::FreeSpinNote::Kind::Rewarded, 0};
    won += static_cast<float>(o.payout);
    row->bet = bet;
    row->payout = o.payout;
    row->rtp = won / bets;
    row->mp = machine.payout().Multiplier;
    row->jackpot = SpinBtn::Odds::JackpotFromName(machine.payout().JackPot);
  }
  stats.Finish();
  btn->_betTimes = static_cast<std::int32_t>(spins);
  engine::Debug::SetEnabledOnThisThread(debugWas);

  // The export writes to the data folder under its own name; point that folder at a fresh
  // directory beside the target, then move the file into place.
  const fs::path target = fs::absolute(fs::path(file));
  const fs::path dir = target.parent_path() / (target.filename().string() + ".export");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  engine::Application::SetDataDir(dir.string());
  const bool written = btn->SaveToFile();
  const fs::path exported = fs::path(SpinBtn::getPath());
  engine::Application::SetDataDir("");
  if (written) fs::rename(exported, target, ec);
  fs::remove_all(dir);
  if (!written || ec) {
    error = "cannot write " + target.string() + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

}  // namespace slots::sim
