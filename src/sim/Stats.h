// Streaming figures of a run of spins (a par sheet): exact integer sums, so that runs split
// over threads or hosts merge to the same figures in any order, and memory does not grow with
// spins. Every sum holds 10^13 spins of the largest payouts: chips in 128 bits, counts in 64.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/SpinBlock.h"
#include "sim/SimMachine.h"
#include "sim/Sources.h"
#include "sim/Tally.h"

namespace slots::sim {

// Payout buckets in stakes: 0, (0,1), [1,2), [2,5), [5,10), [10,50), [50,100), [100,inf).
inline constexpr std::array<const char*, 8> kBucketNames{"0",    "<1",    "1-2",    "2-5",
                                                         "5-10", "10-50", "50-100", "100+"};

// A snapshot of the running totals, for the return's convergence over a run.
struct Checkpoint {
  std::uint64_t spins = 0, paid = 0, trials = 0;
  Chips won = 0;
  Squares trialSq = 0;
  bool operator==(const Checkpoint&) const = default;
};

// The raw sums of a run: everything the figures are derived from, added exactly on merging.
struct Tally {
  std::uint64_t spins = 0, paid = 0, hits = 0;
  Chips won = 0;
  Squares wonSq = 0;  // sum of squared payouts, chips²
  std::int32_t max = 0;
  std::uint64_t trials = 0;
  Squares trialSq = 0;
  std::uint64_t triggers = 0, awarded = 0, collections = 0;
  std::array<std::uint64_t, 4> jackpots{};
  std::array<std::uint64_t, 3> winClasses{};
  std::array<std::uint64_t, 8> buckets{};
  // The sources: lines won by game (0 paid, 1 free), level - 2 and class.
  std::array<std::array<std::array<std::uint64_t, 16>, 4>, 2> lines{};
  std::array<std::uint64_t, 4> stars{};  // paying star spins by code-23 cells 1..3 (0 unused)
  std::uint64_t longIcons = 0;
  Chips longIconUnits = 0;
  std::array<std::uint64_t, 6> countHits{};
  std::array<Chips, 6> countUnits{};
  std::array<Squares, 6> countSq{};
  Chips collectionChips = 0;
  Squares collectionSq = 0;
  Chips freeWon = 0;        // chips of the free spins
  Squares freeTrialSq = 0;  // per trial, the square of its free spins' chips
  // Running totals at 2^(10 + i) spins of each stream.
  std::vector<Checkpoint> checkpoints;

  void Merge(const Tally& o);
  bool operator==(const Tally&) const = default;
};

// Checkpoints fall at 2^kFirstCheckpoint, 2^(kFirstCheckpoint + 1), ... spins of a stream.
inline constexpr int kFirstCheckpoint = 10;

class Stats {
 public:
  explicit Stats(std::int32_t stake = 1) noexcept : stake_(stake) {
    const std::int64_t k[7] = {1, 2, 3, 5, 10, 50, 100};
    for (std::size_t i = 0; i < 7; ++i) {
      at_[i] = k[i] * stake;
      below_[i] =
          static_cast<std::int32_t>(std::clamp<std::int64_t>(at_[i] - 1, -2147483647 - 1, 2147483647));
    }
  }
  // Figures from merged raw sums.
  Stats(std::int32_t stake, Tally tally) : Stats(stake) { t_ = std::move(tally); }

  void Add(const SpinOutcome& o) noexcept { Add(o, nullptr); }
  // The same with what the spin's multiplier came from (null: not known).
  void Add(const SpinOutcome& o, const SpinSources* sources) noexcept;
  // Spins side by side, in play order: what Add of each spin in turn adds up. A null free means
  // every spin was paid; a null awarded or collection means none won free spins or an award.
  // Every array holds a block's 64 entries: the vector forms read those beyond count and leave
  // them out.
  struct Block {
    const std::int32_t* payout = nullptr;
    const std::int32_t* jackpot = nullptr;     // -1 none, 0 Mini .. 3 Collosal
    const std::uint8_t* free = nullptr;        // 1 for a spin played free
    const std::int32_t* awarded = nullptr;     // free spins won
    const std::int32_t* collection = nullptr;  // chips of the collection award
    // The sources, when known: the spin's running multiplier and the line items of each reel-1
    // row as the block evaluation leaves them (see core::detail::BatchOut); the code-23 cells.
    const float* multiplier = nullptr;
    const std::int32_t* items[3] = {nullptr, nullptr, nullptr};
    const std::int32_t* stars = nullptr;
    // The items that count lines, packed as the block evaluation packs them where its unit
    // can (core::detail::BatchOut::lineItems), lineCount of them and three zeros after, and the
    // lines of 23 at two cells, which they leave out; read only in the paid game.
    const std::uint32_t* lineItems = nullptr;
    int lineCount = -1;
    std::int64_t lineTwoCells = 0;
    // Count mode: each entry's multiplier per spin (0 for none); null on other machines.
    const std::int32_t* countUnits[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int count = 0;
  };
  // `unit`: the vector unit to count with (one this processor has).
  void AddBlock(const Block& block) noexcept { AddBlock(block, core::BestVectorUnit()); }
  void AddBlock(const Block& block, core::VectorUnit unit) noexcept;
  // Adds the sums a vector unit keeps in its lanes between blocks to the figures: done every so
  // many blocks and by Mark and Finish; call it before reading the figures in a run.
  void Flush() noexcept;
  // Records the running totals as the next checkpoint.
  void Mark();
  // Closes the trial in progress and settles the counts kept aside (call once at the end of a
  // run, before reading or merging the figures).
  void Finish() noexcept;
  void Merge(const Stats& other) { t_.Merge(other.t_); }

