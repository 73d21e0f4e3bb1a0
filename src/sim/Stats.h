// Streaming figures of a run of spins (a par sheet): exact integer sums, so that runs split
// over threads merge to the same figures in any order, and memory does not grow with spins.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/SpinBlock.h"
#include "sim/SimMachine.h"

namespace slots::sim {

// Payout buckets in stakes: 0, (0,1), [1,2), [2,5), [5,10), [10,50), [50,100), [100,inf).
inline constexpr std::array<const char*, 8> kBucketNames{"0",    "<1",    "1-2",    "2-5",
                                                         "5-10", "10-50", "50-100", "100+"};

class Stats {
 public:
  explicit Stats(std::int32_t stake = 1) noexcept : stake_(stake) {
    const std::int64_t k[7] = {1, 2, 3, 5, 10, 50, 100};
    for (std::size_t i = 0; i < 7; ++i) at_[i] = k[i] * stake;
  }

  void Add(const SpinOutcome& o) noexcept;
  // Spins side by side, in play order: what Add of each spin in turn adds up. A null free means
  // every spin was paid; a null awarded or collection means none won free spins or an award.
  struct Block {
    const std::int32_t* payout = nullptr;
    const std::int32_t* jackpot = nullptr;     // -1 none, 0 Mini .. 3 Collosal
    const std::uint8_t* free = nullptr;        // 1 for a spin played free
    const std::int32_t* awarded = nullptr;     // free spins won
    const std::int32_t* collection = nullptr;  // chips of the collection award
    int count = 0;
  };
  // `unit`: the vector unit to count with (one this processor has).
  void AddBlock(const Block& block) noexcept { AddBlock(block, core::BestVectorUnit()); }
  void AddBlock(const Block& block, core::VectorUnit unit) noexcept;
  // Closes the trial in progress (call once at the end of a run).
  void Finish() noexcept;
  void Merge(const Stats& other) noexcept;

  [[nodiscard]] std::int32_t stake() const noexcept { return stake_; }
  [[nodiscard]] std::uint64_t spins() const noexcept { return spins_; }
  [[nodiscard]] std::uint64_t paidSpins() const noexcept { return paid_; }
  [[nodiscard]] std::uint64_t freeSpins() const noexcept { return spins_ - paid_; }
  [[nodiscard]] std::int64_t totalBet() const noexcept { return static_cast<std::int64_t>(paid_) * stake_; }
  [[nodiscard]] std::int64_t totalWon() const noexcept { return won_; }
  [[nodiscard]] double rtp() const noexcept;
  // Standard deviation, in stakes, of one paid spin together with the free spins it leads to.
  [[nodiscard]] double trialSd() const noexcept;
  [[nodiscard]] double rtpCi95() const noexcept;
  [[nodiscard]] double hitRate() const noexcept;
  // Standard deviation of one spin's payout (any spin), in stakes.
  [[nodiscard]] double sd() const noexcept;
  [[nodiscard]] double maxWin() const noexcept;  // in stakes
  [[nodiscard]] std::uint64_t hits() const noexcept { return hits_; }
  [[nodiscard]] std::uint64_t freeSpinTriggers() const noexcept { return triggers_; }
  [[nodiscard]] std::uint64_t freeSpinsAwarded() const noexcept { return awarded_; }
  [[nodiscard]] const std::array<std::uint64_t, 4>& jackpots() const noexcept { return jackpots_; }
  [[nodiscard]] std::uint64_t collectionAwards() const noexcept { return collections_; }
  [[nodiscard]] const std::array<std::uint64_t, 3>& winClasses() const noexcept { return winClasses_; }
  [[nodiscard]] const std::array<std::uint64_t, 8>& distribution() const noexcept { return buckets_; }

 private:
  std::int32_t stake_;
  std::array<std::int64_t, 7> at_{};  // 1, 2, 3, 5, 10, 50 and 100 stakes
  std::uint64_t spins_ = 0, paid_ = 0, hits_ = 0;
  std::int64_t won_ = 0;
  unsigned __int128 wonSq_ = 0;  // sum of squared payouts, chips²
  std::int32_t max_ = 0;
  std::uint64_t trials_ = 0;
  std::int64_t trial_ = 0;  // chips of the trial in progress
  bool trialOpen_ = false;
  unsigned __int128 trialSq_ = 0;
  std::uint64_t triggers_ = 0, awarded_ = 0, collections_ = 0;
  std::array<std::uint64_t, 4> jackpots_{};
  std::array<std::uint64_t, 3> winClasses_{};
  std::array<std::uint64_t, 8> buckets_{};
};

}  // namespace slots::sim
