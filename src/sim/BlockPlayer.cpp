#include "sim/BlockPlayer.h"

#include <algorithm>
#include <limits>

#include "core/FreeSpins.h"

namespace slots::sim {

std::unique_ptr<BlockPlayer> BlockPlayer::For(SimMachine& machine) {
  auto evaluator = core::BatchEvaluator::For(machine.machine());
  if (!evaluator) return nullptr;
  return std::unique_ptr<BlockPlayer>(new BlockPlayer(machine, *evaluator));
}

BlockPlayer::BlockPlayer(SimMachine& machine, core::BatchEvaluator evaluator)
    : source_(&machine.source()), evaluator_(evaluator), isStar_(machine.machine().flags.IsStar) {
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

int BlockPlayer::Draw(std::int32_t bet, std::uint64_t spins) noexcept {
  const int count = static_cast<int>(std::min<std::uint64_t>(spins, core::SpinBlock::kSpins));
  core::DrawSpins(*source_, block_, count);
  evaluator_.Evaluate(block_, bet, out_);
  return count;
}

SpinOutcome BlockPlayer::Settle(int k) noexcept {
  SpinOutcome o;
  o.freeLeftBefore = freeSpins_;
  o.free = freeSpins_ >= 1;
  freeSpins_ -= o.free ? 1 : 0;
  o.payout = out_.payout[k];
  o.jackpot = static_cast<core::Jackpot>(out_.jackpot[k] + 1);
  if (evaluator_.collection()) {
    for (std::size_t g = 0; g < 3; ++g) counted_[g] += out_.counted[g][k];
    // The check runs only on spins whose running multiplier ended above 0.
    if (out_.multiplier[k] > 0) {
      if (award_ >= 1) award_ = 0;
      for (std::size_t g = 0; g < 3; ++g) {
        const std::int64_t sum = counted_[g] + remain_[g];
        if (sum >= core::kCollectionThreshold[g]) {
          remain_[g] = sum - core::kCollectionThreshold[g];
          counted_[g] = 0;
          award_ += pay_[g];
        }
      }
      o.collectionAward = award_;
      const std::int64_t total = static_cast<std::int64_t>(award_ > 0 ? award_ : 0) + o.payout;
      o.payout =
          static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
    }
  }
  if (evaluator_.scatter()) {
    o.freeSpinsAwarded = FreeSpinAward(out_.scatters[k], isStar_);
    freeSpins_ += o.freeSpinsAwarded;
  }
  return o;
}

}  // namespace slots::sim
