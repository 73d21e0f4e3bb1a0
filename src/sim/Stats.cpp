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
  if (p == 0) {  // most spins: nothing more to add up
    ++buckets_[0];
    return;
  }
  won_ += p;
  trial_ += p;
  wonSq_ += static_cast<unsigned __int128>(static_cast<__int128>(p) * p);
  max_ = std::max(max_, o.payout);
  if (o.payout >= 1) ++hits_;
  const int wc = WinClass(o.payout, stake_);
  if (wc >= 0) ++winClasses_[static_cast<std::size_t>(wc)];
  const std::int64_t s = stake_;
  std::size_t b;
  if (p < s)
    b = 1;
  else if (p < 2 * s)
    b = 2;
  else if (p < 5 * s)
    b = 3;
  else if (p < 10 * s)
    b = 4;
  else if (p < 50 * s)
    b = 5;
  else if (p < 100 * s)
    b = 6;
  else
    b = 7;
  ++buckets_[b];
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
