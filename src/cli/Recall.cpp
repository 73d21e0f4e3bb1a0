// slots-cli recall: the last spins each machine kept in a data folder, newest first, as text,
// as JSON lines, or as grid lines that `slots-cli eval` pays again exactly as they were paid.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Output.h"
#include "json/Json.h"
#include "recall/RecallFile.h"
#include "recall/RecallFormat.h"
#include "storage/FileNames.h"

namespace slots::cli {
namespace {

// Filled by CLI11 while it parses. An empty machine means all those found in the folder, and json
// and grids cannot both be set.
struct RecallOptions {
  std::string dir;
  std::string machine;
  bool json = false;
  bool grids = false;
};

std::string Utc(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // A time whose year does not fit std::tm is printed as its plain number of seconds, so a strange
  // record still gets a line.
  if (gmtime_r(&t, &tm) == nullptr) return std::to_string(seconds);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The indexes, 0 to 24, of the lines that won, in rising order; empty for a spin without a win.
std::vector<std::int32_t> Lines(const recall::SpinRecord& r) {
  std::vector<std::int32_t> out;
  for (int i = 0; i < 25; ++i)
    if (r.Won(i)) out.push_back(i);
  return out;
}

std::string Joined(std::span<const std::int32_t> v, char sep) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s.push_back(sep);
    s += std::to_string(v[i]);
  }
  return s;
}

// The line `slots-cli eval` reads: the codes, then what the spin was played with.
std::string GridLine(const recall::SpinRecord& r) {
  // The separators are those ParseGridLine expects: commas between codes, a blank before each
  // setting and '/' between the sums, as in "... bet=100 collection=3/0/5 progress=7". Change them
  // in both places or eval refuses the line.
  std::string s = Joined(r.cells, ',') + " bet=" + std::to_string(r.bet);
  if (r.before.collection) s += " collection=" + Joined(r.before.collected, '/');
  if (r.before.longIcon) s += " progress=" + std::to_string(r.before.progress);
  return s;
}

std::string JsonLine(const std::string& machine, std::size_t number, const recall::SpinRecord& r) {
  const auto lines = Lines(r);
  json::Object o;
  // The time goes out twice: "played" as UTC text for people and "playedAt" as the stored seconds
  // for programs.
  o.Add("machine", machine)
      .Add("number", static_cast<std::int64_t>(number))
      .Add("played", Utc(r.playedAt))
      .Add("playedAt", r.playedAt)
      .Add("bet", r.bet)
      .Add("free", r.free())
      .Add("freeSpin", r.freeSpin)
      .Add("freeSpins", r.freeSpins)
      .Add("cells", std::span<const std::int32_t>(r.cells))
      .Add("lines", std::span<const std::int32_t>(lines))
      .Add("hits", r.hits)
      .Add("payout", r.payout)
      .Add("jackpot", r.jackpot)
      .Add("balance", r.balance);
  // The keys are left out when the record has no such state, so a reader can tell "none" from a
  // value of 0. GridLine follows the same rule.
  if (r.before.collection) o.Add("collection", std::span<const std::int32_t>(r.before.collected));
  if (r.before.longIcon) o.Add("progress", r.before.progress);
  return o.str();
}

std::string TextLine(const std::string& machine, std::size_t number, const recall::SpinRecord& r) {
  const auto lines = Lines(r);
  // A spin takes two rows of text: the first ends with the balance, the second is indented and
  // holds the cells and the winning lines. The caller adds the final newline.
  std::string s = machine + " #" + std::to_string(number) + "  " + Utc(r.playedAt) + "  bet per line " +
                  std::to_string(r.bet) + "  ";
  s += r.free() ? "free spin " + std::to_string(r.freeSpin) + " of " + std::to_string(r.freeSpins) : "paid";
  s += "  payout " + std::to_string(r.payout) + "  jackpot " + (r.jackpot.empty() ? "none" : r.jackpot);
  s += "  balance after " + std::to_string(r.balance) + "\n    cells " + Joined(r.cells, ',');
  s += lines.empty() ? "  no winning line"
                     : "  lines " + Joined(lines, ',') + " (" + std::to_string(r.hits) + " cells each)";
  return s;
}

// The machines with a recall file in dir, by name.
std::vector<std::string> MachinesIn(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string f = e.path().filename().string();
    const std::string name = files::RecallMachine(f);
    if (!name.empty() && recall::ValidMachineName(name)) names.push_back(name);
  }
  // A directory is listed in no fixed order; sorting keeps the output the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

int RunRecall(const RecallOptions& opt) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The reason is picked in turn: the system's own error if there is one, then a path that exists
  // but is no folder, then the text for a missing file.
  if (!fs::is_directory(opt.dir, ec))
    return Complain("recall", opt.dir + ": " +
                                  (ec                        ? ec.message()
                                   : fs::exists(opt.dir, ec) ? "not a folder"
                                                             : std::strerror(ENOENT)));
  if (opt.grids && opt.machine.empty())
    return Complain("recall", "--grids needs --machine: eval pays the grids of one machine");
  // Checked before the name is used to build a path with RecallPath further down.
  if (!opt.machine.empty() && !recall::ValidMachineName(opt.machine))
    return Complain("recall", "\"" + opt.machine + "\" is not a machine name");
  const std::vector<std::string> found = MachinesIn(opt.dir);
  // A machine the game has, or one whose file is in the folder; any other name is a mistake,
  // never "no spin recorded".
  if (!opt.machine.empty() && !IsMachineName(opt.machine) &&
      std::find(found.begin(), found.end(), opt.machine) == found.end())
    return Complain("recall", "no machine \"" + opt.machine + "\" in the game or in " + opt.dir + "\n" +
                                  MachineHint(opt.machine));
  // A named machine is taken even when it has no file in the folder, as long as the game knows it;
  // the loop then handles it like the others.
  const std::vector<std::string> machines =
      opt.machine.empty() ? found : std::vector<std::string>{opt.machine};
  // One unreadable file does not stop the rest: its complaint sets the status, the loop goes on,
  // and no later machine sets it back to 0.
  int status = 0;
  for (const std::string& machine : machines) {
    // A tool only looks: a damaged file stays where it is for the game to set aside.
    const recall::RecallRead read = recall::ReadRecall(recall::RecallPath(opt.dir, machine), machine, false);
    if (!read.error.empty()) {
      status = Complain("recall", read.error);
      continue;
    }
    const auto& records = read.log.records();
    // The remark is for the text form alone; in the JSON and grid forms it would be a line that a
    // program reading the output cannot parse.
    if (records.empty() && !opt.json && !opt.grids) Print(machine + ": no spin recorded\n");
    // Numbers start at 1, so record 0 is printed as #1.
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::string line = opt.grids  ? GridLine(records[i])
                               : opt.json ? JsonLine(machine, i + 1, records[i])
                                          : TextLine(machine, i + 1, records[i]);
      Print(line + "\n");
    }
  }
  // The list can be empty just when no machine was named. --grids requires a name, so --json is
  // the one form left to exclude here.
  if (machines.empty() && !opt.json) Print("no spin recorded in " + Escaped(opt.dir) + "\n");
  return status;
}

const Registration kRecall([](CLI::App& app) -> Runner {
  // Shared with the returned runner: CLI11 writes into these fields after this function has ended,
  // and the runner reads them later still.
  auto opt = std::make_shared<RecallOptions>();
  auto* sub =
      app.add_subcommand("recall", "Print the last spins each machine kept in a data folder, newest first");
  sub->add_option("DIR", opt->dir, "the game's data folder")->required();
  sub->add_option("--machine", opt->machine, "only this machine (e.g. Evening)");
  auto* json = sub->add_flag("--json", opt->json, "one JSON object a spin");
  sub->add_flag(
         "--grids", opt->grids,
         "one line a spin for `slots-cli eval --machine NAME`: its 15 codes and what it was played with")
      ->excludes(json);
  return [opt] { return RunRecall(*opt); };
});

}  // namespace
}  // namespace slots::cli
