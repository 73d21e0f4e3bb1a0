#include "sim/BlockPlayer.h"

#include <algorithm>
#include <limits>

#include "core/Round.h"

namespace slots::sim {
namespace {
// The covered reels a long-icon reward takes.
constexpr std::int32_t kLongIconSteps = 6;
}  // namespace

std::unique_ptr<BlockPlayer> BlockPlayer::For(SimMachine& machine, core::VectorUnit unit) {
  core::Machine m = machine.machine();
  // A long-icon machine plays as its line evaluation while no reward is due: the draw's pools
  // hold no long-icon code, so no reel is ever covered and the progress never moves.
  static_assert(core::kSymbolCode[core::kSymbolLongIcon] == 0);
  if (m.flags.IsLongIcon && machine.state().Progress < kLongIconSteps) m.flags.IsLongIcon = false;
  auto evaluator = core::BatchEvaluator::For(m);
  if (!evaluator) return nullptr;
  return std::unique_ptr<BlockPlayer>(new BlockPlayer(machine, *evaluator, unit));
}

BlockPlayer::BlockPlayer(SimMachine& machine, core::BatchEvaluator evaluator, core::VectorUnit unit)
    : source_(&machine.source()),
      evaluator_(evaluator),
      unit_(unit),
      isStar_(machine.machine().flags.IsStar),
      countMode_(machine.machine().flags.IsCountMode) {
  const core::FeatureState& s = machine.state();
  for (std::size_t g = 0; g < 3; ++g) {
    std::int64_t sum = 0;
    for (std::size_t i = 3 * g; i < 3 * g + 3; ++i)
      sum += static_cast<std::int64_t>(s.count3[i]) + s.count4[i] + s.count5[i];
    if (g == 2) sum += s.count2;
    counted_[g] = sum;
    remain_[g] = s._countRemain[g];
  }
  award_ = s._countCollection;
  pay_ = machine.machine().collectionPay;
  freeSpins_ = machine.pendingFreeSpins();
}

void BlockPlayer::Play(std::int32_t bet, std::uint64_t spins, Stats& stats) {
  // The arrays stay where they are from block to block: the block's view is set up once (its
  // clearing, every block, cost a string store).
  Stats::Block b;
  b.payout = evaluator_.collection() ? payout_ : out_.payout;
  b.jackpot = out_.jackpot;
  if (evaluator_.collection()) b.collection = collected_;
  b.multiplier = out_.multiplier;
  for (std::size_t r = 0; r < 3; ++r) b.items[r] = out_.items[r];
  if (isStar_) b.stars = out_.stars;
  if (countMode_)
    for (std::size_t i = 0; i < 6; ++i) b.countUnits[i] = out_.countPay[i];
  while (spins > 0) {
    const int count = Next(bet, spins);
    b.count = count;
    b.free = freeInBlock_ ? free_ : nullptr;
    b.awarded = freeInBlock_ ? awarded_ : nullptr;
    const bool packed = out_.lineCount >= 0;
    b.lineItems = packed ? out_.lineItems : nullptr;
    b.lineCount = packed ? out_.lineCount : -1;
    b.lineTwoCells = packed ? out_.lineTwoCells : 0;
    stats.AddBlock(b, unit_);
    spins -= static_cast<std::uint64_t>(count);
  }
  // The figures whole again for whoever reads them between calls.
  stats.Flush();
}

int BlockPlayer::Next(std::int32_t bet, std::uint64_t spins) noexcept {
  const int count = static_cast<int>(std::min<std::uint64_t>(spins, core::SpinBlock::kSpins));
  core::DrawSpins(*source_, block_, count, unit_);
  evaluator_.Evaluate(block_, bet, out_, unit_);
  Settle(count);
  return count;
}

void BlockPlayer::Settle(int count) noexcept {
  if (evaluator_.collection()) {
    for (int k = 0; k < count; ++k) {
      for (std::size_t g = 0; g < 3; ++g) counted_[g] += out_.counted[g][k];
      payout_[k] = out_.payout[k];
      collected_[k] = 0;
      // The check runs only on spins whose running multiplier ended above 0.
      if (!(out_.multiplier[k] > 0)) continue;
      if (award_ >= 1) award_ = 0;
      for (std::size_t g = 0; g < 3; ++g) {
        const std::int64_t sum = counted_[g] + remain_[g];
        if (sum >= core::kCollectionThreshold[g]) {
          remain_[g] = sum - core::kCollectionThreshold[g];
          counted_[g] = 0;
          award_ += pay_[g];
        }
      }
      collected_[k] = award_;
      const std::int64_t total = static_cast<std::int64_t>(award_ > 0 ? award_ : 0) + payout_[k];
      payout_[k] =
          static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
    }
  }
  freeInBlock_ = freePlay();
  if (!freeInBlock_) return;
  const bool scatter = evaluator_.scatter();
  for (int k = 0; k < count; ++k) {
    freeLeft_[k] = freeSpins_;
    free_[k] = core::TakeFreeSpin(freeSpins_) ? 1 : 0;
    awarded_[k] = scatter ? core::AwardFreeSpins(freeSpins_, out_.scatters[k], isStar_) : 0;
  }
}

SpinOutcome BlockPlayer::Outcome(int k) const noexcept {
  SpinOutcome o;
  o.payout = evaluator_.collection() ? payout_[k] : out_.payout[k];
  o.jackpot = static_cast<core::Jackpot>(out_.jackpot[k] + 1);
  if (evaluator_.collection()) o.collectionAward = collected_[k];
  if (freeInBlock_) {
    o.freeLeftBefore = freeLeft_[k];
    o.free = free_[k] != 0;
    o.freeSpinsAwarded = awarded_[k];
  }
  return o;
}

}  // namespace slots::sim
