// slots-cli: the headless tools for designers, support and tests.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/Command.h"
#include "machine/Registry.h"

namespace slots::cli {

std::vector<Command>& Registry() {
  static std::vector<Command> r;
  return r;
}

// Paths come from the command line: the non-throwing queries keep a name the system refuses
// (too long, a link loop) an ordinary "not this one".
namespace {

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ResolveMachine(const std::string& nameOrFile) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(nameOrFile, ec)) return nameOrFile;
  const auto machines = ToolMachines(SLOTS_MACHINES_DIR);
  for (const auto& m : machines)
    if (m.name == nameOrFile) return m.file;
  for (const auto& m : machines)  // "evening" is Evening
    if (SameLetters(m.name, nameOrFile)) return m.file;
  return nameOrFile;  // the loader reports what is wrong with it
}

std::string MachineHint(const std::string& nameOrFile) {
  std::error_code ec;
  if (std::filesystem::exists(ResolveMachine(nameOrFile), ec)) return {};
  std::string names;
  for (const auto& m : ToolMachines(SLOTS_MACHINES_DIR)) names += (names.empty() ? "" : ", ") + m.name;
  return "the machines are " + names + ", or give a machine file\n";
}

}  // namespace slots::cli

int main(int argc, char** argv) {
  CLI::App app{"slots-cli: evaluate, simulate and inspect slot machines and save files"};
  app.require_subcommand(1);
  std::vector<std::pair<CLI::App*, slots::cli::Runner>> runners;
  // Each setup returns its runner; the subcommand it created is the newest one.
  for (auto& c : slots::cli::Registry()) {
    auto before = app.get_subcommands({}).size();
    auto run = c.setup(app);
    auto subs = app.get_subcommands({});
    if (subs.size() > before) runners.emplace_back(subs.back(), std::move(run));
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  for (auto& [sub, run] : runners)
    if (sub->parsed()) return run();
  return 2;
}
