#include "account/Level.h"

#include <algorithm>

#include "account/SaveLoad.h"

namespace slots {
namespace {
// Experience needed for level k: k(k+1)/2.
constexpr std::array<std::int32_t, Level::kTableSize> kExpLimit = {
    0,   1,   3,   6,   10,  15,  21,  28,  36,  45,  55,  66,   78,   91,   105,  120,  136,
    153, 171, 190, 210, 231, 253, 276, 300, 325, 351, 378, 406,  435,  465,  496,  528,  561,
    595, 630, 666, 703, 741, 780, 820, 861, 903, 946, 990, 1035, 1081, 1128, 1176, 1225, 1275};

// A level whose successor exists in the tables (0..49); at the top or outside the tables there
// is no next threshold, so experience and levels stop there.
constexpr bool HasNext(std::int32_t lv) noexcept { return lv >= 0 && lv < Level::kTopLevel; }
constexpr std::size_t Idx(std::int32_t lv) noexcept { return static_cast<std::size_t>(lv); }
}  // namespace

void detail::LevelRestore::SetTables(Level& lv, const std::array<std::int32_t, 51>& expLimit,
                                     const std::array<float, 51>& totalWonLimit, float mul) noexcept {
  lv.exp_limit = expLimit;
  lv.totalWon_limit = totalWonLimit;
  lv.mul = mul;
}

Level::Level() noexcept : exp_limit(kExpLimit), totalWon_limit{}, mul(10000000.0f) {
  for (std::size_t k = 0; k < totalWon_limit.size(); ++k)
    totalWon_limit[k] = mul * static_cast<float>(exp_limit[k]);
}

void Level::BalanceUpdate(std::int32_t _bets, std::int32_t _payout, bool save) {
  if (_bets >= 1) {
    balance = balance - static_cast<float>(_bets);
    betsCount = static_cast<float>(_bets) + betsCount;
  }
  if (_payout <= 0) return;
  balance = static_cast<float>(_payout) + balance;
  totalWon = static_cast<float>(_payout) + totalWon;
  ExpUp(totalWon);
  UpdatePercent();
  if (save) (void)SaveLoad::Save();  // a failed write is logged there and retried by the next save
}

void Level::ExpUp(float _totalWon) {
  // One point per pass; the threshold is re-read after each pass. Experience stops at the top of
  // the table as the level does, so an edited record (say top experience at level 0) only climbs
  // levels and stays one the save file accepts.
  const std::int32_t topExp = exp_limit[Idx(kTopLevel)];
  while (HasNext(lv_current) && _totalWon - totalWon_limit[Idx(lv_current + 1)] >= 0.0f) {
    const std::int32_t lvBefore = lv_current, expBefore = exp_current;
    if (exp_current < topExp) exp_current = exp_current + 1;
    LevelUp();
    if (lv_current == lvBefore && exp_current == expBefore) break;  // tables that allow no step
  }
}

void Level::LevelUp() {
  if (HasNext(lv_current) && exp_current >= exp_limit[Idx(lv_current + 1)]) lv_current = lv_current + 1;
}

void Level::ChipsUpdate(float _totalWon, float _betsCount) {
  totalWon = _totalWon;
  betsCount = _betsCount;
  ExpUp(totalWon);
  UpdatePercent();
  (void)SaveLoad::Save();
}

void Level::UpdateFromLoad(std::int32_t _level, std::int32_t _exp, float _balance, float _totalWon,
                           float _betsCount) noexcept {
  lv_current = _level;
  exp_current = _exp;
  balance = _balance;
  totalWon = _totalWon;
  betsCount = _betsCount;
}

float Level::Fraction() const noexcept {
  // The top level has no next threshold: its bar shows full; so do tables with no gap to cross.
  if (!HasNext(lv_current)) return 1.0f;
  const float from = totalWon_limit[Idx(lv_current)];
  const float to = totalWon_limit[Idx(lv_current + 1)];
  if (!(to > from)) return 1.0f;
  return (totalWon - from) / (to - from);
}

void Level::UpdatePercent() noexcept { exp_percent = Fraction(); }

float Level::Progress() const noexcept {
  const float f = Fraction();
  return f > 0.0f ? std::min(f, 1.0f) : 0.0f;  // NaN cannot arise, but would show empty
}

}  // namespace slots
