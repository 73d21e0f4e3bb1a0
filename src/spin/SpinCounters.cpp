#include "spin/SpinCounters.h"

#include <algorithm>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "core/FreeSpins.h"
#include "engine/Culture.h"
#include "engine/UI.h"

namespace slots {
namespace {

void SetLabel(engine::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

// The progress bar takes a percentage of the account's way to the next level, worked out from
// the account itself: the stored fraction is not refreshed by a load.
void ShowProgress(engine::RadialProgress* bar, const Level& lv) {
  if (bar) bar->SetValue(lv.Progress() * 100.0f);
}

std::string IntText(std::int64_t v) { return engine::Culture::Current().Int(v); }

std::string RtpText(float rtp) { return "RTP:  " + engine::Culture::Current().P2(static_cast<double>(rtp)); }

}  // namespace

// A double holds every whole number of chips up to 2^53, far past any balance.
std::string SpinCounters::CoinShow(std::int64_t amount) {
  return engine::Culture::Current().N0(static_cast<double>(amount));
}

std::string SpinCounters::CoinShow(float amount) {
  return engine::Culture::Current().N0(static_cast<double>(amount));
}

void SpinCounters::ShowBalanceAndWon() {
  SetLabel(balanceText, "Your Chips: " + CoinShow(balance));
  SetLabel(wonTotal, "Won Total: " + CoinShow(shown.won));
}

void SpinCounters::ShowLevel() {
  const Level& lv = Game::current().lv;
  SetLabel(level, IntText(lv.lv_current));
  ShowProgress(progressBar, lv);
}

void SpinCounters::ShowStart(std::int32_t progress) {
  ShowBalanceAndWon();
  SetLabel(rtpText, RtpText(shown.rtp()));
  SetLabel(progressText, "Progress:  " + IntText(progress));
  ShowLevel();
}

void SpinCounters::CountUp(std::int64_t unsettled) {
  const std::int64_t target = Game::current().lv.Balance() - unsettled;
  if (AdManager::IsRewarded && target > balance) {
    if (delta == 0.0f) delta = static_cast<float>(target - balance) * 0.01f;
    // Whole chips per step, at least one; the last step lands on the target, not past it.
    const std::int64_t step = std::max<std::int64_t>(1, static_cast<std::int64_t>(delta));
    balance = target - balance <= step ? target : balance + step;
    SetLabel(balanceText, "Your Chips: " + CoinShow(balance));
  } else {
    delta = 0;
    AdManager::IsRewarded = false;
  }
}

void SpinCounters::Charge(bool free, std::int32_t stake) {
  shown.Charge(free, stake);
  if (!free) balance = balance - stake;
  ShowBalanceAndWon();
  ShowBetInfo("Total bets on 25-Line:  " + CoinShow(std::int64_t{stake}));
}

void SpinCounters::ShowBetInfo(const std::string& text) { SetLabel(betInfo, text); }

void SpinCounters::ShowWon(std::int64_t payout) {
  SetLabel(won, payout >= 1 ? CoinShow(payout) : std::string());
}

void SpinCounters::ClearWon() { SetLabel(won, ""); }

void SpinCounters::Settle(std::int64_t payout, std::int32_t stake, std::int32_t progress) {
  CountWin(stake > 0 ? payout / stake : 0);
  shown.Credit(payout);
  balance = balance + payout;
  ShowBalanceAndWon();
  SetLabel(rtpText, RtpText(shown.rtp()));
  SetLabel(progressText, "Progress:  " + IntText(progress));
  ShowLevel();
}

void SpinCounters::FromLoad() {
  const Level& lv = Game::current().lv;
  shown.bets = lv.BetsCount();
  balance = lv.Balance();
  shown.won = lv.TotalWon();
  ShowBalanceAndWon();
  SetLabel(rtpText, RtpText(shown.rtp()));
  const Level& loadedLv = SaveLoad::savedGames ? SaveLoad::savedGames->lv : lv;
  SetLabel(level, IntText(loadedLv.lv_current));
  ShowProgress(progressBar, lv);  // the load copied the five values into it
}

void SpinCounters::CountWin(std::int64_t mp) {
  const int cls = WinClass(mp, 1);
  if (cls >= 0) ++winCount[static_cast<std::size_t>(cls)];
}

}  // namespace slots
