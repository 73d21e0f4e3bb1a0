// slots-cli eval: what given grids pay on a machine, one JSON line per grid read from stdin. A
// line may also say what its spin was played with (the bet, the evaluator's carried state), so
// recalled spins are paid again exactly.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/EvalLine.h"
#include "cli/Output.h"
#include "core/CarriedState.h"
#include "core/Evaluate.h"
#include "core/Steps.h"
#include "json/Json.h"
#include "machine/Machine.h"

namespace slots::cli {
namespace {

struct EvalOptions {
  std::string machine;
  std::int32_t bet = 1;
  int lines = 25;
};

// Fixed notation: the multiplier never reads as an exponent.
std::string FixedNumber(float f) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

// The level of the 9-line cascade that paid (5, 4, 3 or 2 cells a line), found on a copy of the
// state so nothing the spin carries changes: the 9-line evaluation keeps no count of its own.
std::int32_t Hits9(const Grid& grid, const core::Machine& machine, const core::FeatureState& state) {
  for (std::int32_t level = 5; level >= 2; --level) {
    core::FeatureState probe = state;
    probe._sumMP = 0;
    probe.jackpot = core::Jackpot::None;
    core::detail::CheckHits_9(grid, machine, probe, level);
    if (probe._sumMP > 0) return level;
  }
  return 0;
}

int RunEval(const EvalOptions& opt) {
  const std::string path = ResolveMachine(opt.machine);
  const MachineLoad load = LoadMachineFile(path);
  if (!load.ok()) return Complain("eval", load.error + "\n" + MachineHint(opt.machine));
  if (opt.bet < 1) return Complain("eval", "--bet must be a whole number of 1 or more");
  core::MachineFlags hub;
  core::FeatureState payout;
  Apply(*load.config, hub);
  Apply(*load.config, payout);
  const core::Machine machine = core::MakeMachine(hub);
  std::string line;
  long number = 0;
  for (;;) {
    const LineRead read = ReadLine(stdin, line, kMaxEvalLine);
    if (read == LineRead::End) break;
    ++number;
    const std::string at = "line " + std::to_string(number) + ": ";
    if (read == LineRead::Failed)
      return Complain("eval", "cannot read stdin: " + std::string(std::strerror(errno)));
    if (read == LineRead::TooLong)
      return Complain("eval", at + "longer than " + std::to_string(kMaxEvalLine) +
                                  " characters, which no grid line is; the rest was not read");
    GridLine in;
    bool empty = false;
    std::string why;
    if (!ParseGridLine(line, in, empty, why)) {
      if (empty) continue;
      return Complain("eval", at + why);
    }
    if (in.collection || in.progress) {
      // The state the spin was played in replaces what the earlier lines left.
      core::CarriedState state = core::Carried(payout, machine.flags.IsCollection, machine.flags.IsLongIcon);
      if (in.collection) state.collected = *in.collection;
      if (in.progress) state.progress = *in.progress;
      core::Restore(payout, state);
    }
    const std::int32_t bet = in.bet.value_or(opt.bet);
    const core::FeatureState before = payout;
    // Paid in 64 bits, as the game pays it: past the int range too.
    const std::int64_t won = opt.lines == 9 ? core::Evaluate_9(in.grid, machine, payout, bet)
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
    // The fields agree with the payout: the multiplier is what the bet was multiplied by, and the
    // cells a line are counted only when a line won (the recall file stores 0 otherwise).
    const float multiplier = won > 0 ? payout._sumMP : 0.0f;
    const std::int32_t hits = lines.empty()    ? 0
                              : opt.lines == 9 ? Hits9(in.grid, machine, before)
                                               : payout.Hits;
    json::Object o;
    o.Add("payout", won)
        .AddNumber("multiplier", FixedNumber(multiplier))
        .Add("hits", hits)
        .Add("jackpot", core::JackpotName(payout.jackpot))
        .Add("lines", std::span<const std::int32_t>(lines))
        .Add("progress", payout.Progress)
        .Add("rewarded", payout.Rewarded);
    Print(o.str() + "\n");
    Flush();  // a line at a time, for a caller waiting on each answer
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
