// One recalled spin and the ring of the last ones a machine keeps, newest first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "account/ExactAccount.h"
#include "core/CarriedState.h"

namespace slots::recall {

struct SpinRecord {
  std::int64_t playedAt = 0;  // seconds since 1970-01-01 UTC
  std::int32_t bet = 0;       // bet per line
  std::int32_t freeSpin = 0;  // 0 paid; else free spin freeSpin of freeSpins
  std::int32_t freeSpins = 0;
  std::array<std::int32_t, 15> cells{};  // symbol codes of grid cells 1..15, reel 1 first
  std::uint32_t lines = 0;               // bit i set: pay line i won
  std::int32_t hits = 0;                 // cells of each winning line; 0 without a win
  std::int64_t payout = 0;
  std::string jackpot;        // "Mini", "Mega", "Monster", "Collosal" or empty
  std::int64_t balance = 0;   // balance after the spin, in whole chips
  core::CarriedState before;  // evaluator state before the draw, for replaying it
  // The whole account after the spin and the generation of the commit that wrote it; all 0 in a
  // record of the first file version, which did not hold them.
  ExactAccount account;

  [[nodiscard]] bool free() const noexcept { return freeSpin > 0; }
  [[nodiscard]] bool Won(int line) const noexcept {
    return line >= 0 && line < 25 && (lines >> line & 1u) != 0;
  }

  friend bool operator==(const SpinRecord&, const SpinRecord&) = default;
};

// The last kKept records, newest first.
class RecallLog {
 public:
  static constexpr std::size_t kKept = 10;

  RecallLog() = default;
  // Keeps at most kKept of `newestFirst`.
  explicit RecallLog(std::vector<SpinRecord> newestFirst);

  // Puts a record in front; the oldest falls off once kKept are held.
  void Add(SpinRecord r);
  [[nodiscard]] const std::vector<SpinRecord>& records() const noexcept { return records_; }
  [[nodiscard]] std::size_t size() const noexcept { return records_.size(); }
  [[nodiscard]] bool empty() const noexcept { return records_.empty(); }

 private:
  std::vector<SpinRecord> records_;
};

}  // namespace slots::recall
