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
#include "cli/Output.h"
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

bool IsMachineName(const std::string& name) {
  for (const auto& m : ToolMachines(SLOTS_MACHINES_DIR))
    if (m.name == name) return true;
  return false;
}

std::string MachineHint(const std::string& nameOrFile) {
  std::error_code ec;
  if (std::filesystem::exists(ResolveMachine(nameOrFile), ec)) return {};
  std::string names;
  for (const auto& m : ToolMachines(SLOTS_MACHINES_DIR)) names += (names.empty() ? "" : ", ") + m.name;
  return "the machines are " + names + ", or give a machine file\n";
}

}  // namespace slots::cli

namespace {

constexpr const char* kExitStatus =
    "Exit status: 0 success; 1 audit's FAILED verdict; 2 trouble: a usage error, a missing or unreadable "
    "file, damaged input, a result out of range, or output that could not be written.";

// `help` and `help SUBCOMMAND...`: what `SUBCOMMAND... --help` prints; status 2 for a name that
// is no subcommand.
int Help(CLI::App& app, const std::vector<std::string>& words) {
  CLI::App* sub = &app;
  std::vector<std::string> args{"--help"};  // CLI11 reads a vector from its back
  for (const std::string& w : words) {
    CLI::App* next = nullptr;
    for (CLI::App* s : sub->get_subcommands({}))
      if (s->get_name() == w) next = s;
    if (next == nullptr)
      return slots::cli::Complain("help", "no subcommand \"" + w + "\"; `slots-cli help` lists them");
    sub = next;
    args.insert(args.begin() + 1, w);
  }
  app.clear();
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  return 2;
}

int Run(int argc, char** argv) {
  CLI::App app{"slots-cli: evaluate, simulate and inspect slot machines and save files"};
  app.require_subcommand(1);
  app.footer(kExitStatus);
  // CLI11's own messages echo the words given: escaped, as every message is.
  app.failure_message([](const CLI::App* a, const CLI::Error& e) {
    return slots::cli::EscapedLines(CLI::FailureMessage::simple(a, e));
  });
  app.set_version_flag("--version", std::string("slots-cli ") + SLOTS_VERSION);
  std::vector<std::pair<CLI::App*, slots::cli::Runner>> runners;
  // Each setup returns its runner; the subcommand it created is the newest one.
  for (auto& c : slots::cli::Registry()) {
    auto before = app.get_subcommands({}).size();
    auto run = c.setup(app);
    auto subs = app.get_subcommands({});
    if (subs.size() > before) runners.emplace_back(subs.back(), std::move(run));
  }
  for (CLI::App* sub : app.get_subcommands({})) sub->footer(kExitStatus);
  auto* help = app.add_subcommand("help", "Print this help, or a subcommand's: help SUBCOMMAND");
  std::vector<std::string> helpWords;
  help->add_option("SUBCOMMAND", helpWords, "the subcommand (and its own, for save)");
  // A first word that names nothing would otherwise read as "A subcommand is required".
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    for (CLI::App* sub : app.get_subcommands({})) known = known || sub->get_name() == argv[1];
    if (!known)
      return slots::cli::Complain(
          "", std::string("no subcommand \"") + argv[1] + "\"; `slots-cli help` lists them");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : 2;
  }
  if (help->parsed()) return Help(app, helpWords);
  for (auto& [sub, run] : runners)
    if (sub->parsed()) return run();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  slots::cli::RouteStdout();
  return slots::cli::Finish(Run(argc, argv));
}
