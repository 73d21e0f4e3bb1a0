#include "sim/Stats.h"

#include <algorithm>
#include <cmath>

#include "core/FreeSpins.h"
#include "core/SpinBlock.h"
#include "sim/Tally.h"

namespace slots::sim {

namespace {
// Variance of a sample given its count, exact sum and exact sum of squares, in chips².
long double Variance(std::uint64_t n, long double sum, unsigned __int128 sumSq) noexcept {
  if (n < 2) return 0;
  const long double nn = static_cast<long double>(n);
  const long double mean = sum / nn;
  const long double v = (static_cast<long double>(sumSq) - nn * mean * mean) / (nn - 1);
  return v > 0 ? v : 0;
}

// The bucket of payout p when there is no win class (a stake of 0 or less): the thresholds as
// they fall.
std::size_t UnstakedBucket(std::int64_t p, std::int64_t z) noexcept {
  return p == 0        ? 0
         : p < z       ? 1
         : p < 2 * z   ? 2
         : p < 5 * z   ? 3
         : p < 10 * z  ? 4
         : p < 50 * z  ? 5
         : p < 100 * z ? 6
                       : 7;
}

// The bucket of payout p, without branches: 0, 1, 2, 5, 10, 50 and 100 stakes (at 0, 1, 3, 4, 5
// and 6); 3 stakes (at 2) starts a win class only.
std::size_t StakedBucket(std::int64_t p, const std::array<std::int64_t, 7>& at) noexcept {
  return (p != 0 ? 1u : 0u) + (p >= at[0] ? 1u : 0u) + (p >= at[1] ? 1u : 0u) + (p >= at[3] ? 1u : 0u) +
         (p >= at[4] ? 1u : 0u) + (p >= at[5] ? 1u : 0u) + (p >= at[6] ? 1u : 0u);
}

// Win classes by whole stakes: 3-4 lies in the bucket 2-5, 5-9 is the bucket 5-10, 10 and more
// the buckets above.
void AddWinClasses(std::size_t bucket, std::int64_t p, const std::array<std::int64_t, 7>& at,
                   std::uint64_t* classes) noexcept {
  classes[0] += bucket == 3 && p >= at[2] ? 1u : 0u;
  classes[1] += bucket == 4 ? 1u : 0u;
  classes[2] += bucket >= 5 ? 1u : 0u;
}
}  // namespace

void Stats::Add(const SpinOutcome& o) noexcept {
  ++spins_;
  const std::int64_t p = o.payout;
  // A trial is one paid spin and the free spins played until the next paid spin: trials are
  // what the player pays for, so the RTP's uncertainty comes from their spread.
  if (!o.free) {
    ++paid_;
    if (trialOpen_) {
      ++trials_;
      trialSq_ += static_cast<unsigned __int128>(static_cast<__int128>(trial_) * trial_);
    }
    trial_ = 0;
    trialOpen_ = true;
  }
  if (o.freeSpinsAwarded > 0) {
    ++triggers_;
    awarded_ += static_cast<std::uint64_t>(o.freeSpinsAwarded);
  }
  if (const int j = core::JackpotIndex(o.jackpot); j >= 0) ++jackpots_[static_cast<std::size_t>(j)];
  if (o.collectionAward > 0) ++collections_;
  // Whether a spin pays, and how much, follows no pattern a branch could learn: the rest is
  // added up without branches (a payout of 0 adds nothing to the sums).
  won_ += p;
  trial_ += p;
  wonSq_ += static_cast<std::uint64_t>(p * p);  // |p| < 2^31: the square fits 63 bits
  max_ = std::max(max_, o.payout);
  hits_ += o.payout >= 1 ? 1u : 0u;
  if (stake_ <= 0) [[unlikely]] {  // no win class
    ++buckets_[UnstakedBucket(p, stake_)];
    return;
  }
  const std::size_t b = StakedBucket(p, at_);
  ++buckets_[b];
  AddWinClasses(b, p, at_, winClasses_.data());
}

void Stats::AddBlock(const Block& b, core::VectorUnit unit) noexcept {
  const int n = b.count;
  if (n <= 0) return;
  spins_ += static_cast<std::uint64_t>(n);
  // The figures of each payout, without branches, in locals.
  std::int64_t won = 0;
  unsigned __int128 squares = 0;
  std::int32_t most = max_;
  std::uint64_t hits = 0, buckets[8] = {}, classes[3] = {};
  const bool staked = stake_ > 0;
#if defined(__x86_64__)
  if (staked && n <= 64 && b.jackpot && unit == core::VectorUnit::Avx512) {
    detail::PayoutSums sums;
    sums.max = most;
    detail::SumPayoutsAvx512(b.payout, b.jackpot, n, at_.data(), sums);
    won = sums.won;
    squares = static_cast<unsigned __int128>(sums.squares[1]) << 64 | sums.squares[0];
    most = sums.max;
    hits = sums.hits;
    // Bucket i holds the payouts from its threshold up to the next: 0, 1, 2, 5, 10, 50 and 100
    // stakes (at_ 0, 1, 3, 4, 5, 6); 3 stakes (at_ 2) starts a win class only.
    const std::uint64_t from[8] = {static_cast<std::uint64_t>(n),
                                   sums.nonZero,
                                   sums.atLeast[0],
                                   sums.atLeast[1],
                                   sums.atLeast[3],
                                   sums.atLeast[4],
                                   sums.atLeast[5],
                                   sums.atLeast[6]};
    for (std::size_t i = 0; i < 8; ++i) buckets[i] = from[i] - (i < 7 ? from[i + 1] : 0);
    classes[0] = sums.atLeast[2] - sums.atLeast[3];
    classes[1] = sums.atLeast[3] - sums.atLeast[4];
    classes[2] = sums.atLeast[4];
    for (std::size_t i = 0; i < 4; ++i) jackpots_[i] += sums.jackpots[i];
  } else
#else
  (void)unit;
#endif
  {
    for (int k = 0; k < n; ++k) {
      const std::int64_t p = b.payout[k];
      won += p;
      squares += static_cast<std::uint64_t>(p * p);
      most = std::max(most, b.payout[k]);
      hits += p >= 1 ? 1u : 0u;
      if (!staked) [[unlikely]] {
        ++buckets[UnstakedBucket(p, stake_)];
        continue;
      }
      const std::size_t bucket = StakedBucket(p, at_);
      ++buckets[bucket];
      AddWinClasses(bucket, p, at_, classes);
    }
    if (b.jackpot) {
      std::uint64_t found[5] = {};
      for (int k = 0; k < n; ++k) ++found[static_cast<std::size_t>(std::clamp(b.jackpot[k], -1, 3) + 1)];
      for (std::size_t i = 0; i < 4; ++i) jackpots_[i] += found[i + 1];
    }
  }
  won_ += won;
  wonSq_ += squares;
  max_ = most;
  hits_ += hits;
  for (std::size_t i = 0; i < 8; ++i) buckets_[i] += buckets[i];
  for (std::size_t i = 0; i < 3; ++i) winClasses_[i] += classes[i];
  // Trials, in order.
  if (!b.free) {
    // Every spin paid: each spin closes the trial before it and opens its own.
    const std::int64_t last = b.payout[n - 1];
    if (trialOpen_) {
      ++trials_;
      trialSq_ += static_cast<unsigned __int128>(static_cast<__int128>(trial_) * trial_);
    }
    trials_ += static_cast<std::uint64_t>(n - 1);
    trialSq_ += squares - static_cast<std::uint64_t>(last * last);
    paid_ += static_cast<std::uint64_t>(n);
    trial_ = last;
    trialOpen_ = true;
  } else {
    for (int k = 0; k < n; ++k) {
      if (!b.free[k]) {
        ++paid_;
        if (trialOpen_) {
          ++trials_;
          trialSq_ += static_cast<unsigned __int128>(static_cast<__int128>(trial_) * trial_);
        }
        trial_ = 0;
        trialOpen_ = true;
      }
      trial_ += b.payout[k];
    }
  }
  if (b.awarded) {
    for (int k = 0; k < n; ++k) {
      const std::int32_t a = b.awarded[k];
      triggers_ += a > 0 ? 1u : 0u;
      awarded_ += a > 0 ? static_cast<std::uint64_t>(a) : 0u;
    }
  }
  if (b.collection)
    for (int k = 0; k < n; ++k) collections_ += b.collection[k] > 0 ? 1u : 0u;
}

void Stats::Finish() noexcept {
  if (!trialOpen_) return;
  ++trials_;
  trialSq_ += static_cast<unsigned __int128>(static_cast<__int128>(trial_) * trial_);
  trial_ = 0;
  trialOpen_ = false;
}

void Stats::Merge(const Stats& o) noexcept {
  spins_ += o.spins_;
  paid_ += o.paid_;
  hits_ += o.hits_;
  won_ += o.won_;
  wonSq_ += o.wonSq_;
  max_ = std::max(max_, o.max_);
  trials_ += o.trials_;
  trialSq_ += o.trialSq_;
  triggers_ += o.triggers_;
  awarded_ += o.awarded_;
  collections_ += o.collections_;
  for (std::size_t i = 0; i < jackpots_.size(); ++i) jackpots_[i] += o.jackpots_[i];
  for (std::size_t i = 0; i < winClasses_.size(); ++i) winClasses_[i] += o.winClasses_[i];
  for (std::size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += o.buckets_[i];
}

double Stats::rtp() const noexcept {
  const std::int64_t bet = totalBet();
  return bet > 0 ? static_cast<double>(static_cast<long double>(won_) / static_cast<long double>(bet)) : 0.0;
}

double Stats::trialSd() const noexcept {
  // Every spin's payout belongs to exactly one closed trial, so the trial sum is won_.
  const long double s = static_cast<long double>(stake_);
  return static_cast<double>(std::sqrt(Variance(trials_, static_cast<long double>(won_), trialSq_)) / s);
}

double Stats::rtpCi95() const noexcept {
  // RTP = mean trial payout in stakes (each trial costs one stake); its 95% half-width is
  // 1.96 sd/sqrt(n) over the n paid spins.
  if (paid_ == 0) return 0;
  return 1.96 * trialSd() / std::sqrt(static_cast<double>(paid_));
}

double Stats::hitRate() const noexcept {
  return spins_ ? static_cast<double>(hits_) / static_cast<double>(spins_) : 0.0;
}

double Stats::sd() const noexcept {
  const long double s = static_cast<long double>(stake_);
  return static_cast<double>(std::sqrt(Variance(spins_, static_cast<long double>(won_), wonSq_)) / s);
}

double Stats::maxWin() const noexcept { return static_cast<double>(max_) / static_cast<double>(stake_); }

}  // namespace slots::sim
