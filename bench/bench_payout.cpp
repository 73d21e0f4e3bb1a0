// Speed of the core's reel draw and of whole spins (draw + evaluation) on every machine file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/BatchEvaluate.h"
#include "core/Draw.h"
#include "core/Evaluate.h"
#include "core/SpinBlock.h"
#include "machine/Machine.h"
#include "machine/Registry.h"

namespace {

// A machine file's machine and the evaluator state it starts from.
struct Loaded {
  slots::core::Machine machine;
  slots::core::FeatureState state;
};
// The machine of that name, from the machines folder or its examples.
Loaded Load(const std::string& name) {
  std::string file;
  // The whole list is walked without stopping, so if two entries share the name the later one
  // wins.
  for (const auto& m : slots::ToolMachines(SLOTS_MACHINES_DIR))
    if (m.name == name) file = m.file;
  const auto load = slots::LoadMachineFile(file);
  // A file that fails to load does not stop the benchmark: the default configuration takes its
  // place, and the figures are then those of a default machine.
  const slots::MachineConfig config = load.ok() ? *load.config : slots::MachineConfig{};
  slots::core::MachineFlags flags;
  Loaded l;
  // The configuration is applied twice, once to the flags and once to the evaluator state. The
  // flags must be filled before MakeMachine, which builds the machine from them.
  slots::Apply(config, flags);
  slots::Apply(config, l.state);
  l.machine = slots::core::MakeMachine(flags);
  return l;
}

// The fixed seed gives every run the same sequence of draws, so two runs time the same work.
void BM_DrawFast(benchmark::State& state) {
  slots::base::RandomSource src(1);
  for (auto _ : state) benchmark::DoNotOptimize(slots::core::DrawGrid(src));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawFast);

void BM_DrawLiteral(benchmark::State& state) {
  slots::base::RandomSource src(1);
  std::vector<std::int32_t> l1, l2, l3, l4, l5;
  // The pools and the five vectors are made before the loop, so building them is not timed.
  const slots::core::Pools pools = slots::core::GamePools();
  for (auto _ : state)
    benchmark::DoNotOptimize(slots::core::LiteralDraw(pools, {&l1, &l2, &l3, &l4, &l5}, false, src));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawLiteral);

// The batched draw, per spin (items), on each vector unit this processor has.
void BM_DrawBlock(benchmark::State& state, slots::core::VectorUnit unit) {
  // Avx2 is refused when the best unit is Portable, so a processor whose best is Avx512 still runs
  // it. SkipWithError does not leave the function, hence the return after it.
  if (unit != slots::core::VectorUnit::Portable &&
      slots::core::BestVectorUnit() == slots::core::VectorUnit::Portable) {
    state.SkipWithError("no vector unit");
    return;
  }
  if (unit == slots::core::VectorUnit::Avx512 &&
      slots::core::BestVectorUnit() != slots::core::VectorUnit::Avx512) {
    state.SkipWithError("no AVX-512");
    return;
  }
  slots::base::RandomSource src(1);
  slots::core::SpinBlock block;
  for (auto _ : state) {
    slots::core::DrawSpins(src, block, slots::core::SpinBlock::kSpins, unit);
    benchmark::DoNotOptimize(block.sym[0][0]);
  }
  // One iteration draws a whole block, so the iterations are multiplied by kSpins to keep the rate
  // per spin and comparable with BM_DrawFast.
  state.SetItemsProcessed(state.iterations() * slots::core::SpinBlock::kSpins);
}
BENCHMARK_CAPTURE(BM_DrawBlock, scalar, slots::core::VectorUnit::Portable);
BENCHMARK_CAPTURE(BM_DrawBlock, avx2, slots::core::VectorUnit::Avx2);
BENCHMARK_CAPTURE(BM_DrawBlock, avx512, slots::core::VectorUnit::Avx512);

// The evaluation of a block of drawn spins (Evening's flags), per spin, on each vector unit.
void BM_EvaluateBlock(benchmark::State& state, slots::core::VectorUnit unit) {
  const slots::core::VectorUnit best = slots::core::BestVectorUnit();
  if ((unit == slots::core::VectorUnit::Avx2 && best == slots::core::VectorUnit::Portable) ||
      (unit == slots::core::VectorUnit::Avx512 && best != slots::core::VectorUnit::Avx512)) {
    state.SkipWithError("not on this processor");
    return;
  }
  slots::core::MachineFlags flags;
  flags.IsMultiJackpot = true;
  const auto evaluator = slots::core::BatchEvaluator::For(slots::core::MakeMachine(flags));
  slots::base::RandomSource src(5);
  // The blocks are drawn before the timed loop, which then cycles through them. The mask 63 wraps
  // the index because 64 is a power of two: iteration 64 reads block 0 again. The size and the
  // mask must change together.
  std::vector<slots::core::SpinBlock> blocks(64);
  for (auto& b : blocks) slots::core::DrawSpins(src, b, slots::core::SpinBlock::kSpins);
  slots::core::detail::BatchOut out;
  std::size_t i = 0;
  for (auto _ : state) {
    evaluator->Evaluate(blocks[i++ & 63], 1, out, unit);
    benchmark::DoNotOptimize(out.payout[0]);
  }
  state.SetItemsProcessed(state.iterations() * slots::core::SpinBlock::kSpins);
}
BENCHMARK_CAPTURE(BM_EvaluateBlock, scalar, slots::core::VectorUnit::Portable);
BENCHMARK_CAPTURE(BM_EvaluateBlock, avx2, slots::core::VectorUnit::Avx2);
BENCHMARK_CAPTURE(BM_EvaluateBlock, avx512, slots::core::VectorUnit::Avx512);

// Items per second are spins per second.
void BM_Spin25(benchmark::State& state, const char* machine, bool literal) {
  Loaded m = Load(machine);
  slots::base::RandomSource src(2);
  std::int64_t won = 0;
  for (auto _ : state) {
    const slots::Grid g = slots::core::DrawGrid(src);
    won += literal ? slots::core::LiteralEvaluate_25(g, m.machine, m.state, 1)
                   : slots::core::Evaluate_25(g, m.machine, m.state, 1);
    // The line marks are cleared after each spin, inside the timed loop, so the clearing is part
    // of the figure. Nothing else in the state is reset here: whatever else a spin leaves there
    // carries into the next.
    m.state._lines25.fill(false);
  }
  benchmark::DoNotOptimize(won);
  state.SetItemsProcessed(state.iterations());
  // Each spin stakes 1 on each of 25 lines, so the total won is divided by 25 per iteration: 23750
  // won over 1000 spins gives 23750 / 25000 = 0.95.
  state.counters["rtp"] = static_cast<double>(won) / (25.0 * static_cast<double>(state.iterations()));
}

// The evaluation alone: grids drawn beforehand and queued, so the draw is not timed.
void BM_Evaluate25(benchmark::State& state, const char* machine) {
  Loaded m = Load(machine);
  slots::base::RandomSource src(4);
  // A power of two again, so that the mask 4095 wraps the index: iteration 4096 evaluates grid 0
  // once more, though with the state the earlier spins left.
  std::vector<slots::Grid> grids(4096);
  for (auto& g : grids) g = slots::core::DrawGrid(src);
  std::int64_t won = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    won += slots::core::Evaluate_25(grids[i++ & 4095], m.machine, m.state, 1);
    m.state._lines25.fill(false);
  }
  benchmark::DoNotOptimize(won);
  state.SetItemsProcessed(state.iterations());
}

