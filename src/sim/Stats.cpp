#include "sim/Stats.h"

#include <algorithm>
#include <cmath>

#include "core/FreeSpins.h"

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
  if (stake_ <= 0) [[unlikely]] {  // no win class; the buckets as the thresholds fall
    const std::int64_t z = stake_;
    ++buckets_[p == 0        ? 0
               : p < z       ? 1
               : p < 2 * z   ? 2
               : p < 5 * z   ? 3
               : p < 10 * z  ? 4
               : p < 50 * z  ? 5
               : p < 100 * z ? 6
                             : 7];
    return;
  }
  const std::size_t b = (p != 0 ? 1u : 0u) + (p >= at_[0] ? 1u : 0u) + (p >= at_[1] ? 1u : 0u) +
                        (p >= at_[3] ? 1u : 0u) + (p >= at_[4] ? 1u : 0u) + (p >= at_[5] ? 1u : 0u) +
                        (p >= at_[6] ? 1u : 0u);
  ++buckets_[b];
  // Win classes by whole stakes: 3-4 lies in the bucket 2-5, 5-9 is the bucket 5-10, 10 and more
  // the buckets above.
  winClasses_[0] += b == 3 && p >= at_[2] ? 1u : 0u;
  winClasses_[1] += b == 4 ? 1u : 0u;
  winClasses_[2] += b >= 5 ? 1u : 0u;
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
