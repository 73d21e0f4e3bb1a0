// slots-cli simulate: the Monte Carlo par sheet of a machine.
#include "sim/Simulate.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <thread>

#include "cli/Command.h"
#include "cli/Output.h"
#include "cli/ParSheetOutput.h"
#include "core/SpinBlock.h"
#include "sim/LogExport.h"
#include "sim/MachineSetup.h"
#include "sim/Report.h"

namespace slots::cli {
namespace {

// The defaults are also marks: threads 0 means not given, an empty shard the whole run, an empty
// log no spin log, and an empty parSheet or report no such file.
struct Options {
  std::string machine;
  std::uint64_t spins = 0;
  std::int32_t bet = 10000;
  std::uint64_t seed = 1;
  unsigned threads = 0;
  bool json = false;
  std::string log;
  std::string shard;  // "I/N"
  std::string parSheet, report;
  std::string vectorUnit = "auto";
};

// Two units at most, with the smaller one cut off and not rounded: 3725 s gives "1h02m" and 125 s
// gives "2m05s". Below a minute the seconds are rounded.
std::string Duration(double s) {
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%dh%02dm", static_cast<int>(s / 3600), static_cast<int>(s / 60) % 60);
  else if (s >= 60)
    std::snprintf(buf, sizeof buf, "%dm%02ds", static_cast<int>(s / 60), static_cast<int>(s) % 60);
  else
    std::snprintf(buf, sizeof buf, "%.0fs", s);
  return buf;
}

// "I/N" with 0 <= I < N.
bool ParseShard(const std::string& text, unsigned& shard, unsigned& shards) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return false;
  // stoul throws when there is no digit or the number is too large; both end as a plain false.
  try {
    std::size_t a = 0, b = 0;
    const unsigned long i = std::stoul(text.substr(0, slash), &a);
    const unsigned long n = std::stoul(text.substr(slash + 1), &b);
    // a and b count the characters read, so trailing text is caught: for "1x/4" a is 1 but the
    // slash is at 2. The number of parts may be at most 1,048,576.
    if (a != slash || b != text.size() - slash - 1 || n == 0 || n > 1u << 20 || i >= n) return false;
    shard = static_cast<unsigned>(i);
    shards = static_cast<unsigned>(n);
    // stoul accepts a minus sign, so without this test "-0/4" would pass as part 0.
    return text[0] != '-' && text[slash + 1] != '-';
  } catch (const std::exception&) {
    return false;
  }
}

// The unit `name` asks for: "auto" the best this processor has. False, with the reason, for a
// name of no unit or a unit this processor lacks.
bool ChooseUnit(const std::string& name, core::VectorUnit& unit, std::string& error) {
  if (name == "auto") {
    unit = core::BestVectorUnit();
    return true;
  }
  if (!core::ParseVectorUnit(name, unit)) {
    error = "--vector-unit takes auto, avx512, avx2 or portable, not " + name;
    return false;
  }
  // A known name is not enough: playing with a unit the processor lacks would run instructions it
  // does not have.
  if (core::HasVectorUnit(unit)) return true;
  // The units this processor does have, joined by commas, so the message shows what can be asked
  // for instead.
  std::string present;
  for (const core::VectorUnit u : core::kVectorUnits)
    if (core::HasVectorUnit(u)) present += std::string(present.empty() ? "" : ", ") + core::VectorUnitName(u);
  error = "this processor has no " + name + " unit (it has " + present + ")";
  return false;
}

}  // namespace

