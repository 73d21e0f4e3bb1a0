// slots-cli eval: what given grids pay on a machine, one JSON line per grid read from stdin. A
// line may also say what its spin was played with (the bet, the evaluator's carried state), so
// recalled spins are paid again exactly.
#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "core/CarriedState.h"
#include "core/Evaluate.h"
#include "core/Symbols.h"
#include "json/Json.h"
#include "machine/Machine.h"

namespace slots::cli {
namespace {

struct EvalOptions {
  std::string machine;
  std::int32_t bet = 1;
  int lines = 25;
};

// One input line: 15 codes, and what the spin was played with where the line says so.
struct GridLine {
  Grid grid{};
  std::optional<std::int32_t> bet;                        // bet=N
  std::optional<std::array<std::int32_t, 3>> collection;  // collection=A/B/C: the groups' sums
  std::optional<std::int32_t> progress;                   // progress=N: the long icon's progress
};

bool ParseCount(std::string_view text, std::int32_t min, std::int32_t& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= min;
}

// A `key=value` word of a line; the reason in `why` when it is not one eval knows.
bool ParseSetting(std::string_view word, GridLine& g, std::string& why) {
  const auto eq = word.find('=');
  const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
  std::int32_t v = 0;
  if (key == "bet") {
    if (!ParseCount(value, 1, v)) return why = "bet= needs a whole number of 1 or more", false;
    g.bet = v;
  } else if (key == "progress") {
    if (!ParseCount(value, 0, v)) return why = "progress= needs a whole number of 0 or more", false;
    g.progress = v;
  } else if (key == "collection") {
    std::array<std::int32_t, 3> sums{};
    std::size_t at = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t slash = k < 2 ? value.find('/', at) : value.size();
      if (slash == std::string_view::npos || !ParseCount(value.substr(at, slash - at), 0, sums[k]))
        return why = "collection= needs three whole numbers of 0 or more, as A/B/C", false;
      at = slash + 1;
    }
    g.collection = sums;
  } else {
    return why = "unknown setting \"" + std::string(key) + "\" (bet=, collection=, progress=)", false;
  }
  return true;
}

// 15 codes separated by commas or blanks, and any settings. Returns false for anything else,
// with the reason in `why`; `empty` is set for a line with nothing on it.
bool ParseGrid(const std::string& line, GridLine& g, bool& empty, std::string& why) {
  std::vector<long> codes;
  std::size_t i = 0;
  bool settings = false;
  const auto separator = [](char ch) { return ch == ',' || ch == ' ' || ch == '\t' || ch == '\r'; };
  why = "expected 15 symbol codes (" + core::SymbolCodesText() + ") separated by commas or blanks";
  while (i < line.size()) {
    if (separator(line[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < line.size() && !separator(line[j])) ++j;
    const std::string_view word(line.data() + i, j - i);
    i = j;
    if (word.find('=') != std::string_view::npos) {
      settings = true;
      if (!ParseSetting(word, g, why)) return false;
      continue;
    }
    long v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !core::IsSymbolCode(v)) return false;
    codes.push_back(v);
  }
  empty = codes.empty() && !settings;
  if (codes.size() != 15) return false;
  g.grid[0] = 0;
  for (std::size_t k = 0; k < 15; ++k) g.grid[k + 1] = static_cast<std::int32_t>(codes[k]);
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
    std::cerr << "slots-cli eval: " << load.error << "\n" << MachineHint(opt.machine);
    return 2;
  }
  if (opt.bet < 1) {
    std::cerr << "slots-cli eval: --bet must be a whole number of 1 or more\n";
    return 2;
  }
  core::MachineFlags hub;
  core::FeatureState payout;
  Apply(*load.config, hub);
  Apply(*load.config, payout);
  const core::Machine machine = core::MakeMachine(hub);
  std::string line;
  long number = 0;
  while (std::getline(std::cin, line)) {
    ++number;
    GridLine in;
    bool empty = false;
    std::string why;
    if (!ParseGrid(line, in, empty, why)) {
      if (empty) continue;
      std::cerr << "slots-cli eval: line " << number << ": " << why << "\n";
      return 2;
    }
    if (in.collection || in.progress) {
      // The state the spin was played in replaces what the earlier lines left.
      core::CarriedState state = core::Carried(payout, machine.flags.IsCollection, machine.flags.IsLongIcon);
      if (in.collection) state.collected = *in.collection;
      if (in.progress) state.progress = *in.progress;
      core::Restore(payout, state);
    }
    const std::int32_t bet = in.bet.value_or(opt.bet);
    const std::int32_t won = opt.lines == 9 ? core::Evaluate_9(in.grid, machine, payout, bet)
                                            : core::Evaluate_25(in.grid, machine, payout, bet);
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
        .Add("jackpot", core::JackpotName(payout.jackpot))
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
      app.add_subcommand("eval",
                         "Evaluate grids read from stdin (15 symbol codes a line, optionally followed by "
                         "bet=N, collection=A/B/C and progress=N for that spin) on a machine");
  sub->add_option("--machine", opt->machine,
                  "machine name (a file of machines/ or its examples/, e.g. Evening) or a .toml file")
      ->required();
  sub->add_option("--bet", opt->bet, "bet per line")->capture_default_str();
  sub->add_option("--lines", opt->lines, "pay lines: 25 or 9")
      ->check(CLI::IsMember({25, 9}))
      ->capture_default_str();
  return [opt] { return RunEval(*opt); };
});

}  // namespace
}  // namespace slots::cli
