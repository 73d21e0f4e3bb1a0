// Monte Carlo runs of a machine over many spins, split deterministically over threads, each
// thread playing its own machine with its own random stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/SpinBlock.h"
#include "sim/SimMachine.h"
#include "sim/Stats.h"

namespace slots::sim {

struct RunOptions {
  std::uint64_t spins = 0;
  std::int32_t bet = 10000;  // per line; the stake is bet x 25
  std::uint64_t seed = 1;
  unsigned threads = 1;
  // The part of a run spread over hosts: part `shard` of `shards`, whose thread t draws from
  // stream shard x threads + t; the spins are split over all shards x threads streams.
  unsigned shard = 0, shards = 1;
  // The vector unit every worker draws, evaluates and counts with (one this processor has).
  core::VectorUnit unit = core::BestVectorUnit();
};

// Live counters the workers publish now and then, for a progress display.
struct Progress {
  std::atomic<std::uint64_t> spins{0};
  std::atomic<std::uint64_t> paid{0};
  std::atomic<std::int64_t> won{0};
};

// How long each worker took for its share, in thread order.
struct ThreadTimes {
  std::vector<std::uint64_t> spins;
  std::vector<double> seconds;
  // Spins per second of each worker (0 for one that took no measurable time).
  [[nodiscard]] std::vector<double> rates() const;
};

// Spins played by thread t of `threads` out of `spins` (the first spins % threads get one more).
[[nodiscard]] std::uint64_t ShareOf(std::uint64_t spins, unsigned threads, unsigned t) noexcept;

// The stream thread t of this part draws from, and the spins it plays.
[[nodiscard]] std::uint64_t StreamOf(const RunOptions& options, unsigned t) noexcept;
[[nodiscard]] std::uint64_t SpinsOf(const RunOptions& options, unsigned t) noexcept;

// Thread t's share of the run, played on the calling thread: what each worker of Simulate does.
// It marks a checkpoint at every power of two of its spins from 2^kFirstCheckpoint.
[[nodiscard]] Stats PlayShare(const Configure& configure, const RunOptions& options, unsigned t,
                              Progress* progress = nullptr);

// Plays the run (or this part of it). Thread t draws from stream StreamOf(t) of `seed`; the merged figures
// depend only on the options. `onTick` (may be empty) is called on the calling thread about 5 times a second
// while the workers run. Workers silence the debug log on their own threads. `times` (may be
// null) gets each worker's spins and seconds.
[[nodiscard]] Stats Simulate(const Configure& configure, const RunOptions& options,
                             Progress* progress = nullptr, const std::function<void()>& onTick = {},
                             ThreadTimes* times = nullptr);

}  // namespace slots::sim
