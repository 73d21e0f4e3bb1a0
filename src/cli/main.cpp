// slots-cli: the headless tools for designers, support and tests.
#include <cstdio>
#include <filesystem>
#include <map>

#include "cli/Command.h"

namespace slots::cli {

std::vector<Command>& Registry() {
  static std::vector<Command> r;
  return r;
}

// Paths come from the command line: the non-throwing queries keep a name the system refuses
// (too long, a link loop) an ordinary "not this one".
std::string ResolveMachine(const std::string& nameOrFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(nameOrFile, ec)) return nameOrFile;
  for (const fs::path& dir : {fs::path(SLOTS_MACHINES_DIR), fs::path(SLOTS_MACHINES_DIR) / "examples"}) {
    const fs::path p = dir / (nameOrFile + ".toml");
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return nameOrFile;  // the loader reports what is wrong with it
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
