// The simulator's scaling on a shared machine: in one run, `simulate` on N threads and a
// trivially parallel loop of the same length (each thread its own machine, generator and
// figures; nothing shared, no progress, no merge), alternated over several rounds so both meet
// the same neighbours. Prints both rates and their ratio; a ratio near 1 means the simulator
// loses nothing to its threading, whatever the rest of the machine is doing.
//
//   bench_scaling [--machine Evening] [--spins 200000000] [--threads all] [--rounds 3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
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

// Spins per second of the same spins played by threads that share nothing: each plays its share
// as a worker of simulate() does, with no progress, no merge and no waiting on the others.
double LoopRate(const slots::sim::Configure& configure, const slots::sim::RunOptions& o, std::int64_t& won) {
  std::vector<std::int64_t> wonBy(o.threads, 0);
  std::vector<std::thread> workers;
  const auto t0 = Clock::now();
  for (unsigned t = 0; t < o.threads; ++t) {
    workers.emplace_back(
        [&, t] { wonBy[t] = static_cast<std::int64_t>(slots::sim::PlayShare(configure, o, t).totalWon()); });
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
  std::printf("machine %s, %llu spins on %u threads, %d rounds (simulate and loop alternate)\n",
              setup.name.c_str(), static_cast<unsigned long long>(o.spins), o.threads, rounds);
  double bestSim = 0, bestLoop = 0;
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    std::int64_t wonSim = 0, wonLoop = 0;
    double sim = 0, loop = 0;
    // Alternate which goes first, so a neighbour arriving or leaving weighs on both alike.
    if (r % 2 == 0) {
      sim = SimulateRate(setup.configure, o, wonSim);
      loop = LoopRate(setup.configure, o, wonLoop);
    } else {
      loop = LoopRate(setup.configure, o, wonLoop);
      sim = SimulateRate(setup.configure, o, wonSim);
    }
    if (wonSim != wonLoop) {
      std::fprintf(stderr, "bench_scaling: the loop played other spins than simulate (%lld vs %lld won)\n",
                   static_cast<long long>(wonLoop), static_cast<long long>(wonSim));
      return 1;
    }
    bestSim = std::max(bestSim, sim);
    bestLoop = std::max(bestLoop, loop);
    ratios.push_back(sim / loop);
    std::printf("round %d: simulate %.0f spins/s, loop %.0f spins/s, ratio %.4f\n", r + 1, sim, loop,
                sim / loop);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "best: simulate %.0f spins/s (%.0f per thread), loop %.0f spins/s; ratio of bests %.4f, median "
      "ratio %.4f\n",
      bestSim, bestSim / o.threads, bestLoop, bestSim / bestLoop, ratios[ratios.size() / 2]);
  return 0;
}
