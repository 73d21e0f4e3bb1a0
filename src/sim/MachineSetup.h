// A machine file turned into what the simulator needs: its name and how to configure a
// freshly built hub and evaluator.
#pragma once

#include <string>

#include "sim/SimMachine.h"

namespace slots::sim {

struct MachineSetup {
  std::string name;
  Configure configure;
};

// Loads a machine file; false with the loader's error (file, line, key) when it cannot.
bool LoadMachine(const std::string& path, MachineSetup& out, std::string& error);

}  // namespace slots::sim
