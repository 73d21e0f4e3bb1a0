// What an evaluation leaves behind and the next one builds on: the feature counters (collection
// counts, long-icon progress, star and icon counts) and the fields of the last evaluation (its
// multiplier, level, winning lines and jackpot). Field names are the evaluator's own.
#pragma once

#include <array>
#include <cstdint>

#include "core/Jackpot.h"

namespace slots::core {

struct FeatureState {
  // The last evaluation.
  Jackpot jackpot = Jackpot::None;
  float Multiplier = 0;
  float _sumMP = 0;
  std::int32_t Hits = 0;
  std::array<bool, 9> _lines9{};
  std::array<bool, 25> _lines25{};  // set by each win; cleared by whoever shows them

  // Long icon and count mode.
  std::int32_t Progress = 0;
  bool Rewarded = false;
  std::int32_t LongIconReward_ = 100;
  std::int32_t LongIconRewardCount_ = 0;
  std::array<std::int32_t, 6> IconCount_{};
  // Star.
  std::array<std::int32_t, 7> StarCount_{};
  // Lines decoded per pay index and level, and the collection built on them.
  std::int32_t count2 = 0;
  std::array<std::int32_t, 11> count3{}, count4{}, count5{};
  std::array<std::int32_t, 3> _countGroup{};
  std::int32_t _countCollection = 0;
  std::array<std::int32_t, 3> _countRemain{};
};

}  // namespace slots::core
