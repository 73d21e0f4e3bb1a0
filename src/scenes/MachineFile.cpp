/*
 * Loads a machine file and copies its settings into the spin controller first, then the hub and
 * the evaluator, returning an empty string on success.
 */
#include "scenes/MachineFile.h"

#include "machine/Machine.h"
#include "payout/Payout.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots::scenes {

std::string ConfigureMachine(const std::string& path, GameManager& hub, Payout& payout, SpinBtn& spin) {
  const MachineLoad load = LoadMachineFile(path);
  const MachineConfig::SpinBtnFields defaults;
  // A failed load falls back to default fields, so both cycle times are still set.
  const MachineConfig::SpinBtnFields& f = load.ok() ? load.config->spinBtn : defaults;
  spin._spinTime = f._spinTime;
  spin._reelStopInterval = f._reelStopInterval;
  // An optional setting the file omits leaves the controller's value alone.
  if (f._totalBalance) spin._totalBalance = core::WholeChips(*f._totalBalance);
  if (f._freespinCount) spin._freespinCount = *f._freespinCount;
  if (f._betTimes) spin._betTimes = *f._betTimes;
  if (f._winCount) spin._winCount = *f._winCount;
  if (!load.ok()) return load.error.empty() ? "cannot read the machine file " + path : load.error;
  Apply(*load.config, hub);
  Apply(*load.config, payout);
  return {};
}

}  // namespace slots::scenes
