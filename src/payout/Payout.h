// The payout evaluator of a machine scene: turns one drawn reel grid into the chips won, by
// the pay lines and pay tables its set-up step picks from the hub's flags, and runs the long
// icon, count, star and collection features.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "reels/Grid.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace slots {

class Payout : public engine::Component {
 public:
  enum class Jackpot { Mini = 0, Mega = 1, Monster = 2, Collosal = 3 };

  // Scene fields.
  std::vector<engine::Text*> _texts;  // "Slot Texts"; not used by any evaluation
  std::vector<engine::Image*> _imgs;
  std::string JackPot;
  float Multiplier = 0;
  Grid generated{};
  std::int32_t Progress = 0;
  bool Rewarded = false;
  std::int32_t count2 = 0;
  std::array<std::int32_t, 11> count3{}, count4{}, count5{};
  std::array<std::int32_t, 3> _countGroup{};
  std::int32_t _countCollection = 0;
  std::int32_t LongIconReward_ = 100;
  std::int32_t LongIconRewardCount_ = 0;
  std::array<std::int32_t, 7> StarCount_{};
  std::array<std::int32_t, 6> IconCount_{};

  // Fixed tables and the state of the evaluation; public so tools can inspect them.
  std::array<std::int32_t, 6> IconCountPay_{100, 10, 10, 20, 20, 30};
  std::array<std::int32_t, 3> _countRemain{};
  std::array<std::int32_t, 3> _collectionPay{11000, 4500, 3250};
  std::vector<std::int32_t> mp_Hit5, mp_Hit4, mp_Hit3;  // empty until the set-up step
  std::vector<std::int32_t> mp_star;                    // loaded only with the star set
  std::array<float, 4> mp_Jackpot{0, 0, 0, 0};
  std::array<float, 4> multi_Jackpot{10, 4, 2, 0};
  std::array<float, 4> single_Jackpot{4.875f, 0, 0, 0};
  std::array<std::int32_t, 9> _zero9{};
  std::array<std::int32_t, 25> _zero25{};
  float _sumMP = 0;
  std::array<bool, 9> _lines9{};
  std::array<bool, 25> _lines25{};  // scene field; read and cleared by the win highlight
  std::int32_t Hits = 0;            // scene field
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

  // One spin: draws a grid through the hub's generator and returns the chips won for a bet
  // per line of `bets`.
  std::int32_t GetPayout_25(std::int32_t bets);
  std::int32_t GetPayout_9(std::int32_t bets);
  // The same evaluations done step by step with line products and the decoders; slower, same
  // results and side effects. The reference the fast evaluation is checked against.
  std::int32_t LiteralPayout_25(std::int32_t bets);
  std::int32_t LiteralPayout_9(std::int32_t bets);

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
  [[nodiscard]] std::int32_t CollectionSum(std::int32_t groupCode) const noexcept {
    if (groupCode < 0 || groupCode > 2) return 0;
    const auto g = static_cast<std::size_t>(groupCode);
    std::int32_t sum = 0;
    for (std::size_t i = 3 * g; i < 3 * g + 3; ++i) sum += count3[i] + count4[i] + count5[i];
    if (g == 2) sum += count2;
    return sum + _countRemain[g];
  }
  // The sum at which each group pays its award.
  static constexpr std::array<std::int32_t, 3> kCollectionThreshold{40, 60, 80};
  void CountReset(std::int32_t groupNum) noexcept;
  std::int32_t PayoutCollection() noexcept;

 private:
  std::int32_t GetMP5(std::int32_t value);
  std::int32_t GetMP4(std::int32_t value);
  std::int32_t GetMP3(std::int32_t value);
  std::int32_t GetMP2(std::int32_t value) noexcept;
  [[nodiscard]] std::int32_t MultiPly(std::int32_t a, std::int32_t b) const noexcept;
  [[nodiscard]] std::int32_t MultiPly(std::int32_t a, std::int32_t b, std::int32_t c) const noexcept;
  [[nodiscard]] std::int32_t MultiPly(std::int32_t a, std::int32_t b, std::int32_t c,
                                      std::int32_t d) const noexcept;
  [[nodiscard]] std::int32_t MultiPly(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                      std::int32_t e) const noexcept;
  void CheckHits_25(std::int32_t hits);
  void CheckHits_9(std::int32_t hits);
  std::int32_t Decode(std::int32_t value, std::int32_t k, const std::vector<std::int32_t>& table,
                      std::array<std::int32_t, 11>& counter, bool jackpots);
  std::int32_t LiteralLine(const std::array<std::int32_t, 5>& cells, std::int32_t hits);
  [[nodiscard]] float JackpotBonus(const std::string& name) const noexcept;

  // Steps shared by the evaluations.
  bool DrawGrid();
  bool CountModeStep(std::int32_t bets, std::int32_t& payout);
  void FeatureSteps();
  std::int32_t Finish(std::int32_t bets);

  // Fast checks of the 25 lines, by symbol class: for each class (a paying symbol, or one of
  // the two mixed combinations) the set of lines, as bits, whose first k cells all belong to
  // it, for every level at once; same results as the decoders.
  [[nodiscard]] bool FastLines25() noexcept;
  [[nodiscard]] bool FastLines25Popcnt() noexcept;  // the same, for processors with popcnt
  [[nodiscard]] bool FastLines25Body() noexcept;
  template <std::int32_t K>
  void FastLevel25(std::array<std::uint64_t, 6> sets) noexcept;
  void AddLines25(std::uint32_t paying, std::int32_t lineSum, const std::array<std::uint64_t, 6>& sets,
                  const std::array<std::int32_t, 12>& pay) noexcept;
  const std::array<std::uint64_t, 32>* firstReel_ = nullptr;  // class rows of a reel-1 code
  std::array<std::array<std::uint64_t, 6>, 3> payMask_{};     // levels 3..5: classes that pay

  // Fast 9-line checks: each line's set of symbols as bits (OR of its first k cells), decoded
  // to a pay index through a table the set-up step builds; same results as the decoders.
  [[nodiscard]] bool FastGrid() noexcept;
  template <std::int32_t K>
  void FastCheck(std::int32_t& rank) noexcept;
  void FastCascade() noexcept;
  std::array<std::int8_t, 2048> decode_{};               // symbol bits -> pay index, 11 for none
  std::array<std::array<std::int32_t, 12>, 3> pay_{};    // levels 3..5 by pay index
  std::array<std::array<std::uint32_t, 9>, 4> masks_{};  // levels 2..5, per 9-line line
  std::array<std::uint32_t, 16> bits_{};                 // symbol bit of each cell
  bool ready_ = false;
};

}  // namespace slots
