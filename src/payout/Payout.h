// The payout evaluator of a machine scene: turns one drawn reel grid into the chips won, by
// the pay lines and pay tables its set-up step picks from the hub's flags, and runs the long
// icon, count, star and collection features. The mathematics is the core's; this component
// keeps the fields the scene reads (its FeatureState base: Progress, Hits, _lines25, ...).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FeatureState.h"
#include "core/Grid.h"
#include "core/Machine.h"
#include "engine/Object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace slots {

class Payout : public engine::Component, public core::FeatureState {
 public:
  // Scene fields.
  std::vector<engine::Text*> _texts;  // "Slot Texts"; not used by any evaluation
  std::vector<engine::Image*> _imgs;
  std::string JackPot;  // the jackpot name of the last spin; empty when none
  Grid generated{};

  // Fixed tables, copied from the core's machine at set-up; public so tools can show them.
  std::array<std::int32_t, 6> IconCountPay_{100, 10, 10, 20, 20, 30};
  std::array<std::int32_t, 3> _collectionPay{11000, 4500, 3250};
  std::vector<std::int32_t> mp_Hit5, mp_Hit4, mp_Hit3;  // empty until the set-up step
  std::vector<std::int32_t> mp_star;                    // loaded only with the star set
  std::array<float, 4> mp_Jackpot{0, 0, 0, 0};
  std::array<float, 4> multi_Jackpot{10, 4, 2, 0};
  std::array<float, 4> single_Jackpot{4.875f, 0, 0, 0};
  bool _isLongIcon = false;
  bool _isIcon9 = false;
  bool _isIcon10 = false;
  bool _isCollection = false;
  bool _isStar = false;
  bool _isCountMode = false;

  void Start() override { Setup(); }
  // Copies the hub's flags, picks the pay table set and the jackpot factor table (a missing
  // hub counts as all flags off).
  void Setup();
  // The machine the set-up step built: flags, tables and lookups.
  [[nodiscard]] const core::Machine& machine() const noexcept { return machine_; }

  // One spin: draws a grid through the hub's generator and returns the chips won for a bet
  // per line of `bets`.
  std::int64_t GetPayout_25(std::int32_t bets);
  std::int64_t GetPayout_9(std::int32_t bets);
  // The same evaluations done step by step with line products and the decoders; slower, same
  // results and side effects. The reference the fast evaluation is checked against.
  std::int64_t LiteralPayout_25(std::int32_t bets);
  std::int64_t LiteralPayout_9(std::int32_t bets);

  // Long icon and count mode.
  void CheckLongIcon() noexcept;
  std::int32_t CheckProgress() noexcept;
  void IconCount(const Grid& generated_icon);
  std::int32_t GetCount(const Grid& generated_icon);
  // Star and collection.
  [[nodiscard]] static std::int32_t Count_Star(const Grid& generated_icon) noexcept;
  std::int32_t GetStar(const Grid& generated_icon) noexcept;
  std::int32_t GetCollection(std::int32_t groupCode) noexcept;
  // The sum a symbol group has collected towards its award (what GetCollection records),
  // without recording it; 0 for a group other than 0, 1, 2.
  [[nodiscard]] std::int32_t CollectionSum(std::int32_t groupCode) const noexcept;
  // The sum at which each group pays its award.
  static constexpr std::array<std::int32_t, 3> kCollectionThreshold = core::kCollectionThreshold;
  void CountReset(std::int32_t groupNum) noexcept;
  std::int32_t PayoutCollection() noexcept;

 private:
  [[nodiscard]] bool DrawGrid();
  void LogIconCount() const;
  void Finish();

  core::Machine machine_{};
  bool ready_ = false;
};

}  // namespace slots
