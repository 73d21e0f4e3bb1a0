// libFuzzer target for the lines `slots-cli eval` reads (15 codes, bet=, collection=, progress=):
// a line is either refused with a reason or read as a grid of symbol codes, which the evaluator
// then pays on machines with the collection and the long icon features, from the state the line
// gives.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/EvalLine.h"
#include "core/CarriedState.h"
#include "core/Evaluate.h"
#include "core/FeatureState.h"
#include "core/Machine.h"

namespace {

bool IsSymbolCode(std::int32_t v) {
  for (const std::int32_t c : {0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23})
    if (v == c) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace slots;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  cli::GridLine g;
  bool empty = false;
  std::string why;
  if (!cli::ParseGridLine(line, g, empty, why)) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (std::size_t k = 1; k < g.grid.size(); ++k)
    if (!IsSymbolCode(g.grid[k])) std::abort();
  if ((g.bet && *g.bet < 1) || (g.progress && *g.progress < 0)) std::abort();
  if (g.collection)
    for (const auto v : *g.collection)
      if (v < 0) std::abort();
  for (const bool collection : {false, true}) {
    core::MachineFlags flags;
    flags.IsMultiJackpot = true;
    flags.IsCollection = collection;
    flags.IsLongIcon = !collection;
    const core::Machine machine = core::MakeMachine(flags);
    core::FeatureState state;
    core::CarriedState carried = core::Carried(state, collection, !collection);
    if (g.collection) carried.collected = *g.collection;
    if (g.progress) carried.progress = *g.progress;
    core::Restore(state, carried);
    (void)core::Evaluate_25(g.grid, machine, state, g.bet.value_or(1));
    (void)core::Evaluate_9(g.grid, machine, state, g.bet.value_or(1));
  }
  return 0;
}
