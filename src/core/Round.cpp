#include "core/Round.h"

#include "core/FreeSpins.h"

namespace slots::core {

Charge BeginRound(std::int32_t& freeSpinsLeft, float balance, std::int32_t stake) noexcept {
  const Charge c = ChargeFor(freeSpinsLeft, balance, stake);
  if (c == Charge::Free) --freeSpinsLeft;
  return c;
}

std::int32_t AwardFreeSpins(std::int32_t& freeSpinsLeft, std::int32_t scatters, bool isStar) noexcept {
  const std::int32_t award = FreeSpinAward(scatters, isStar);
  freeSpinsLeft += award;
  return award;
}

std::int32_t AwardFreeSpins(std::int32_t& freeSpinsLeft, const Grid& grid,
                            const MachineFlags& flags) noexcept {
  if (!flags.IsScatter) return 0;
  return AwardFreeSpins(freeSpinsLeft, CountScatters(grid, flags.ScatterIndex), flags.IsStar);
}

RoundOutcome PlayRound(const Grid& grid, const Machine& m, FeatureState& s, std::int32_t& freeSpinsLeft,
                       std::int32_t bets) noexcept {
  RoundOutcome o;
  o.freeLeftBefore = freeSpinsLeft;
  o.free = TakeFreeSpin(freeSpinsLeft);
  o.payout = Evaluate_25(grid, m, s, bets);
  o.jackpot = s.jackpot;
  // The collection check runs only on line-evaluated spins whose running multiplier ended
  // above 0, and it starts by clearing the previous award; on other spins the field is stale.
  if (m.flags.IsCollection && !m.flags.IsCountMode && s._sumMP > 0) o.collectionAward = s._countCollection;
  o.freeSpinsAwarded = AwardFreeSpins(freeSpinsLeft, grid, m.flags);
  return o;
}

}  // namespace slots::core
