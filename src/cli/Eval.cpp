// slots-cli eval: what given grids pay on a machine, one JSON line per grid read from stdin.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "json/Json.h"
#include "machine/Machine.h"
#include "machine/MachineScene.h"
#include "payout/Payout.h"
#include "reels/RandomGenerator.h"

namespace slots::cli {
namespace {

struct EvalOptions {
  std::string machine;
  std::int32_t bet = 1;
  int lines = 25;
};

bool IsSymbolCode(long v) {
  for (long c : {0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23})
    if (v == c) return true;
  return false;
}

// 15 codes separated by commas or blanks. Returns false for anything else; `empty` is set
// for a line with no codes at all.
bool ParseGrid(const std::string& line, Grid& grid, bool& empty) {
  std::vector<long> codes;
  std::size_t i = 0;
  const auto separator = [](char ch) { return ch == ',' || ch == ' ' || ch == '\t' || ch == '\r'; };
  while (i < line.size()) {
    if (separator(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && !separator(line[j])) ++j;
    long v = 0;
    const auto [end, ec] = std::from_chars(line.data() + i, line.data() + j, v);
    if (ec != std::errc() || end != line.data() + j || !IsSymbolCode(v)) return false;
    codes.push_back(v);
    i = j;
  }
  empty = codes.empty();
  if (codes.size() != 15) return false;
  grid[0] = 0;
  for (std::size_t k = 0; k < 15; ++k) grid[k + 1] = static_cast<std::int32_t>(codes[k]);
  return true;
}

// Fixed notation: the multiplier never reads as an exponent.
std::string FixedNumber(float f) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

int RunEval(const EvalOptions& opt) {
  const std::string path = ResolveMachine(opt.machine);
  const MachineLoad load = LoadMachineFile(path);
  if (!load.ok()) {
    std::cerr << "slots-cli eval: " << load.error << "\n";
    return 2;
  }
  if (opt.bet < 1) {
    std::cerr << "slots-cli eval: --bet must be a whole number of 1 or more\n";
    return 2;
  }
  MachineScene scene(*load.config);
  Payout& payout = scene.payout();
  std::string line;
  long number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    Grid grid{};
    bool empty = false;
    if (!ParseGrid(line, grid, empty)) {
      if (empty) continue;
      std::cerr << "slots-cli eval: line " << number
                << ": expected 15 symbol codes (0, 1, 2, 3, 5, 7, 11, 13, 17, 19 or 23) separated by commas "
                   "or blanks\n";
      return 2;
    }
    scene.rng().QueueGrid(grid);
    const std::int32_t won = opt.lines == 9 ? payout.GetPayout_9(opt.bet) : payout.GetPayout_25(opt.bet);
    std::vector<std::int32_t> lines;
    auto collect = [&lines](auto& flags) {
      for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i]) continue;
        lines.push_back(static_cast<std::int32_t>(i));
        flags[i] = false;  // shown, as the win highlight clears them
      }
    };
    if (opt.lines == 9)
      collect(payout._lines9);
    else
      collect(payout._lines25);
    json::Object o;
    o.Add("payout", won)
        .AddNumber("multiplier", FixedNumber(payout.Multiplier))
        .Add("hits", payout.Hits)
        .Add("jackpot", payout.JackPot)
        .Add("lines", std::span<const std::int32_t>(lines))
        .Add("progress", payout.Progress)
        .Add("rewarded", payout.Rewarded);
    std::cout << o.str() << "\n";
    std::cout.flush();
  }
  return 0;
}

const Registration kEval([](CLI::App& app) -> Runner {
  auto opt = std::make_shared<EvalOptions>();
  auto* sub =
      app.add_subcommand("eval", "Evaluate grids read from stdin (15 symbol codes a line) on a machine");
  sub->add_option("--machine", opt->machine,
                  "machine name (Evening, Night, DayRPG, an example) or a .toml file")
      ->required();
  sub->add_option("--bet", opt->bet, "bet per line")->capture_default_str();
  sub->add_option("--lines", opt->lines, "pay lines: 25 or 9")
      ->check(CLI::IsMember({25, 9}))
      ->capture_default_str();
  return [opt] { return RunEval(*opt); };
});

}  // namespace
}  // namespace slots::cli