  [[nodiscard]] const Tally& tally() const noexcept { return t_; }
  [[nodiscard]] std::int32_t stake() const noexcept { return stake_; }
  [[nodiscard]] std::uint64_t spins() const noexcept { return t_.spins; }
  [[nodiscard]] std::uint64_t paidSpins() const noexcept { return t_.paid; }
  [[nodiscard]] std::uint64_t freeSpins() const noexcept { return t_.spins - t_.paid; }
  [[nodiscard]] Chips totalBet() const noexcept { return static_cast<Chips>(t_.paid) * stake_; }
  [[nodiscard]] Chips totalWon() const noexcept { return t_.won; }
  [[nodiscard]] double rtp() const noexcept;
  // Standard deviation, in stakes, of one paid spin together with the free spins it leads to.
  [[nodiscard]] double trialSd() const noexcept;
  [[nodiscard]] double rtpCi95() const noexcept;
  [[nodiscard]] double hitRate() const noexcept;
  // Standard deviation of one spin's payout (any spin), in stakes.
  [[nodiscard]] double sd() const noexcept;
  [[nodiscard]] double maxWin() const noexcept;  // in stakes
  [[nodiscard]] std::uint64_t hits() const noexcept { return t_.hits; }
  [[nodiscard]] std::uint64_t freeSpinTriggers() const noexcept { return t_.triggers; }
  [[nodiscard]] std::uint64_t freeSpinsAwarded() const noexcept { return t_.awarded; }
  [[nodiscard]] const std::array<std::uint64_t, 4>& jackpots() const noexcept { return t_.jackpots; }
  [[nodiscard]] std::uint64_t collectionAwards() const noexcept { return t_.collections; }
  [[nodiscard]] const std::array<std::uint64_t, 3>& winClasses() const noexcept { return t_.winClasses; }
  [[nodiscard]] const std::array<std::uint64_t, 8>& distribution() const noexcept { return t_.buckets; }

 private:
  void CloseTrial() noexcept;
  void FlushLines() noexcept;

  std::int32_t stake_;
  std::array<std::int64_t, 7> at_{};     // 1, 2, 3, 5, 10, 50 and 100 stakes
  std::array<std::int32_t, 7> below_{};  // the payouts just below them, within the int range
  Tally t_;
  Chips trial_ = 0, trialFree_ = 0;  // chips of the trial in progress, and of its free spins
  bool trialOpen_ = false;
  // Line counts of the latest blocks by key (see detail::kItemCounts): the symbol's lines in
  // the low 16 bits, its mixed class's above them (from bit 16 for 2, 3, 5, from bit 24 for 17,
  // 19, 23), settled before the low half can fill. Four copies taken in turn, so that items of the same key
  // do not wait on each other.
  std::array<std::array<std::uint64_t, 128>, 4> pending_{};
  int pendingItems_ = 0;  // items settled since the last flush
  detail::LaneSums lanes_{};
  static constexpr int kPendingItems = 0xFFFF / 9 - 3 * 64;
};

// Text of a 128-bit integer, and back (false for anything else).
[[nodiscard]] std::string ToString(Chips v);
[[nodiscard]] std::string ToString(Squares v);
[[nodiscard]] bool ParseChips(std::string_view text, Chips& out) noexcept;
[[nodiscard]] bool ParseSquares(std::string_view text, Squares& out) noexcept;

}  // namespace slots::sim
