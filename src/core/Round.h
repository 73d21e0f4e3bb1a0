// One round of a machine: charge the stake or take a pending free spin, pay the drawn grid, then
// award the free spins its scatters win. `Round` holds what one round did, step by step; the spin
// controller spreads its steps over the spin cycle, `PlayRound` (the simulator's) runs them back
// to back, so both settle a spin through the same code.
#pragma once

#include <cstdint>

#include "base/Chips.h"
#include "core/Evaluate.h"
#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Jackpot.h"
#include "core/Machine.h"

namespace slots::core {

using base::Chips;
using base::WholeChips;

enum class Charge : std::uint8_t { Paid, Free, Refused };

// The return to player as shown: total won over total bet in single precision, each total taken
// as the float nearest it (what float totals gave while they were exact); 0 while nothing is bet.
[[nodiscard]] constexpr float ReturnToPlayer(Chips won, Chips bets) noexcept {
  return bets > 0 ? static_cast<float>(won) / static_cast<float>(bets) : 0.0f;
}

// How the next spin is charged. A pending free spin plays whatever the balance, since it charges
// nothing; a paid spin needs the balance to cover the stake (balance - stake below 0 refuses).
[[nodiscard]] constexpr Charge ChargeFor(std::int32_t freeSpinsLeft, Chips balance,
                                         std::int32_t stake) noexcept {
  if (freeSpinsLeft >= 1) return Charge::Free;
  return balance < Chips{stake} ? Charge::Refused : Charge::Paid;
}

// The first step: the charge of the next spin; a free spin is taken from freeSpinsLeft.
[[nodiscard]] Charge BeginRound(std::int32_t& freeSpinsLeft, Chips balance, std::int32_t stake) noexcept;

// The first step with unlimited funds (the simulator's): true, and a free spin taken, when one is
// pending; false for a paid spin.
[[nodiscard]] constexpr bool TakeFreeSpin(std::int32_t& freeSpinsLeft) noexcept {
  const bool free = freeSpinsLeft >= 1;
  freeSpinsLeft -= free ? 1 : 0;
  return free;
}

// The last step: in scatter machines, the free spins the grid's scatters win, added to
// freeSpinsLeft; 0 in other machines.
std::int32_t AwardFreeSpins(std::int32_t& freeSpinsLeft, const Grid& grid,
                            const MachineFlags& flags) noexcept;
// The same from the count of scatter cells already taken from the grid.
std::int32_t AwardFreeSpins(std::int32_t& freeSpinsLeft, std::int32_t scatters, bool isStar) noexcept;

// What one round did.
struct RoundOutcome {
  Chips payout = 0;
  bool free = false;                // played as a free spin (charged nothing)
  std::int32_t freeLeftBefore = 0;  // pending free spins before this round's charge
  std::int32_t freeSpinsAwarded = 0;
  Jackpot jackpot = Jackpot::None;
  std::int32_t collectionAward = 0;  // chips of this round's collection award, 0 when none
};

// The steps of one round and what they did. Each step is taken once, in order.
class Round {
 public:
  // Charge with a balance (the game's): a refused round takes nothing and goes no further.
  [[nodiscard]] Charge Begin(std::int32_t& freeSpinsLeft, Chips balance, std::int32_t stake) noexcept;
  // Charge with unlimited funds (the simulator's).
  void BeginUnlimited(std::int32_t& freeSpinsLeft) noexcept;
  // Pay: the evaluation's payout of the drawn grid, with what the evaluation left in `state`.
  void Pay(Chips payout, const FeatureState& state, const MachineFlags& flags) noexcept;
  // Award: the free spins of `scatters` scatter cells, added to freeSpinsLeft (scatter machines).
  std::int32_t Award(std::int32_t& freeSpinsLeft, std::int32_t scatters, bool isStar) noexcept;

  [[nodiscard]] const RoundOutcome& outcome() const noexcept { return outcome_; }

 private:
  RoundOutcome outcome_;
};

// A whole round with unlimited funds (the simulator's): charge, the 25-line evaluation, award.
[[nodiscard]] RoundOutcome PlayRound(const Grid& grid, const Machine& machine, FeatureState& state,
                                     std::int32_t& freeSpinsLeft, std::int32_t bets) noexcept;

}  // namespace slots::core
