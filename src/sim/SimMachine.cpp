#include "sim/SimMachine.h"

#include <string>

#include "payout/Payout.h"
#include "reels/RandomGenerator.h"
#include "spin/FreeSpins.h"
#include "spin/GameManager.h"

namespace slots::sim {

std::int32_t JackpotRank(const std::string& name) noexcept {
  if (name.empty()) return -1;  // nearly every spin
  if (name == "Mini") return 0;
  if (name == "Mega") return 1;
  if (name == "Monster") return 2;
  if (name == "Collosal") return 3;
  return -1;
}

const char* JackpotName(std::int32_t rank) noexcept {
  static constexpr const char* kNames[] = {"Mini", "Mega", "Monster", "Collosal"};
  return rank >= 0 && rank < 4 ? kNames[rank] : "";
}

SimMachine::SimMachine(const Configure& configure, std::uint64_t seed, std::uint64_t stream)
    : source_(seed, stream), machine_(configure), payout_(&machine_.payout()) {
  machine_.rng().source = &source_;
  const GameManager& hub = machine_.hub();
  isScatter_ = hub.IsScatter;
  isStar_ = hub.IsStar;
  isCollection_ = hub.IsCollection;
  scatterIndex_ = hub.ScatterIndex;
}

SimMachine::~SimMachine() = default;

SpinOutcome SimMachine::Spin(std::int32_t bet) {
  SpinOutcome o;
  o.freeLeftBefore = timesFreeSpin_;
  if (timesFreeSpin_ >= 1) {
    o.free = true;
    --timesFreeSpin_;
  }
  o.payout = payout_->GetPayout_25(bet);
  o.jackpot = JackpotRank(payout_->JackPot);
  // The collection check runs only on line-evaluated spins whose running multiplier ended
  // above 0, and it starts by clearing the previous award; on other spins the field is stale.
  if (isCollection_ && !payout_->_isCountMode && payout_->_sumMP > 0)
    o.collectionAward = payout_->_countCollection;
  if (isScatter_) {
    o.freeSpinsAwarded = FreeSpinAward(CountScatters(payout_->generated, scatterIndex_), isStar_);
    timesFreeSpin_ += o.freeSpinsAwarded;
  }
  return o;
}

}  // namespace slots::sim
