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

  // Declaration order is the save file's field order.
  std::int32_t lv_current = 0;
  std::int32_t exp_current = 0;
  float balance = 0;
  float totalWon = 0;
  float betsCount = 0;
  float exp_percent = 0;

  // Charges a stake (if >= 1) and credits a payout (if >= 1); a credited payout updates
  // experience and progress and writes the save file unless `save` is false (the caller then
  // commits the account itself).
  void BalanceUpdate(std::int32_t _bets, std::int32_t _payout, bool save = true);
  // Earns experience and levels while the total won reaches the next level's threshold.
  void ExpUp(float _totalWon);
  // Gains one level when the experience reaches the next level's entry.
  void LevelUp();
  // Sets both totals, updates experience and progress, writes the save file.
  void ChipsUpdate(float _totalWon, float _betsCount);
  // Takes the five stored values of a loaded record; exp_percent stays as it is.
  void UpdateFromLoad(std::int32_t _level, std::int32_t _exp, float _balance, float _totalWon,
                      float _betsCount) noexcept;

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

  std::array<std::int32_t, kTableSize> exp_limit;
  std::array<float, kTableSize> totalWon_limit;
  float mul;
};

}  // namespace slots
