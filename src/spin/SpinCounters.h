// The counters on screen: the shown balance, total won and return to player (the controller's
// own copy of the account), the level and its progress bar, the win classes, and the count-up
// of the balance after a rewarded video.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "spinlog/SpinLog.h"

namespace engine {
class Text;
class RadialProgress;
}  // namespace engine

namespace slots {

class SpinCounters {
 public:
  // Scene fields.
  engine::Text* wonTotal = nullptr;     // "Won Total: ..."
  engine::Text* balanceText = nullptr;  // "Your Chips: ..."
  engine::Text* rtpText = nullptr;      // "RTP:  ..."
  engine::Text* progressText = nullptr;
  engine::Text* betInfo = nullptr;  // the total bet of the spin, or why it was refused
  engine::Text* level = nullptr;
  engine::Text* won = nullptr;  // the payout of the spin just stopped
  engine::RadialProgress* progressBar = nullptr;
  std::array<std::int32_t, 3> winCount{};  // spins per win class
  std::int64_t balance = 10000000;         // balance shown, in whole chips

  spinlog::RunningReturn shown;  // total won and total bet, as shown
  float delta = 0;               // step of the balance count-up after a reward

  // A chips amount as the labels show it: "{0:N0}" of the exact amount.
  [[nodiscard]] static std::string CoinShow(std::int64_t amount);
  [[nodiscard]] static std::string CoinShow(float amount);

  // The labels before the first frame, with the evaluator's progress counter.
  void ShowStart(std::int32_t progress);
  // One frame of the count-up towards the stored balance; `unsettled` is a payout already
  // credited to the stored account whose cycle has not yet shown it.
  void CountUp(std::int64_t unsettled);
  // A spin was accepted: a paid one lowers the shown balance and adds to the shown total bet.
  void Charge(bool free, std::int32_t stake);
  void ShowBetInfo(const std::string& text);
  // The fifth reel stopped: the spin's payout, or nothing.
  void ShowWon(std::int64_t payout);
  void ClearWon();
  // The end of a cycle: the payout joins the shown figures; the labels, level and bar follow.
  void Settle(std::int64_t payout, std::int32_t stake, std::int32_t progress);
  // After a load: the shown figures from the stored account.
  void FromLoad();
  // Counts the win class of a payout's whole multiple of the stake.
  void CountWin(std::int64_t mp);

 private:
  void ShowBalanceAndWon();
  void ShowLevel();
};

}  // namespace slots
