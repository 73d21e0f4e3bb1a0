// The simulator's scaling on a shared machine: in one run, `simulate` on N threads and a
// trivially parallel loop of the same vector unit and length (each thread its own generator,
// block and sum: the batched draw and evaluation and nothing else; nothing shared), alternated
// over several rounds so both meet the same neighbours, and each on one thread. Prints the
// rates, each one's scaling over its one-thread rate and their quotient: the loop does the
// least a thread must, so what simulate loses to its threads beyond it (shared lines, its
// figures' memory, waiting) shows there, while what every thread loses alike (the clock of a
// busy processor, its memory bandwidth) weighs on both scalings. The rates' quotient is what
// the figures cost on top of the draw and the evaluation.
//
//   bench_scaling [--machine Evening] [--spins 200000000] [--threads all] [--rounds 3]
//                 [--vector-unit auto|avx512|avx2|portable]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/BatchEvaluate.h"
#include "core/SpinBlock.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "machine/Registry.h"
#include "sim/MachineSetup.h"
#include "sim/Simulate.h"
#include "sim/Stats.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Resolve(const std::string& name) {
  std::error_code ec;
  if (fs::is_regular_file(name, ec)) return name;
  for (const auto& m : slots::ToolMachines(SLOTS_MACHINES_DIR))
    if (m.name == name) return m.file;
  return name;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// Spins per second of simulate() on the options' threads.
double SimulateRate(const slots::sim::Configure& configure, const slots::sim::RunOptions& o,
                    std::int64_t& won) {
  const auto t0 = Clock::now();
  const slots::sim::Stats s = slots::sim::Simulate(configure, o);
  const double secs = Seconds(t0);
  won = static_cast<std::int64_t>(s.totalWon());  // a benchmark's run stays far below 2^63
  return static_cast<double>(s.spins()) / secs;
}

// Spins per second of the same number of spins drawn and evaluated by threads that share
// nothing: each its own generator, block and sum, the unit's kernels and a sum of payouts.
double LoopRate(const slots::core::BatchEvaluator& evaluator, const slots::sim::RunOptions& o,
                std::int64_t& won) {
  std::vector<std::int64_t> wonBy(o.threads, 0);
  std::vector<std::thread> workers;
  const auto t0 = Clock::now();
  for (unsigned t = 0; t < o.threads; ++t) {
    workers.emplace_back([&, t] {
      engine::RandomSource source(o.seed, slots::sim::StreamOf(o, t));
      slots::core::SpinBlock block;
      slots::core::detail::BatchOut out;
      std::int64_t sum = 0;
      for (std::uint64_t left = slots::sim::SpinsOf(o, t); left > 0;) {
        const int n = static_cast<int>(std::min<std::uint64_t>(left, slots::core::SpinBlock::kSpins));
        slots::core::DrawSpins(source, block, n, o.unit);
        evaluator.Evaluate(block, o.bet, out, o.unit);
        for (int k = 0; k < n; ++k) sum += out.payout[k];
        left -= static_cast<std::uint64_t>(n);
      }
      wonBy[t] = sum;
    });
  }
  for (auto& w : workers) w.join();
  const double secs = Seconds(t0);
  won = 0;
  for (auto v : wonBy) won += v;
  return static_cast<double>(o.spins) / secs;
}

}  // namespace

int main(int argc, char** argv) {
  std::string machineName = "Evening";
  slots::sim::RunOptions o;
  o.spins = 200'000'000;
  o.threads = std::max(1u, std::thread::hardware_concurrency());
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--machine") {
      machineName = value;
    } else if (key == "--spins") {
      o.spins = std::strtoull(value.c_str(), nullptr, 10);
    } else if (key == "--threads") {
      o.threads = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "--rounds") {
      rounds = std::atoi(value.c_str());
    } else if (key == "--vector-unit") {
      if (value != "auto" && !slots::core::ParseVectorUnit(value, o.unit)) {
        std::fprintf(stderr, "bench_scaling: --vector-unit takes auto, avx512, avx2 or portable\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "bench_scaling: unknown option %s\n", key.c_str());
      return 2;
    }
  }
  if (o.spins == 0 || o.threads == 0 || rounds < 1) {
    std::fprintf(stderr, "bench_scaling: --spins, --threads and --rounds must be 1 or more\n");
    return 2;
  }
  slots::sim::MachineSetup setup;
  std::string error;
  if (!slots::sim::LoadMachine(Resolve(machineName), setup, error)) {
    std::fprintf(stderr, "bench_scaling: %s\n", error.c_str());
    return 2;
  }
  if (!slots::core::HasVectorUnit(o.unit)) {
    std::fprintf(stderr, "bench_scaling: this processor has no %s unit\n",
                 slots::core::VectorUnitName(o.unit));
    return 2;
  }
  slots::sim::SimMachine probe(setup.configure, o.seed, 0);
  const auto evaluator = slots::core::BatchEvaluator::For(probe.machine());
  if (!evaluator) {
    std::fprintf(stderr, "bench_scaling: %s is played spin by spin; the loop needs a batched machine\n",
                 setup.name.c_str());
    return 2;
  }
  std::printf("machine %s, %llu spins on %u threads, %s, %d rounds (simulate and loop alternate)\n",
              setup.name.c_str(), static_cast<unsigned long long>(o.spins), o.threads,
              slots::core::VectorUnitName(o.unit), rounds);
  // One thread of each, for their scalings.
  slots::sim::RunOptions one = o;
  one.threads = 1;
  one.spins = std::max<std::uint64_t>(o.spins / o.threads, 1);
  std::int64_t ignored = 0;
  double simOne = 0, loopOne = 0;
  for (int r = 0; r < rounds; ++r) {
    simOne = std::max(simOne, SimulateRate(setup.configure, one, ignored));
    loopOne = std::max(loopOne, LoopRate(*evaluator, one, ignored));
  }
  double bestSim = 0, bestLoop = 0;
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    std::int64_t wonSim = 0, wonLoop = 0;
    double sim = 0, loop = 0;
    // Alternate which goes first, so a neighbour arriving or leaving weighs on both alike.
    if (r % 2 == 0) {
      sim = SimulateRate(setup.configure, o, wonSim);
      loop = LoopRate(*evaluator, o, wonLoop);
    } else {
      loop = LoopRate(*evaluator, o, wonLoop);
      sim = SimulateRate(setup.configure, o, wonSim);
    }
    bestSim = std::max(bestSim, sim);
    bestLoop = std::max(bestLoop, loop);
    ratios.push_back(sim / loop);
    std::printf("round %d: simulate %.0f spins/s, loop %.0f spins/s, ratio %.4f\n", r + 1, sim, loop,
                sim / loop);
  }
  std::sort(ratios.begin(), ratios.end());
  const double n = static_cast<double>(o.threads);
  std::printf("one thread: simulate %.0f spins/s, loop %.0f spins/s\n", simOne, loopOne);
  const double simScaling = bestSim / (n * simOne), loopScaling = bestLoop / (n * loopOne);
  std::printf(
      "scaling over %u threads: simulate %.3f, loop %.3f of %u times one thread; simulate's scaling / "
      "the loop's %.4f\n",
      o.threads, simScaling, loopScaling, o.threads, simScaling / loopScaling);
  std::printf(
      "best: simulate %.0f spins/s (%.0f per thread), loop %.0f spins/s; all cores / loop: ratio of bests "
      "%.4f, median ratio %.4f\n",
      bestSim, bestSim / n, bestLoop, bestSim / bestLoop, ratios[ratios.size() / 2]);
  return 0;
}
