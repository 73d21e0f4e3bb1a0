// slots-cli audit: checks a spin log against itself and against the machine's mathematics.
#include "sim/Audit.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "cli/Command.h"
#include "sim/MachineSetup.h"
#include "sim/Report.h"

namespace slots::cli {
namespace {

struct Options {
  std::string file, machine;
  bool json = false;
  std::uint64_t simSpins = 2'000'000;
  double startWon = 0, startBet = 0;
};

// A starting total is one of the game's single-precision totals: finite, not negative and
// within what a float holds (a larger figure would become infinite and match any row).
bool ToStart(const char* option, double value, float& out) {
  if (!(value >= 0.0 && value <= static_cast<double>(std::numeric_limits<float>::max())) ||
      !sim::ValidStart(static_cast<float>(value))) {
    std::cerr << "audit: " << option << " " << value << " is not a total of chips from 0 to "
              << std::numeric_limits<float>::max() << "\n";
    return false;
  }
  out = static_cast<float>(value);
  return true;
}

int RunAudit(const Options& opt) {
  sim::LogStart start;
  if (!ToStart("--start-won", opt.startWon, start.won) || !ToStart("--start-bet", opt.startBet, start.bets))
    return 2;
  sim::MachineSetup machine;
  std::string error;
  if (!sim::LoadMachine(ResolveMachine(opt.machine), machine, error)) {
    std::cerr << "audit: " << error << "\n";
    return 2;
  }
  std::error_code ec;
  std::ifstream in(opt.file, std::ios::binary);
  if (!in || std::filesystem::is_directory(opt.file, ec)) {
    std::cerr << "audit: " << opt.file << ": cannot open the file\n";
    return 2;
  }
  const sim::LogReadResult read = sim::ReadSpinLog(in, opt.file, start);
  if (!read.summary) {
    std::cerr << "audit: " << read.error << "\n";
    return 2;
  }
  const sim::LogSummary& log = *read.summary;
  sim::AuditReport report{opt.file, machine.name, &log, nullptr, false};
  sim::RtpBand band;
  if (log.paidRows > 0) {
    band = sim::MachineBand(machine.configure, log.commonBet, log.paidRows, opt.simSpins);
    report.band = &band;
    report.insideBand = log.rtp() >= band.low && log.rtp() <= band.high;
  }
  std::cout << (opt.json ? sim::ToJson(report) + "\n" : sim::ToText(report));
  return report.insideBand && log.inconsistentRows == 0 ? 0 : 1;
}

const Registration reg([](CLI::App& app) -> Runner {
  auto opt = std::make_shared<Options>();
  auto* sub = app.add_subcommand("audit", "Check a spin log: its own figures and the machine's 99% RTP band");
  sub->add_option("file", opt->file, "spin log (the game's export or simulate --log)")->required();
  sub->add_option("--machine", opt->machine, "machine name or file the log was played on")->required();
  sub->add_flag("--json", opt->json, "print one JSON object");
  sub->add_option("--sim-spins", opt->simSpins, "spins simulated for the band")
      ->check(CLI::Range(10'000ULL, 1ULL << 40));
  sub->add_option("--start-won", opt->startWon,
                  "total won shown when the log began (an account's earlier spins)");
  sub->add_option("--start-bet", opt->startBet, "total bet shown when the log began");
  return [opt] { return RunAudit(*opt); };
});

}  // namespace
}  // namespace slots::cli