void BM_Spin9(benchmark::State& state) {
  Loaded m = Load("Evening");
  slots::base::RandomSource src(3);
  std::int64_t won = 0;
  // The draw and the evaluation are both timed here, and the sum passed to DoNotOptimize after the
  // loop keeps the payouts from being optimised away.
  for (auto _ : state) won += slots::core::Evaluate_9(slots::core::DrawGrid(src), m.machine, m.state, 1);
  benchmark::DoNotOptimize(won);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spin9);

// The value itself is not used: initialising it runs the lambda before main, so the benchmarks are
// registered by the time the library runs them.
const int kRegistered = [] {
  // The vector is static because the registered benchmarks keep the bare pointers from
  // m.name.c_str() and read them when they run, long after this lambda has returned. With a local
  // vector those pointers would dangle.
  static const std::vector<slots::MachineEntry> machines = slots::ToolMachines(SLOTS_MACHINES_DIR);
  for (const auto& m : machines)
    benchmark::RegisterBenchmark(("BM_Spin25/" + m.name).c_str(), BM_Spin25, m.name.c_str(), false);
  for (const auto& m : machines)
    benchmark::RegisterBenchmark(("BM_Evaluate25/" + m.name).c_str(), BM_Evaluate25, m.name.c_str());
  benchmark::RegisterBenchmark("BM_Spin25Literal/Evening", BM_Spin25, "Evening", true);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
