// Speed of the reel draw and of whole spins (draw + evaluation) on every machine file.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/SpinBlock.h"
#include "engine/Debug.h"
#include "machine/Machine.h"
#include "machine/MachineScene.h"
#include "payout/Payout.h"
#include "reels/RandomGenerator.h"

namespace {

const char* const kMachines[] = {"Evening",
                                 "Night",
                                 "DayRPG",
                                 "examples/AnyMix",
                                 "examples/Star",
                                 "examples/CountMode",
                                 "examples/LongIcon9",
                                 "examples/LongIcon10"};

slots::MachineConfig Load(const std::string& name) {
  const auto load = slots::LoadMachineFile(std::string(SLOTS_MACHINES_DIR) + "/" + name + ".toml");
  return load.ok() ? *load.config : slots::MachineConfig{};
}

void BM_DrawFast(benchmark::State& state) {
  slots::MachineScene scene(Load("Evening"));
  engine::RandomSource src(1);
  scene.rng().source = &src;
  for (auto _ : state) benchmark::DoNotOptimize(scene.rng().RNG());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawFast);

void BM_DrawLiteral(benchmark::State& state) {
  slots::MachineScene scene(Load("Evening"));
  engine::RandomSource src(1);
  scene.rng().source = &src;
  for (auto _ : state) benchmark::DoNotOptimize(scene.rng().LiteralRNG());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawLiteral);

// The batched draw, per spin (items), on each vector unit this processor has.
void BM_DrawBlock(benchmark::State& state, slots::core::VectorUnit unit) {
  if (unit != slots::core::VectorUnit::Scalar &&
      slots::core::BestVectorUnit() == slots::core::VectorUnit::Scalar) {
    state.SkipWithError("no vector unit");
    return;
  }
  if (unit == slots::core::VectorUnit::Avx512 &&
      slots::core::BestVectorUnit() != slots::core::VectorUnit::Avx512) {
    state.SkipWithError("no AVX-512");
    return;
  }
  engine::RandomSource src(1);
  slots::core::SpinBlock block;
  for (auto _ : state) {
    slots::core::DrawSpins(src, block, slots::core::SpinBlock::kSpins, unit);
    benchmark::DoNotOptimize(block.sym[0][0]);
  }
  state.SetItemsProcessed(state.iterations() * slots::core::SpinBlock::kSpins);
}
BENCHMARK_CAPTURE(BM_DrawBlock, scalar, slots::core::VectorUnit::Scalar);
BENCHMARK_CAPTURE(BM_DrawBlock, avx2, slots::core::VectorUnit::Avx2);
BENCHMARK_CAPTURE(BM_DrawBlock, avx512, slots::core::VectorUnit::Avx512);

// Items per second are spins per second.
void BM_Spin25(benchmark::State& state, const char* machine, bool literal) {
  engine::Debug::SetEnabledOnThisThread(false);  // count mode writes a log line per spin
  slots::MachineScene scene(Load(machine));
  engine::RandomSource src(2);
  scene.rng().source = &src;
  slots::Payout& p = scene.payout();
  std::int64_t won = 0;
  for (auto _ : state) {
    won += literal ? p.LiteralPayout_25(1) : p.GetPayout_25(1);
    p._lines25.fill(false);
  }
  benchmark::DoNotOptimize(won);
  state.SetItemsProcessed(state.iterations());
  state.counters["rtp"] = static_cast<double>(won) / (25.0 * static_cast<double>(state.iterations()));
  engine::Debug::SetEnabledOnThisThread(true);
}

// The evaluation alone: grids drawn beforehand and queued, so the draw is not timed.
void BM_Evaluate25(benchmark::State& state, const char* machine) {
  engine::Debug::SetEnabledOnThisThread(false);
  slots::MachineScene scene(Load(machine));
  engine::RandomSource src(4);
  scene.rng().source = &src;
  std::vector<slots::Grid> grids(4096);
  for (auto& g : grids) g = scene.rng().RNG();
  slots::Payout& p = scene.payout();
  std::int64_t won = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    scene.rng().QueueGrid(grids[i++ & 4095]);
    won += p.GetPayout_25(1);
    p._lines25.fill(false);
  }
  benchmark::DoNotOptimize(won);
  state.SetItemsProcessed(state.iterations());
  engine::Debug::SetEnabledOnThisThread(true);
}

void BM_Spin9(benchmark::State& state) {
  slots::MachineScene scene(Load("Evening"));
  engine::RandomSource src(3);
  scene.rng().source = &src;
  slots::Payout& p = scene.payout();
  std::int64_t won = 0;
  for (auto _ : state) won += p.GetPayout_9(1);
  benchmark::DoNotOptimize(won);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spin9);

const int kRegistered = [] {
  for (const char* m : kMachines) {
    benchmark::RegisterBenchmark((std::string("BM_Spin25/") + m).c_str(), BM_Spin25, m, false);
  }
  for (const char* m : kMachines) {
    benchmark::RegisterBenchmark((std::string("BM_Evaluate25/") + m).c_str(), BM_Evaluate25, m);
  }
  benchmark::RegisterBenchmark("BM_Spin25Literal/Evening", BM_Spin25, "Evening", true);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
