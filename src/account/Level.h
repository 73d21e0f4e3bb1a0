// The player's account record: chips, totals, level and experience, with the level table.
#pragma once

#include <array>
#include <cstdint>

namespace slots {

class Level;

namespace detail {
// Sets the stored tables of a record (the save-file reader and tests build records this way).
struct LevelRestore {
  static void SetTables(Level& lv, const std::array<std::int32_t, 51>& expLimit,
                        const std::array<float, 51>& totalWonLimit, float mul) noexcept;
};
}  // namespace detail

class Level {
 public:
  static constexpr std::int32_t kTableSize = 51;
  static constexpr std::int32_t kTopLevel = kTableSize - 1;

  Level() noexcept;

  // Declaration order is the save file's field order. The three chip amounts are the save's
  // single-precision fields: float(exact) of the exact amounts below, which the record keeps.
  std::int32_t lv_current = 0;
  std::int32_t exp_current = 0;
  float balance = 0;
  float totalWon = 0;
  float betsCount = 0;
  float exp_percent = 0;

  // The exact amounts in whole chips. Each is the record's own while its float still equals
  // float(exact); a float written directly since then gives its whole value instead.
  [[nodiscard]] std::int64_t Balance() const noexcept;
  [[nodiscard]] std::int64_t TotalWon() const noexcept;
  [[nodiscard]] std::int64_t BetsCount() const noexcept;
  // Sets the exact amounts, and the floats to float(exact).
  void SetChips(std::int64_t balance, std::int64_t totalWon, std::int64_t betsCount) noexcept;
  // Adds chips to the balance alone (a reward), exactly.
  void AddToBalance(std::int64_t chips) noexcept;
  // The whole chips of a float amount: to the nearest, a half away from zero; NaN is none.
  [[nodiscard]] static std::int64_t WholeChips(float amount) noexcept;

  // Charges a stake (if >= 1) and credits a payout (if >= 1), exactly; a credited payout updates
  // experience and progress and writes the save file unless `save` is false (the caller then
  // commits the account itself).
  void BalanceUpdate(std::int32_t _bets, std::int64_t _payout, bool save = true);
  // Earns experience and levels while the total won reaches the next level's threshold.
  void ExpUp(float _totalWon);
  // Gains one level when the experience reaches the next level's entry.
  void LevelUp();
  // Sets both totals, updates experience and progress, writes the save file.
  void ChipsUpdate(float _totalWon, float _betsCount);
  // Takes the five stored values of a loaded record; exp_percent stays as it is.
  void UpdateFromLoad(std::int32_t _level, std::int32_t _exp, float _balance, float _totalWon,
                      float _betsCount) noexcept;
  // The same from exact amounts (the side file's, a recalled spin's).
  void UpdateFromExact(std::int32_t _level, std::int32_t _exp, std::int64_t _balance, std::int64_t _totalWon,
                       std::int64_t _betsCount) noexcept;

  // The way from the current level's threshold to the next one, 0 to 1, from the total won:
  // what a progress ring shows. Unlike exp_percent (stored as the game last computed it, and
  // left alone by a load) it is right at any time; at the top level it is 1.
  [[nodiscard]] float Progress() const noexcept;

  [[nodiscard]] const std::array<std::int32_t, kTableSize>& ExpLimit() const noexcept { return exp_limit; }
  [[nodiscard]] const std::array<float, kTableSize>& TotalWonLimit() const noexcept { return totalWon_limit; }
  [[nodiscard]] float Mul() const noexcept { return mul; }

 private:
  friend struct detail::LevelRestore;
  void UpdatePercent() noexcept;
  [[nodiscard]] float Fraction() const noexcept;
  // Earns experience while `reached` holds for the next level's threshold.
  template <class Reached>
  void Climb(Reached reached);

  std::array<std::int32_t, kTableSize> exp_limit;
  std::array<float, kTableSize> totalWon_limit;
  float mul;
  std::int64_t exactBalance_ = 0, exactWon_ = 0, exactBets_ = 0;
};

}  // namespace slots
