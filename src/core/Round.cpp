/*
 * Settles a spin against a free-spin counter the caller owns, which the charge and award steps
 * change by reference. Charging resets the outcome, so it must come first; paying then copies
 * results out of the feature state, and awarding adds to the same counter. Free functions do the
 * counter arithmetic, while the class records what happened.
 */
#include "core/Round.h"

#include "core/FreeSpins.h"

namespace slots::core {

Charge BeginRound(std::int32_t& freeSpinsLeft, Chips balance, std::int32_t stake) noexcept {
  const Charge c = ChargeFor(freeSpinsLeft, balance, stake);
  // Paid and Refused leave the counter alone, and the balance is only tested here, so debiting a
  // paid stake is left to the caller.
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

Charge Round::Begin(std::int32_t& freeSpinsLeft, Chips balance, std::int32_t stake) noexcept {
  outcome_ = RoundOutcome{};
  // Read before the charge can lower the counter: with 1 pending, this keeps 1 while freeSpinsLeft
  // drops to 0.
  outcome_.freeLeftBefore = freeSpinsLeft;
  const Charge c = BeginRound(freeSpinsLeft, balance, stake);
  outcome_.free = c == Charge::Free;
  return c;
}

void Round::BeginUnlimited(std::int32_t& freeSpinsLeft) noexcept {
  outcome_ = RoundOutcome{};
  outcome_.freeLeftBefore = freeSpinsLeft;
  outcome_.free = TakeFreeSpin(freeSpinsLeft);
}

void Round::Pay(Chips payout, const FeatureState& s, const MachineFlags& flags) noexcept {
  outcome_.payout = payout;
  outcome_.jackpot = s.jackpot;
  // The collection check runs only on line-evaluated spins whose running multiplier ended
  // above 0, and it starts by clearing the previous award; on other spins the field is stale.
  outcome_.collectionAward =
      flags.IsCollection && !flags.IsCountMode && s._sumMP > 0 ? s._countCollection : 0;
}

std::int32_t Round::Award(std::int32_t& freeSpinsLeft, std::int32_t scatters, bool isStar) noexcept {
  outcome_.freeSpinsAwarded = AwardFreeSpins(freeSpinsLeft, scatters, isStar);
  return outcome_.freeSpinsAwarded;
}

RoundOutcome PlayRound(const Grid& grid, const Machine& m, FeatureState& s, std::int32_t& freeSpinsLeft,
                       std::int32_t bets) noexcept {
  Round round;
  round.BeginUnlimited(freeSpinsLeft);
  // The evaluation runs as an argument, so it has finished before Pay reads s through its
  // reference.
  round.Pay(Evaluate_25(grid, m, s, bets), s, m.flags);
  // Round::Award does not test the flag itself; when skipped, freeSpinsAwarded keeps the 0 from
  // the reset.
  if (m.flags.IsScatter)
    round.Award(freeSpinsLeft, CountScatters(grid, m.flags.ScatterIndex), m.flags.IsStar);
  return round.outcome();
}

}  // namespace slots::core
