// slots-cli audit: checks a spin log against itself and against the machine's mathematics.
#include "sim/Audit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "account/AccountSide.h"
#include "account/Level.h"
#include "account/Nrbf.h"
#include "cli/Command.h"
#include "cli/Output.h"
#include "sim/MachineSetup.h"
#include "sim/Report.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"

namespace slots::cli {
namespace {

struct Options {
  std::string file, machine;
  bool json = false;
  std::uint64_t simSpins = 2'000'000;
  double startWon = 0, startBet = 0;
  std::string save;  // the account saved after the log, whose totals give the starting ones
  bool startGiven = false;
};

// A starting total is a whole number of chips the game's totals hold: finite, not negative and
// at most 2^62 (a larger figure would leave no room for the log's own).
bool ToStart(const char* option, double value, double& out) {
  if (!sim::ValidStart(value)) {
    std::ostringstream why;
    why << option << " " << value << " is not a total of chips from 0 to " << 0x1p62;
    Complain("audit", why.str());
    return false;
  }
  out = value;
  return true;
}

// The account's totals from a save file, or an error naming the file.
bool SavedTotals(const std::string& file, double& won, double& bets, std::string& error) {
  constexpr std::size_t kMaxSaveSize = 1 << 16;  // a save file is under a kilobyte
  const storage::FileRead read = storage::ReadFileBounded(file, kMaxSaveSize, storage::Readable::StreamsToo);
  if (read.missing || !read.error.empty() || read.tooLarge) {
    error = read.missing    ? "cannot open " + file + ": " + std::strerror(ENOENT)
            : read.tooLarge ? file + ": too large for a save file"
                            : read.error;
    return false;
  }
  const std::vector<std::uint8_t>& bytes = read.bytes;
  const auto r = detail::DecodeSave(bytes);
  if (!r.level) {
    error = file + ": " + r.error;
    return false;
  }
  won = static_cast<double>(r.level->totalWon);
  bets = static_cast<double>(r.level->betsCount);
  // The side file beside it holds the exact totals while the save agrees with it.
  const std::string side = (std::filesystem::path(file).parent_path() / files::kSideFile).string();
  const storage::FileRead sideRead = storage::ReadFileBounded(side, 256);
  std::string sideError;
  const std::optional<SideFile> exact = sideRead.ok() ? DecodeSide(sideRead.bytes, sideError) : std::nullopt;
  if (exact && SaveAgrees(detail::FromStored(*r.level), exact->account)) {
    won = static_cast<double>(exact->account.totalWon);
    bets = static_cast<double>(exact->account.bets);
  }
  return true;
}

// The starting totals from an account saved after the log: its totals less the log's own. The
// account keeps its totals in single precision, so a fresh account may come out a little below
// zero; anything more means the save is not one written after this log.
bool StartFromSave(const std::string& save, const sim::LogSummary& log, sim::LogStart& start) {
  double won = 0, bets = 0;
  std::string error;
  if (!SavedTotals(save, won, bets, error)) {
    Complain("audit", "--save " + error);
    return false;
  }
  const double w = won - static_cast<double>(log.totalWon), b = bets - static_cast<double>(log.totalBet);
  const double slack = 1e-6 * std::max(won, bets) + 1.0;
  if (w < -slack || b < -slack) {
    std::ostringstream why;
    why << "--save " << save << ": its totals (won " << won << ", bet " << bets
        << ") are below the log's own (won " << log.totalWon << ", bet " << log.totalBet
        << "): save the account after the log was exported";
    Complain("audit", why.str());
    return false;
  }
  return ToStart("--save (total won before the log)", std::max(w, 0.0), start.won) &&
         ToStart("--save (total bet before the log)", std::max(b, 0.0), start.bets);
}

std::optional<sim::LogSummary> ReadLog(const std::string& file, const sim::LogStart& start) {
  // The log may come through a pipe (`audit <(zcat log.gz)`); a folder is refused with its reason.
  std::error_code ec;
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  const int err = errno;
  if (!in || std::filesystem::is_directory(file, ec)) {
    Complain("audit", "cannot open " + file + ": " + std::strerror(in ? EISDIR : err != 0 ? err : EIO));
    return std::nullopt;
  }
  sim::LogReadResult read = sim::ReadSpinLog(in, file, start);
  if (!read.summary) Complain("audit", read.error);
  return std::move(read.summary);
}

int RunAudit(const Options& opt) {
  sim::LogStart start;
  if (!ToStart("--start-won", opt.startWon, start.won) || !ToStart("--start-bet", opt.startBet, start.bets))
    return 2;
  sim::MachineSetup machine;
  std::string error;
  if (!sim::LoadMachine(ResolveMachine(opt.machine), machine, error)) {
    return Complain("audit", error + "\n" + MachineHint(opt.machine));
  }
  std::optional<sim::LogSummary> read = ReadLog(opt.file, start);
  if (!read) return 2;
  if (!opt.save.empty()) {
    // The log's own sums do not depend on the start; read it again from the totals before it.
    if (!StartFromSave(opt.save, *read, start)) return 2;
    read = ReadLog(opt.file, start);
    if (!read) return 2;
  }
  const sim::LogSummary& log = *read;
  // The game's running RTP counts the account's earlier spins as well.
  if (log.inconsistentRows > 0 && !opt.startGiven && opt.save.empty())
    Complain("audit",
             "the running RTP was checked from a fresh account; for a log played on an account with "
             "earlier spins give --save with the account saved after it, or --start-won and --start-bet");
  sim::AuditReport report{opt.file, machine.name, &log, nullptr, false};
  sim::RtpBand band;
  if (log.paidRows > 0) {
    band = sim::MachineBand(machine.configure, log.commonBet, log.paidRows, opt.simSpins);
    report.band = &band;
    report.insideBand = log.rtp() >= band.low && log.rtp() <= band.high;
  }
  Print(opt.json ? sim::ToJson(report) + "\n" : sim::ToText(report));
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
  auto* won = sub->add_option("--start-won", opt->startWon,
                              "total won shown when the log began (an account's earlier spins)");
  auto* bet = sub->add_option("--start-bet", opt->startBet, "total bet shown when the log began");
  sub->add_option("--save", opt->save,
                  "the account's save file written after the log: its totals give the starting ones")
      ->excludes(won)
      ->excludes(bet);
  return [opt, won, bet] {
    opt->startGiven = won->count() > 0 || bet->count() > 0;
    return RunAudit(*opt);
  };
});

}  // namespace
}  // namespace slots::cli
