/*
 * Loads a machine file into one read-only config, which the returned configure function shares and
 * keeps alive after LoadMachine returns; a failed load leaves the output untouched.
 */
#include "sim/MachineSetup.h"

#include <memory>

#include "machine/Machine.h"

namespace slots::sim {

bool LoadMachine(const std::string& path, MachineSetup& out, std::string& error) {
  MachineLoad load = LoadMachineFile(path);
  if (!load.ok()) {
    error = load.error.empty() ? "cannot load machine " + path : load.error;
    return false;
  }
  auto config = std::make_shared<const MachineConfig>(std::move(*load.config));
  out.name = config->name;
  out.configure = [config](core::MachineFlags& hub, core::FeatureState& payout) {
    Apply(*config, hub);
    Apply(*config, payout);
  };
  return true;
}

}  // namespace slots::sim
