// Spins per second of the simulator: one whole spin as `slots-cli simulate` plays it, for
// every machine file, on one thread and on several (each thread its own machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "machine/Registry.h"
#include "sim/BlockPlayer.h"
#include "sim/MachineSetup.h"
#include "sim/SimMachine.h"
#include "sim/Stats.h"

namespace {

namespace fs = std::filesystem;

void BM_Spin(benchmark::State& state, const std::string& path) {
  slots::sim::MachineSetup setup;
  std::string error;
  if (!slots::sim::LoadMachine(path, setup, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Debug::SetEnabledOnThisThread(false);
  slots::sim::SimMachine machine(setup.configure, 1, static_cast<std::uint64_t>(state.thread_index()));
  slots::sim::Stats stats(10000 * 25);
  for (auto _ : state) stats.Add(machine.Spin(10000));
  stats.Finish();
  benchmark::DoNotOptimize(stats.totalWon());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  engine::Debug::SetEnabledOnThisThread(true);
}

// The same spins played a block of 64 at a time (the batched draw, the evaluation of one spin
// per vector lane and the in-order pass), as `slots-cli simulate` plays the machines it serves.
void BM_Block(benchmark::State& state, const std::string& path) {
  slots::sim::MachineSetup setup;
  std::string error;
  if (!slots::sim::LoadMachine(path, setup, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  slots::sim::SimMachine machine(setup.configure, 1, static_cast<std::uint64_t>(state.thread_index()));
  auto player = slots::sim::BlockPlayer::For(machine);
  if (!player) {
    state.SkipWithError("played spin by spin");
    return;
  }
  slots::sim::Stats stats(10000 * 25);
  for (auto _ : state) player->Play(10000, 64, stats);
  stats.Finish();
  benchmark::DoNotOptimize(stats.totalWon());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 64);
}

const bool registered = [] {
  for (const auto& m : slots::ToolMachines(SLOTS_MACHINES_DIR)) {
    benchmark::RegisterBenchmark(("Spin/" + m.name).c_str(), BM_Spin, m.file)
        ->ThreadRange(1, 8)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("Block/" + m.name).c_str(), BM_Block, m.file)
        ->ThreadRange(1, 8)
        ->UseRealTime();
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
