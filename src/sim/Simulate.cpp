/*
 * Splits a run's spins over numbered random streams, one per thread of each shard, and plays them
 * in parallel. Simulate starts the workers, each of which runs PlayShare on its own machine and
 * Stats, then waits, ticks, joins and merges. Workers share the atomic progress counters and a
 * count of running threads under a mutex; their figures stay apart until the merge.
 */
#include "sim/Simulate.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/SpinBlock.h"
#include "engine/Debug.h"
#include "sim/BlockPlayer.h"

namespace slots::sim {

std::uint64_t ShareOf(std::uint64_t spins, unsigned threads, unsigned t) noexcept {
  if (threads == 0) return 0;
  return spins / threads + (t < spins % threads ? 1 : 0);
}

std::uint64_t StreamOf(const RunOptions& o, unsigned t) noexcept {
  return static_cast<std::uint64_t>(o.shard) * o.threads + t;
}

// Splits over the streams of all shards, not just this one's threads: 10 spins on 2 shards of 3
// threads give streams 0 to 3 two spins and streams 4 and 5 one.
std::uint64_t SpinsOf(const RunOptions& o, unsigned t) noexcept {
  const std::uint64_t streams = static_cast<std::uint64_t>(o.shards) * o.threads;
  const std::uint64_t s = StreamOf(o, t);
  if (streams == 0) return 0;
  return o.spins / streams + (s < o.spins % streams ? 1 : 0);
}

namespace {

// How often a worker publishes its counts.
constexpr std::uint64_t kPublishEvery = 1u << 14;

}  // namespace

Stats PlayShare(const Configure& configure, const RunOptions& o, unsigned t, Progress* progress) {
  engine::Debug::SetEnabledOnThisThread(false);
  SimMachine machine(configure, o.seed, StreamOf(o, t));
  Stats stats(o.bet * 25);
  const std::uint64_t n = SpinsOf(o, t);
  std::uint64_t mark = std::uint64_t{1} << kFirstCheckpoint;  // the next checkpoint
  std::uint64_t lastSpins = 0, lastPaid = 0;
  Chips lastWon = 0;
  // Adds only what is new since the last call, because all workers add to the same totals.
  auto publish = [&] {
    if (!progress) return;
    progress->spins.fetch_add(stats.spins() - lastSpins, std::memory_order_relaxed);
    progress->paid.fetch_add(stats.paidSpins() - lastPaid, std::memory_order_relaxed);
    progress->won.fetch_add(static_cast<std::int64_t>(stats.totalWon() - lastWon), std::memory_order_relaxed);
    lastSpins = stats.spins();
    lastPaid = stats.paidSpins();
    lastWon = stats.totalWon();
  };
  // Blocks of spins side by side where the machine's evaluation allows; otherwise spin by spin,
  // with the grids still drawn a block at a time (exactly as the generator would draw them one
  // by one) and handed to it in order.
  if (auto player = BlockPlayer::For(machine, o.unit)) {
    for (std::uint64_t done = 0; done < n;) {
      // Stopping a chunk at mark makes done land on it exactly, so the equality test below cannot
      // miss a checkpoint.
      const std::uint64_t chunk = std::min({kPublishEvery, n - done, mark - done});
      player->Play(o.bet, chunk, stats);
      done += chunk;
      if (done == mark && done < n) {
        stats.Mark();
        mark *= 2;
      }
      publish();
    }
    stats.Finish();
    publish();
    engine::Debug::SetEnabledOnThisThread(true);
    return stats;
  }
  core::SpinBlock block;
  int next = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (next == block.count) {
      // The draw is capped at the spins still to play, so the last block of a share may be short.
      core::DrawSpins(machine.source(), block,
                      static_cast<int>(std::min<std::uint64_t>(core::SpinBlock::kSpins, n - i)), o.unit);
      next = 0;
    }
    // The pointer is to a member of the machine, so either order of evaluating the arguments gives
    // the same one, and Add runs after SpinOn has filled it.
    stats.Add(machine.SpinOn(block.grid(next++), o.bet), &machine.sources());
    if (i + 1 == mark && i + 1 < n) {
      stats.Mark();
      mark *= 2;
    }
    if ((i + 1) % kPublishEvery == 0) publish();
  }
  stats.Finish();
  publish();
  engine::Debug::SetEnabledOnThisThread(true);
  return stats;
}

std::vector<double> ThreadTimes::rates() const {
  std::vector<double> r(spins.size(), 0.0);
  for (std::size_t t = 0; t < spins.size() && t < seconds.size(); ++t)
    if (seconds[t] > 0) r[t] = static_cast<double>(spins[t]) / seconds[t];
  return r;
}

Stats Simulate(const Configure& configure, const RunOptions& options, Progress* progress,
               const std::function<void()>& onTick, ThreadTimes* times) {
  RunOptions o = options;
  if (o.threads == 0) o.threads = 1;
  // Sized up front, so each worker writes its own slot without a lock and no slot moves.
  std::vector<Stats> results(o.threads, Stats(o.bet * 25));
  std::vector<double> seconds(o.threads, 0.0);
  std::mutex m;
  std::condition_variable cv;
  unsigned running = o.threads;
  std::vector<std::thread> workers;
  workers.reserve(o.threads);
  for (unsigned t = 0; t < o.threads; ++t) {
    workers.emplace_back([&, t] {
      const auto start = std::chrono::steady_clock::now();
      results[t] = PlayShare(configure, o, t, progress);
      seconds[t] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::lock_guard lock(m);
      --running;
      cv.notify_all();
    });
  }
  {
    std::unique_lock lock(m);
    while (running > 0) {
      cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return running == 0; });
      if (running > 0 && onTick) {
        // The lock is released for the callback so that a slow one does not hold up workers that
        // are finishing.
        lock.unlock();
        onTick();
        lock.lock();
      }
    }
  }
  // running can reach zero before the last thread has ended, and destroying an unjoined thread
  // would terminate the program.
  for (auto& w : workers) w.join();
  Stats total(o.bet * 25);
  for (const auto& r : results) total.Merge(r);  // thread order: deterministic
  if (times) {
    times->seconds = seconds;
    times->spins.clear();
    for (unsigned t = 0; t < o.threads; ++t) times->spins.push_back(SpinsOf(o, t));
  }
  return total;
}

}  // namespace slots::sim
