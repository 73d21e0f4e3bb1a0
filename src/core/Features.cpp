/*
 * Scores what a grid earns besides its lines, with FeatureState carrying the running totals from
 * one call to the next. The long icon adds to Progress until CheckProgress cashes it in, while
 * count mode and the star are worked out from a single grid. The collection reads no grid: it sums
 * the line counts that FastLines9 adds to count2 to count5, so a spin's lines must be checked
 * before PayoutCollection for them to count towards its award.
 */
#include "core/Features.h"

#include "core/Detail.h"

namespace slots::core {

using detail::Mul;

void CheckLongIcon(const Grid& g, FeatureState& s) noexcept {
  for (std::size_t r = 1; r <= 5; ++r)
    if (g[3 * r - 2] == 0 && g[3 * r - 1] == 0 && g[3 * r] == 0) ++s.Progress;
}

std::int32_t CheckProgress(FeatureState& s) noexcept {
  // Progress can jump past 6, as one grid adds up to 5: 5 and then 5 more gives 10, which pays
  // once and drops the excess.
  if (s.Progress >= 6) {
    s.Progress = 0;
    s.Rewarded = true;
    ++s.LongIconRewardCount_;
    return Mul(s.LongIconReward_, 6);
  }
  if (s.Rewarded) s.Rewarded = false;
  return 0;
}

void IconCount(const Grid& g, FeatureState& s) noexcept {
  s.IconCount_.fill(0);
  // Progress serves as the counter for this grid's covered reels, so progress gathered over
  // earlier grids is lost here.
  s.Progress = 0;
  CheckLongIcon(g, s);
  s.IconCount_[0] = s.Progress;
  // Counted codes 2, 3, 5, 7, 11 go to entries 1..5; counted without a branch per cell.
  static constexpr std::array<std::uint8_t, 24> kEntry{0, 0, 1, 2, 0, 3, 0, 4, 0, 0, 0, 5};
  std::array<std::int32_t, 6> counts{};
  for (std::size_t a = 1; a < 16; ++a) {
    const std::int32_t code = g[a];
    // Codes that aren't counted, or lie outside the table, fall into entry 0, which the copy below
    // skips because IconCount_[0] holds the reels.
    const std::size_t entry = code >= 0 && code < 24 ? kEntry[static_cast<std::size_t>(code)] : 0;
    ++counts[entry];
  }
  for (std::size_t i = 1; i < 6; ++i) s.IconCount_[i] = counts[i];
}

std::int32_t GetCount(const Grid& g, const Machine& m, FeatureState& s) noexcept {
  IconCount(g, s);
  std::int32_t sum = s.IconCount_[0] >= 1 ? Mul(s.IconCount_[0], m.iconCountPay[0]) : 0;
  for (std::size_t i = 1; i < 6; ++i)
    if (s.IconCount_[i] >= 2) sum += Mul(s.IconCount_[i], m.iconCountPay[i]);
  return sum;
}

std::int32_t CountStar(const Grid& g) noexcept {
  std::int32_t n = 0;
  for (std::size_t a = 1; a < 16; ++a)
    if (g[a] == 23) n += 3;
  return n;
}

std::int32_t GetStar(const Grid& g, const Machine& m, FeatureState& s) noexcept {
  const std::int32_t n = CountStar(g);
  // Counts are multiples of 3, so one, two or three star cells use entries 0, 3 and 6; four cells
  // give 12 and pay nothing.
  if (n < 3 || n > 9) return 0;
  const auto i = static_cast<std::size_t>(n - 3);
  ++s.StarCount_[i];
  // A star machine whose table set was chosen by an earlier rule has no star table: its star
  // step pays nothing.
  return m.hasStarPay ? m.starPay[i] : 0;
}

std::int32_t CollectionSum(const FeatureState& s, std::int32_t groupCode) noexcept {
  if (groupCode < 0 || groupCode > 2) return 0;
  const auto g = static_cast<std::size_t>(groupCode);
  std::int32_t sum = 0;
  for (std::size_t i = 3 * g; i < 3 * g + 3; ++i) sum += s.count3[i] + s.count4[i] + s.count5[i];
  // count2 holds two-symbol lines of pay index 8, which belongs to group 2 (indexes 6 to 8).
  if (g == 2) sum += s.count2;
  return sum + s._countRemain[g];
}

std::int32_t GetCollection(FeatureState& s, std::int32_t groupCode) noexcept {
  if (groupCode < 0 || groupCode > 2) return 0;
  const auto g = static_cast<std::size_t>(groupCode);
  s._countGroup[g] = CollectionSum(s, groupCode);
  return s._countGroup[g];
}

void CountReset(FeatureState& s, std::int32_t groupNum) noexcept {
  if (groupNum != 0 && groupNum != 3 && groupNum != 6) return;
  for (auto i = static_cast<std::size_t>(groupNum); i < static_cast<std::size_t>(groupNum) + 3; ++i) {
    s.count3[i] = 0;
    s.count4[i] = 0;
    s.count5[i] = 0;
  }
  if (groupNum == 6) s.count2 = 0;
}

std::int32_t PayoutCollection(const Machine& m, FeatureState& s) noexcept {
  if (s._countCollection >= 1) s._countCollection = 0;
  for (std::size_t g = 0; g < 3; ++g) {
    if (GetCollection(s, static_cast<std::int32_t>(g)) >= kCollectionThreshold[g]) {
      // _countGroup already includes the old remainder, so this replaces it: a sum of 12 against a
      // threshold of 10 would leave 2. Without the reset that follows, the same lines would be
      // counted again.
      s._countRemain[g] = s._countGroup[g] - kCollectionThreshold[g];
      CountReset(s, static_cast<std::int32_t>(3 * g));
      s._countCollection += m.collectionPay[g];
    }
  }
  return s._countCollection > 0 ? s._countCollection : 0;
}

}  // namespace slots::core
