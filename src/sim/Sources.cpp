#include "sim/Sources.h"

#include <cmath>

#include "core/Evaluate.h"
#include "core/Features.h"
#include "core/SpinBlock.h"

namespace slots::sim {

namespace {

std::int64_t Units(float multiplier) noexcept {
  return std::llround(static_cast<double>(multiplier) * static_cast<double>(1 << kUnitBits));
}

// Class of pay index i (0..8 the paying symbols, 9 and 10 the mixed combinations).
std::size_t ClassOf(std::size_t i) noexcept { return i < 9 ? i + 1 : i == 9 ? kMixedLow : kMixedHigh; }

// The jackpot bonus as the five-cell check adds it.
float Bonus(const core::Machine& m, core::Jackpot j) noexcept {
  for (std::size_t f = 0; f < core::kFactorJackpots.size(); ++f) {
    if (core::kFactorJackpots[f] != j) continue;
    const std::size_t e = core::kFactorEntries[f];
    return m.jackpotFactor[f] * (e < m.pay.entries ? static_cast<float>(m.pay.hit5[e]) : 0.0f);
  }
  return 0.0f;
}

}  // namespace

SourceTable TableOf(const core::Machine& m) {
  SourceTable t;
  // Two cells pay 1 for 23 alone; levels 3..5 their pay table (an entry below 1 adds nothing).
  t.line[0][9] = std::int64_t{1} << kUnitBits;
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t i = 0; i < 11; ++i) {
      const std::int32_t pay = m.levelPay[k][i];
      t.line[k + 1][ClassOf(i)] = pay >= 1 ? static_cast<std::int64_t>(pay) << kUnitBits : 0;
    }
  for (std::size_t j = 0; j < core::kJackpots.size(); ++j) t.jackpot[j] = Units(Bonus(m, core::kJackpots[j]));
  if (m.flags.IsStar && m.hasStarPay)
    for (std::size_t c = 1; c <= 3; ++c) t.star[c] = Units(static_cast<float>(m.starPay[3 * c - 3]));
  t.freeSpins = m.flags.IsScatter;
  t.star_ = m.flags.IsStar;
  t.longIcon = m.flags.IsLongIcon;
  t.countMode = m.flags.IsCountMode;
  t.collection = m.flags.IsCollection && !m.flags.IsCountMode;
  return t;
}

core::Machine ReferenceOf(const core::Machine& machine) noexcept {
  core::Machine m = machine;
  m.flags.IsCollection = false;
  return m;
}

SpinSources SourcesOf(const Grid& g, const core::Machine& reference, const core::FeatureState& before,
                      const core::FeatureState& after, std::int32_t bets) noexcept {
  SpinSources s;
  if (!(after._sumMP > 0)) return s;  // the spin paid nothing
  if (reference.flags.IsCountMode) {
    const auto& pay = reference.iconCountPay;
    for (std::size_t i = 0; i < 6; ++i) {
      const std::int32_t n = after.IconCount_[i];
      if (n >= (i == 0 ? 1 : 2))
        s.count[i] =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(pay[i]));
    }
    return s;
  }
  if (reference.flags.IsLongIcon && after.Rewarded)
    s.longIcon =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(after.LongIconReward_) * std::uint32_t{6});
  if (reference.flags.IsStar) {
    const std::int32_t n = core::CountStar(g);
    if (n >= 3 && n <= 9) s.starCells = n / 3;
  }
  // The literal evaluation again from the same state, counters cleared: its counts at the level
  // the cascade ended at are this spin's lines.
  core::FeatureState scratch = before;
  scratch.count2 = 0;
  scratch.count3.fill(0);
  scratch.count4.fill(0);
  scratch.count5.fill(0);
  (void)core::LiteralEvaluate_25(g, reference, scratch, bets);
  s.level = scratch.Hits;
  const std::array<std::int32_t, 11>* counts[3] = {&scratch.count3, &scratch.count4, &scratch.count5};
  if (s.level == 2) {
    s.lines[9] = static_cast<std::uint8_t>(scratch.count2);
  } else if (s.level >= 3 && s.level <= 5) {
    const auto& c = *counts[s.level - 3];
    for (std::size_t i = 0; i < 11; ++i) s.lines[ClassOf(i)] = static_cast<std::uint8_t>(c[i]);
  } else {
    s.level = 0;
  }
  return s;
}

void DrainCounters(const core::Machine& m, core::FeatureState& s) noexcept {
  if (!m.flags.IsCollection || m.flags.IsCountMode) {
    s.count2 = 0;
    s.count3.fill(0);
    s.count4.fill(0);
    s.count5.fill(0);
  } else {
    // The collection groups read indexes 0..8 and clear them on each award; the mixed ones
    // belong to no group.
    for (auto* c : {&s.count3, &s.count4, &s.count5}) (*c)[9] = (*c)[10] = 0;
  }
  s.StarCount_.fill(0);
  s.LongIconRewardCount_ = 0;
}

}  // namespace slots::sim
