// The machine's fields listed once, by the names machine files and the components use: the
// hub's flags and the evaluator's fields. The file reader, the components and the tests walk
// these tables instead of naming each field again.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <variant>

#include "core/FeatureState.h"
#include "core/Jackpot.h"
#include "core/MachineFlags.h"

namespace slots::core {

// One field of S: its name and where it lives.
template <class S>
struct Field {
  using Owner = S;
  using Ref = std::variant<bool S::*, std::int32_t S::*, float S::*, Jackpot S::*,
                           std::array<std::int32_t, 3> S::*, std::array<std::int32_t, 6> S::*,
                           std::array<std::int32_t, 7> S::*, std::array<std::int32_t, 11> S::*>;
  std::string_view name;
  Ref ref;
};

// [GameManager]
inline constexpr std::array<Field<MachineFlags>, 12> kFlagFields{{
    {"IsSingleJackpot", &MachineFlags::IsSingleJackpot},
    {"IsMultiJackpot", &MachineFlags::IsMultiJackpot},
    {"IsLongIcon", &MachineFlags::IsLongIcon},
    {"IsIcon_9", &MachineFlags::IsIcon_9},
    {"IsIcon_10", &MachineFlags::IsIcon_10},
    {"IsScatter", &MachineFlags::IsScatter},
    {"ScatterIndex", &MachineFlags::ScatterIndex},
    {"IsAny", &MachineFlags::IsAny},
    {"IsCollection", &MachineFlags::IsCollection},
    {"IsStar", &MachineFlags::IsStar},
    {"IsFreeMode", &MachineFlags::IsFreeMode},
    {"IsCountMode", &MachineFlags::IsCountMode},
}};

// [Payout]: the evaluator's fields a machine may start from.
inline constexpr std::array<Field<FeatureState>, 15> kStateFields{{
    {"JackPot", &FeatureState::jackpot},
    {"Multiplier", &FeatureState::Multiplier},
    {"Progress", &FeatureState::Progress},
    {"Rewarded", &FeatureState::Rewarded},
    {"count2", &FeatureState::count2},
    {"count3", &FeatureState::count3},
    {"count4", &FeatureState::count4},
    {"count5", &FeatureState::count5},
    {"_countGroup", &FeatureState::_countGroup},
    {"_countCollection", &FeatureState::_countCollection},
    {"_LongIconReward", &FeatureState::LongIconReward_},
    {"_LongIconRewardCount", &FeatureState::LongIconRewardCount_},
    {"_StarCount", &FeatureState::StarCount_},
    {"_IconCount", &FeatureState::IconCount_},
    {"Hits", &FeatureState::Hits},
}};

// Values for some fields of S (the others are left alone when applied).
template <class S, std::size_t N>
struct FieldPatch {
  S values{};
  std::bitset<N> set;

  // Copies every set field into `to`.
  void ApplyTo(const std::array<Field<S>, N>& table, S& to) const {
    for (std::size_t i = 0; i < N; ++i)
      if (set[i]) std::visit([&](auto member) { to.*member = values.*member; }, table[i].ref);
  }
};

using FlagPatch = FieldPatch<MachineFlags, kFlagFields.size()>;
using StatePatch = FieldPatch<FeatureState, kStateFields.size()>;

}  // namespace slots::core
