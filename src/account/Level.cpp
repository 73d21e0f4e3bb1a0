#include "account/Level.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "account/SaveLoad.h"
#include "base/Chips.h"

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

// The exact amount while its float agrees with it, else the float's own value.
std::int64_t Agreed(std::int64_t exact, float mirror) noexcept {
  return static_cast<float>(exact) == mirror ? exact : base::WholeChips(mirror);
}

std::int64_t Sum(std::int64_t a, std::int64_t b) noexcept { return base::AddChips(a, b); }

// Whether a total reaches a threshold of the table: total - threshold >= 0, on the exact total.
bool Reaches(std::int64_t total, float threshold) noexcept {
  if (!(threshold <= 9223372036854775808.0f)) return false;  // NaN or past every total
  if (threshold < -9223372036854775808.0f) return true;
  const float whole = std::ceil(threshold);
  return whole >= 9223372036854775808.0f ? false : total >= static_cast<std::int64_t>(whole);
}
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

std::int64_t Level::Balance() const noexcept { return Agreed(exactBalance_, balance); }
std::int64_t Level::TotalWon() const noexcept { return Agreed(exactWon_, totalWon); }
std::int64_t Level::BetsCount() const noexcept { return Agreed(exactBets_, betsCount); }

void Level::SetChips(std::int64_t balance_, std::int64_t totalWon_, std::int64_t betsCount_) noexcept {
  exactBalance_ = balance_;
  exactWon_ = totalWon_;
  exactBets_ = betsCount_;
  balance = static_cast<float>(balance_);
  totalWon = static_cast<float>(totalWon_);
  betsCount = static_cast<float>(betsCount_);
}

std::int64_t Level::WholeChips(float amount) noexcept { return base::WholeChips(amount); }

void Level::AddToBalance(std::int64_t chips) noexcept {
  SetChips(Sum(Balance(), chips), TotalWon(), BetsCount());
}

void Level::BalanceUpdate(std::int32_t _bets, std::int64_t _payout, bool save) {
  if (_bets >= 1)
    SetChips(Sum(Balance(), -std::int64_t{_bets}), TotalWon(), Sum(std::int64_t{_bets}, BetsCount()));
  if (_payout <= 0) return;
  SetChips(Sum(_payout, Balance()), Sum(_payout, TotalWon()), BetsCount());
  const std::int64_t won = TotalWon();
  Climb([won](float threshold) { return Reaches(won, threshold); });
  UpdatePercent();
  if (save) (void)SaveLoad::Save();  // a failed write is logged there and retried by the next save
}

void Level::ExpUp(float _totalWon) {
  Climb([_totalWon](float threshold) { return _totalWon - threshold >= 0.0f; });
}

template <class Reached>
void Level::Climb(Reached reached) {
  // One point per pass; the threshold is re-read after each pass. Experience stops at the top of
  // the table as the level does, so an edited record (say top experience at level 0) only climbs
  // levels and stays one the save file accepts.
  const std::int32_t topExp = exp_limit[Idx(kTopLevel)];
  while (HasNext(lv_current) && reached(totalWon_limit[Idx(lv_current + 1)])) {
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
  SetChips(Balance(), WholeChips(_totalWon), WholeChips(_betsCount));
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
  SetChips(WholeChips(_balance), WholeChips(_totalWon), WholeChips(_betsCount));
  balance = _balance;
  totalWon = _totalWon;
  betsCount = _betsCount;
}

void Level::UpdateFromExact(std::int32_t _level, std::int32_t _exp, std::int64_t _balance,
                            std::int64_t _totalWon, std::int64_t _betsCount) noexcept {
  lv_current = _level;
  exp_current = _exp;
  SetChips(_balance, _totalWon, _betsCount);
}

float Level::Fraction() const noexcept {
  // The top level has no next threshold: its bar shows full; so do tables with no gap to cross.
  if (!HasNext(lv_current)) return 1.0f;
  const float from = totalWon_limit[Idx(lv_current)];
  const float to = totalWon_limit[Idx(lv_current + 1)];
  if (!(to > from)) return 1.0f;
  // From the exact total: the float total is off by up to half its spacing above 2^24 chips.
  const double f = (static_cast<double>(TotalWon()) - static_cast<double>(from)) /
                   (static_cast<double>(to) - static_cast<double>(from));
  return static_cast<float>(f);
}

void Level::UpdatePercent() noexcept { exp_percent = Fraction(); }

float Level::Progress() const noexcept {
  const float f = Fraction();
  return f > 0.0f ? std::min(f, 1.0f) : 0.0f;  // NaN cannot arise, but would show empty
}

}  // namespace slots