bool WriteReportFile(const std::string& path, const std::string& text, std::string& error) {
  // Written beside the file and renamed over it: a reader never sees half a par sheet.
  const std::string part = path + ".part";
  {
    // The inner block closes the stream before the rename, so the file is complete when it takes
    // its final name.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes the buffered text out now; without it a full disk might not show until the stream
    // closes, after the test below.
    out.flush();
    if (!out) {
      error = "cannot write " + path;
      std::error_code ec;
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) {
    // The message is built before the clean-up, because remove reuses ec and would overwrite the
    // reason.
    error = "cannot write " + path + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

int PrintParSheet(const sim::SimReport& report, bool json, const std::string& parSheet,
                  const std::string& html, const char* command) {
  std::string error;
  // Both files are written before anything is printed, so when one fails no par sheet appears on
  // stdout. A table already written stays when the page fails.
  if (!parSheet.empty() && !WriteReportFile(parSheet, sim::ToCsv(report), error)) {
    return Complain(command, error);
  }
  if (!html.empty() && !WriteReportFile(html, sim::ToHtml(report), error)) {
    return Complain(command, error);
  }
  // A failed write is not seen here; with std::cout routed through Print it is remembered, and
  // Finish changes the status.
  std::cout << (json ? sim::ToJson(report) + "\n" : sim::ToText(report));
  return 0;
}

namespace {

int RunSimulate(const Options& opt) {
  sim::MachineSetup machine;
  std::string error;
  if (!sim::LoadMachine(ResolveMachine(opt.machine), machine, error)) {
    Complain("simulate", error + "\n" + MachineHint(opt.machine));
    return 2;
  }
  // Part 0 of 1 is the whole run, so "--shard 0/1" plays the same as no --shard.
  unsigned shard = 0, shards = 1;
  if (!opt.shard.empty() && !ParseShard(opt.shard, shard, shards)) {
    std::cerr << "simulate: --shard takes I/N with 0 <= I < N, e.g. 0/4\n";
    return 2;
  }
  if (shards > 1 && !opt.log.empty()) {
    std::cerr << "simulate: --log plays one whole run; leave out --shard\n";
    return 2;
  }
  // Checked for a log run as well, although that run is not given the unit.
  core::VectorUnit unit = core::VectorUnit::Portable;
  if (!ChooseUnit(opt.vectorUnit, unit, error)) {
    std::cerr << "simulate: " << error << "\n";
    return 2;
  }
  // hardware_concurrency may return 0 when the count is unknown; at least one thread is used then.
  const unsigned threads = opt.threads ? opt.threads : std::max(1u, std::thread::hardware_concurrency());
  // Tests the option and not the count worked out above: the number of cores may differ from host
  // to host, and the parts would then be split differently.
  if (shards > 1 && opt.threads == 0) {
    std::cerr << "simulate: --shard needs --threads: every part must split the run alike\n";
    return 2;
  }
  // This machine is built just to read its table and is gone after the line.
  const sim::SourceTable table = sim::TableOf(sim::SimMachine(machine.configure, opt.seed, 0).machine());
  // The clock starts after the set-up, so loading the machine is not counted in the time reported.
  const auto t0 = std::chrono::steady_clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  sim::Stats stats;
  sim::ThreadTimes times;
  if (!opt.log.empty()) {
    if (opt.threads > 1) {
      std::cerr << "simulate: --log plays on one thread; leave out --threads or give 1\n";
      return 2;
    }
    if (opt.spins > sim::kMaxLogSpins) {
      std::cerr << "simulate: --log writes at most " << sim::kMaxLogSpins << " spins\n";
      return 2;
    }
    if (!sim::ExportSpinLog(machine.configure, opt.bet, opt.spins, opt.seed, opt.log, stats, error)) {
      Complain("simulate", error);
      return 2;
    }
  } else {
    sim::RunOptions ro;
    ro.spins = opt.spins;
    ro.bet = opt.bet;
    ro.seed = opt.seed;
    ro.threads = threads;
    ro.shard = shard;
    ro.shards = shards;
    ro.unit = unit;
    sim::Progress progress;
    // The bar is drawn just when stderr is a terminal; sent to a file, its carriage returns would
    // pile up as text.
    const bool bar = isatty(STDERR_FILENO) != 0;
    auto tick = [&] {
      const double done = static_cast<double>(progress.spins.load(std::memory_order_relaxed));
      const double paid = static_cast<double>(progress.paid.load(std::memory_order_relaxed));
      const double won = static_cast<double>(progress.won.load(std::memory_order_relaxed));
      const double mine = static_cast<double>(opt.spins) / shards;  // this part's spins, about
      const double frac = mine > 0 ? done / mine : 1.0;
      const double t = seconds();
      const int width = 30;
      const int filled = static_cast<int>(frac * width);
      std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                         std::string(static_cast<std::size_t>(width - filled), ' ') + "] ";
      char buf[160];
      // The return counts the stake of paid spins alone, 25 lines at the bet: 1,000 paid spins at
      // 10,000 stake 250,000,000, so 240,000,000 won shows 96.0000%. The time left assumes the
      // pace so far: 30 s for a quarter of the work leaves 90 s, shown as "1m30s".
      std::snprintf(buf, sizeof buf, "%5.1f%% %.0f/%llu spins  RTP %.4f%%  left %s   ", 100 * frac, done,
                    static_cast<unsigned long long>(opt.spins),
                    paid > 0 ? 100 * won / (paid * 25.0 * opt.bet) : 0.0,
                    frac > 0 ? Duration(t * (1 - frac) / frac).c_str() : "?");
      std::cerr << line << buf << std::flush;
    };
    stats = sim::Simulate(machine.configure, ro, bar ? &progress : nullptr,
                          bar ? std::function<void()>(tick) : nullptr, &times);
    // Blanks out the bar and returns to the start of the row, so what is printed next does not mix
    // with its remains.
    if (bar) std::cerr << "\r" << std::string(110, ' ') << "\r" << std::flush;
  }
  // The simulator's lanes and sums hold a payout up to the int range; one that reached it was
  // held there, and figures from it would understate the return.
  if (stats.tally().max == std::numeric_limits<std::int32_t>::max()) {
    std::cerr << "simulate: a payout reached 2,147,483,647 chips, the most the simulator holds, so its "
                 "figures would be short; give a smaller --bet\n";
    return 2;
  }
  // A log run is recorded with one thread, whatever number was worked out above, because that is
  // how it was played.
  sim::RunInfo run{opt.seed, opt.spins, opt.log.empty() ? threads : 1u, shard, shards};
  // The report keeps the addresses of stats and table, so both must live until PrintParSheet has
  // returned.
  sim::SimReport report{machine.name, opt.bet, seconds(), &stats, times.rates(), &table, run};
  // A spin log is played spin by spin, with no vector unit.
  if (opt.log.empty()) report.vectorUnit = core::VectorUnitName(unit);
  return PrintParSheet(report, opt.json, opt.parSheet, opt.report, "simulate");
}

const Registration reg([](CLI::App& app) -> Runner {
  auto opt = std::make_shared<Options>();
  auto* sub = app.add_subcommand("simulate", "Play many spins of a machine and print its par sheet");
  sub->add_option("--machine", opt->machine,
                  "machine name (a file of machines/ or its examples/, e.g. Evening) or file")
      ->required();
  // The upper limit, 2^50, is below the 2^53 up to which a double holds each whole number, so the
  // bar's arithmetic starts from exact counts.
  sub->add_option("--spins", opt->spins, "number of spins, free spins included")
      ->required()
      ->check(CLI::Range(1ULL, 1ULL << 50));
  // At the largest bet the stake is 85,899,345 x 25 = 2,147,483,625, just inside 32 bits; one chip
  // more would give 2,147,483,650 and overflow.
  sub->add_option("--bet", opt->bet, "bet per line (stake = bet x 25)")->check(CLI::Range(1, 85'899'345));
  sub->add_option("--seed", opt->seed, "random seed (thread t draws from stream t)");
  // 0 is refused on the command line, so a 0 in the options can be read as "not given".
  sub->add_option("--threads", opt->threads, "worker threads (default: all cores)")
      ->check(CLI::Range(1u, 1024u));
  sub->add_flag("--json", opt->json, "print one JSON object");
  sub->add_option("--log", opt->log, "write the spin log (one thread, at most 1,000,000 spins)");
  sub->add_option("--shard", opt->shard,
                  "play part I of N of the run (I/N, 0-based; with --threads); merge the parts' --json");
  sub->add_option("--par-sheet", opt->parSheet, "write the return by source as a table (CSV)");
  sub->add_option("--report", opt->report, "write the par sheet as one HTML page with its plots");
  sub->add_option(
      "--vector-unit", opt->vectorUnit,
      "the vector unit to play with: auto (the best this processor has), avx512, avx2 or portable");
  return [opt] { return RunSimulate(*opt); };
});

}  // namespace
}  // namespace slots::cli
