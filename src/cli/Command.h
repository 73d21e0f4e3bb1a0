// Subcommands of slots-cli register themselves here; main() builds the command line from them.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

namespace slots::cli {

// Exit status of a subcommand: 0 success, 1 a negative finding, 2 bad input.
using Runner = std::function<int()>;

struct Command {
  // Adds the subcommand's options to app and returns what runs it.
  std::function<Runner(CLI::App& app)> setup;
};

std::vector<Command>& Registry();

struct Registration {
  explicit Registration(std::function<Runner(CLI::App&)> setup) { Registry().push_back({std::move(setup)}); }
};

// Resolves NAME (a machine of the build's machines/ folder, e.g. "Evening") or a FILE path.
// Names may differ in case from the file's ("evening").
[[nodiscard]] std::string ResolveMachine(const std::string& nameOrFile);
// Whether name is one of the build's machines (exactly, as the game names its files).
[[nodiscard]] bool IsMachineName(const std::string& name);
// For a name that is no machine: a line naming the machines there are; empty otherwise.
[[nodiscard]] std::string MachineHint(const std::string& nameOrFile);

}  // namespace slots::cli
