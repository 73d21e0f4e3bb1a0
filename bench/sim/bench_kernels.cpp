// The stages of a simulated block one by one, on every vector unit the processor has: the
// batched draw of 64 grids, their evaluation and the tally of the results, so that a change to
// one kernel shows in its own figure. A unit the processor lacks is reported as skipped.
#include <benchmark/benchmark.h>

#include <string>

#include "core/BatchEvaluate.h"
#include "core/SpinBlock.h"
#include "machine/Registry.h"
#include "sim/MachineSetup.h"
#include "sim/SimMachine.h"
#include "sim/Stats.h"

namespace {

using slots::core::VectorUnit;

bool Absent(benchmark::State& state, VectorUnit unit) {
  if (slots::core::HasVectorUnit(unit)) return false;
  state.SkipWithError((std::string("skipped: no ") + slots::core::VectorUnitName(unit)).c_str());
  return true;
}

void BM_Draw(benchmark::State& state, VectorUnit unit) {
  if (Absent(state, unit)) return;
  slots::base::RandomSource source(7, 1);
  slots::core::SpinBlock block;
  for (auto _ : state) {
    slots::core::DrawSpins(source, block, slots::core::SpinBlock::kSpins, unit);
    benchmark::DoNotOptimize(block.sym);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * slots::core::SpinBlock::kSpins);
}

// A block of the Evening machine, drawn once: its evaluation alone, then its tally alone.
struct Evening {
  slots::sim::MachineSetup setup;
  slots::core::SpinBlock block;
  slots::core::detail::BatchOut out{};
  std::optional<slots::core::BatchEvaluator> evaluator;

  Evening() {
    std::string error;
    for (const auto& m : slots::ToolMachines(SLOTS_MACHINES_DIR)) {
      if (m.name != "Evening" || !slots::sim::LoadMachine(m.file, setup, error)) continue;
      slots::sim::SimMachine machine(setup.configure, 1, 7);
      evaluator = slots::core::BatchEvaluator::For(machine.machine());
      slots::core::DrawSpins(machine.source(), block, slots::core::SpinBlock::kSpins);
    }
  }
};

void BM_Evaluate(benchmark::State& state, VectorUnit unit) {
  if (Absent(state, unit)) return;
  Evening e;
  if (!e.evaluator) {
    state.SkipWithError("no Evening machine");
    return;
  }
  for (auto _ : state) {
    e.evaluator->Evaluate(e.block, 10000, e.out, unit);
    benchmark::DoNotOptimize(e.out.payout);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * slots::core::SpinBlock::kSpins);
}

void BM_Tally(benchmark::State& state, VectorUnit unit) {
  if (Absent(state, unit)) return;
  Evening e;
  if (!e.evaluator) {
    state.SkipWithError("no Evening machine");
    return;
  }
  e.evaluator->Evaluate(e.block, 10000, e.out, unit);
  slots::sim::Stats::Block b;
  b.count = slots::core::SpinBlock::kSpins;
  b.payout = e.out.payout;
  b.jackpot = e.out.jackpot;
  b.multiplier = e.out.multiplier;
  for (std::size_t r = 0; r < 3; ++r) b.items[r] = e.out.items[r];
  if (e.out.lineCount >= 0) {
    b.lineItems = e.out.lineItems;
    b.lineCount = e.out.lineCount;
    b.lineTwoCells = e.out.lineTwoCells;
  }
  slots::sim::Stats stats(10000 * 25);
  for (auto _ : state) stats.AddBlock(b, unit);
  stats.Finish();
  benchmark::DoNotOptimize(stats.totalWon());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * slots::core::SpinBlock::kSpins);
}

const bool registered = [] {
  for (const VectorUnit unit : slots::core::kVectorUnits) {
    const std::string name = slots::core::VectorUnitName(unit);
    benchmark::RegisterBenchmark(("Draw/" + name).c_str(), BM_Draw, unit);
    benchmark::RegisterBenchmark(("Evaluate/" + name).c_str(), BM_Evaluate, unit);
    benchmark::RegisterBenchmark(("Tally/" + name).c_str(), BM_Tally, unit);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
