#include "spin/SpinCounters.h"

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

void SpinCounters::CountUp(std::int32_t unsettled) {
  const float stored = Game::current().lv.balance;
  const float target = stored - static_cast<float>(unsettled);
  if (AdManager::IsRewarded && target > balance) {
    if (delta == 0.0f) delta = (target - balance) * 0.01f;
    const float next = balance + delta;
    // The last step lands on the target rather than past it (float steps drift), and a step
    // too small to move a large balance would never catch up: both take the target.
    balance = next >= target || next == balance ? target : next;
    SetLabel(balanceText, "Your Chips: " + CoinShow(balance));
  } else {
    delta = 0;
    AdManager::IsRewarded = false;
  }
}

void SpinCounters::Charge(bool free, std::int32_t stake) {
  shown.Charge(free, stake);
  if (!free) balance = balance - static_cast<float>(stake);
  ShowBalanceAndWon();
  ShowBetInfo("Total bets on 25-Line:  " + CoinShow(static_cast<float>(stake)));
}

void SpinCounters::ShowBetInfo(const std::string& text) { SetLabel(betInfo, text); }

void SpinCounters::ShowWon(std::int32_t payout) {
  SetLabel(won, payout >= 1 ? CoinShow(static_cast<float>(payout)) : std::string());
}

void SpinCounters::ClearWon() { SetLabel(won, ""); }

void SpinCounters::Settle(std::int32_t payout, std::int32_t stake, std::int32_t progress) {
  CountWin(stake > 0 ? payout / stake : 0);
  shown.Credit(payout);
  balance = balance + static_cast<float>(payout);
  ShowBalanceAndWon();
  SetLabel(rtpText, RtpText(shown.rtp()));
  SetLabel(progressText, "Progress:  " + IntText(progress));
  ShowLevel();
}

void SpinCounters::FromLoad() {
  const Level& lv = Game::current().lv;
  shown.bets = lv.betsCount;
  balance = lv.balance;
  shown.won = lv.totalWon;
  ShowBalanceAndWon();
  SetLabel(rtpText, RtpText(shown.rtp()));
  const Level& loadedLv = SaveLoad::savedGames ? SaveLoad::savedGames->lv : lv;
  SetLabel(level, IntText(loadedLv.lv_current));
  ShowProgress(progressBar, lv);  // the load copied the five values into it
}

void SpinCounters::CountWin(std::int32_t mp) {
  const int cls = WinClass(mp, 1);
  if (cls >= 0) ++winCount[static_cast<std::size_t>(cls)];
}

}  // namespace slots
