// A machine as the evaluation sees it: its flags and the tables they choose (pay tables,
// jackpot factors, feature pay), with the lookup tables of the fast evaluation built from them.
// One plain value: built once, shared read-only by any number of evaluations.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/Jackpot.h"
#include "core/MachineFlags.h"

namespace slots::core {

// Five-, four- and three-cell multipliers by pay index; 9 entries, or 11 with the two mixed
// combinations.
struct PayTable {
  std::array<std::int32_t, 11> hit5{}, hit4{}, hit3{};
  std::size_t entries = 0;
};

struct Machine {
  MachineFlags flags;
  PayTable pay;
  // Star pay by star count - 3; loaded only with the star table set.
  std::array<std::int32_t, 7> starPay{};
  bool hasStarPay = false;
  // Jackpot factors on the five-cell entry: Collosal, Monster, Mega, Mini (on entry 9).
  std::array<float, 4> jackpotFactor{};
  std::array<std::int32_t, 6> iconCountPay{100, 10, 10, 20, 20, 30};
  std::array<std::int32_t, 3> collectionPay{11000, 4500, 3250};

  // Lookups of the fast evaluation.
  std::array<std::int8_t, 2048> decode{};                    // 9 lines: symbol bits -> pay index, 11 for none
  std::array<std::array<std::int32_t, 12>, 3> levelPay{};    // levels 3..5 by pay index (index 11 pays 0)
  std::array<std::array<std::uint64_t, 6>, 3> payMask{};     // 25 lines, levels 3..5: classes that pay
  const std::array<std::uint64_t, 32>* firstReel = nullptr;  // 25 lines: class rows of a reel-1 code
};

// The jackpots in the order of Machine::jackpotFactor, and the five-cell entry each factor
// multiplies.
inline constexpr std::array<Jackpot, 4> kFactorJackpots{Jackpot::Collosal, Jackpot::Monster, Jackpot::Mega,
                                                        Jackpot::Mini};
inline constexpr std::array<std::size_t, 4> kFactorEntries{0, 1, 2, 9};

// The jackpot factor tables of the two jackpot kinds.
inline constexpr std::array<float, 4> kMultiJackpot{10, 4, 2, 0};
inline constexpr std::array<float, 4> kSingleJackpot{4.875f, 0, 0, 0};
// The sum at which each collection group pays its award.
inline constexpr std::array<std::int32_t, 3> kCollectionThreshold{40, 60, 80};

// The pay table set the flags choose, checked in this order: any-mix, long icon 9, long icon 10,
// collection, star, scatter, else the standard set.
[[nodiscard]] const PayTable& PayTableFor(const MachineFlags& flags) noexcept;

// The machine of these flags: its tables, the jackpot factors (single set and multi clear: the
// single table; multi set and single clear: the multi table; otherwise none) and the lookups.
[[nodiscard]] Machine MakeMachine(const MachineFlags& flags) noexcept;
// Rebuilds the lookups after a change to the pay table.
void BuildLookups(Machine& machine) noexcept;

}  // namespace slots::core
