// One round of a machine, in the order the spin controller plays it: charge the stake or take a
// pending free spin, pay the drawn grid, then award the free spins its scatters win. The spin
// controller spreads these steps over its spin cycle; the simulator plays them back to back.
#pragma once

#include <cstdint>

#include "core/Evaluate.h"
#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Jackpot.h"
#include "core/Machine.h"

namespace slots::core {

enum class Charge : std::uint8_t { Paid, Free, Refused };

// How the next spin is charged. A pending free spin plays whatever the balance, since it charges
// nothing; a paid spin needs the balance to cover the stake (in single precision, as shown).
[[nodiscard]] constexpr Charge ChargeFor(std::int32_t freeSpinsLeft, float balance,
                                         std::int32_t stake) noexcept {
  if (freeSpinsLeft >= 1) return Charge::Free;
  return balance - static_cast<float>(stake) < 0.0f ? Charge::Refused : Charge::Paid;
}

// The first step: the charge of the next spin; a free spin is taken from freeSpinsLeft.
[[nodiscard]] Charge BeginRound(std::int32_t& freeSpinsLeft, float balance, std::int32_t stake) noexcept;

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
  std::int32_t payout = 0;
  bool free = false;                // played as a free spin (charged nothing)
  std::int32_t freeLeftBefore = 0;  // pending free spins before this round's charge
  std::int32_t freeSpinsAwarded = 0;
  Jackpot jackpot = Jackpot::None;
  std::int32_t collectionAward = 0;  // chips of this round's collection award, 0 when none
};

// A whole round with unlimited funds (the simulator's): charge, the 25-line evaluation, award.
[[nodiscard]] RoundOutcome PlayRound(const Grid& grid, const Machine& machine, FeatureState& state,
                                     std::int32_t& freeSpinsLeft, std::int32_t bets) noexcept;

}  // namespace slots::core
