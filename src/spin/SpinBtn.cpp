// The spin controller's face: the frame step and the round of each spin, handed out to the
// parts that show it.

#include "spin/SpinBtn.h"

#include <optional>
#include <utility>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "payout/Payout.h"
#include "presentation/IconAnim.h"
#include "spin/GameManager.h"
#include "storage/WriteQueue.h"

namespace slots {

void SpinBtn::Start() {
  GameManager* hub = GameManager::instance;
  counters_.ShowStart(hub && hub->payout ? hub->payout->Progress : 0);
  bets_.Guard([this](const std::string& msg) {
    engine::Debug::Log(msg);
    counters_.ShowBetInfo(msg);
    if (recorder) recorder->BetRefused(msg);
  });
  if (hub) freeSpins_.Setup(hub->IsScatter, hub->ScatterIndex, hub->IsFreeMode);
}

void SpinBtn::SetDownState() noexcept { cycle_.Press(engine::Time::inputTime()); }

void SpinBtn::SetUpState() {
  if (leave_) return;
  if (cycle_.Release()) StartCoroutine("StopSpin", StopSpin());
}

engine::Routine SpinBtn::StopSpin() {
  co_await engine::WaitForSeconds{1.0f};
  cycle_.StopTimerElapsed();
}

void SpinBtn::Update() {
  if (leave_) {
    leaveIn_ -= engine::Time::deltaTime();
    if (leaveIn_ <= 0) std::exchange(leave_, nullptr)();
    return;
  }
  if (SaveLoad::loaded) {
    UpdateUIFromLoad();
    SaveLoad::loaded = false;
  }
  // A payout already credited to the stored account but not yet shown (its cycle is still
  // running) is left to the settle, so it is not shown twice.
  counters_.CountUp(cycle_.pending() ? payout : 0);
  cycle_.Step(engine::Time::smoothDeltaTime(), engine::Time::realtimeSinceStartup(), *this);
}

double SpinBtn::NextFrameIn() const {
  // (A spin asked for starts only within a run: autoStart alone moves nothing.)
  const bool busy = cycle_.btnTimerON || cycle_.timerON || cycle_.pending();
  return busy || leave_ || SaveLoad::loaded || AdManager::IsRewarded ? 0.0 : engine::kNoFrame;
}

bool SpinBtn::StartSpin() {
  const bool accepted = SpinOnce();
  if (accepted) {
    CalPayout();
    Commit();
  }
  return accepted;
}

// The round is decided: its recall row (with the account after it) and then the account are
// written before the reels roll, so neither a kill nor a quit mid-roll loses or refunds it.
void SpinBtn::Commit() {
  const Level& lv = Game::current().lv;
  settling_.payout = payout;
  settling_.balance = lv.Balance();
  // While the save file cannot be read, the record carries no account: it must never stand in
  // for the player's file at a later start.
  if (!SaveLoad::HeldBack()) {
    settling_.account = ExactOf(lv, SaveLoad::Generation() + 1);
  }
  if (recorder) recorder->SpinDecided(settling_);
  (void)SaveLoad::Save();  // a failed write is logged there and told to the player
  commit_ = storage::Writes().Last();
}

bool SpinBtn::Kept() { return storage::Writes().Delivered(commit_); }

bool SpinBtn::SaveToFile(std::function<void(bool)> written) const {
  if (!written) return log_.Save(getPath());
  return log_.Save(getPath(), [alive = std::weak_ptr<char>(alive_), written = std::move(written)](bool ok) {
    if (!alive.expired()) written(ok);
  });
}

void SpinBtn::FinishRoll() {
  if (cycle_.pending()) cycle_.Finish(*this);
}

void SpinBtn::LeaveAfterRoll(std::function<void()> leave) {
  if (leave_) return;  // already leaving
  if (!cycle_.pending()) {
    cycle_.Finish(*this);  // ends a run between two spins
    leave();
    return;
  }
  FinishRoll();
  leave_ = std::move(leave);
  leaveIn_ = 1.0f;
}

void SpinBtn::RefuseSpin(const std::string& label, const std::string& logLine) {
  cycle_.EndRun();
  engine::Debug::Log(logLine);
  counters_.ShowBetInfo(label);
  if (recorder) recorder->SpinRefused(label);
}

// The round's first step: the charge.
bool SpinBtn::SpinOnce() {
  GameManager* hub = GameManager::instance;
  const std::optional<std::int32_t> parsed = bets_.Read();
  if (!parsed) {
    const std::string msg = BetEntry::RangeMessage();
    RefuseSpin(msg, msg);
    return false;
  }
  if (SaveLoad::FolderBusy()) {
    const std::string msg = "The game is already running with this data folder.";
    RefuseSpin(msg, msg);
    return false;
  }
  bet = *parsed;
  const std::int32_t stake = bet * BetEntry::kLines;
  if (core::ChargeFor(times_FreeSpin, _totalBalance, stake) == core::Charge::Refused) {
    RefuseSpin("Not enough. Tap below and get free chips!", "Not enough. Tap below to get free chips!");
    return false;
  }
  if (hub && hub->SFX_Spin) hub->SFX_Spin->Play();
  if (_timerDelay) return false;  // nothing charged, so nothing may be paid either

  const bool free = round_.Begin(times_FreeSpin, _totalBalance, stake) == core::Charge::Free;
  const core::RoundOutcome& charged = round_.outcome();
  settling_ = SettledSpin{};
  settling_.bet = bet;
  const FreeSpinRun::Charged run = freeSpins_.OnCharged(charged);
  settling_.freeSpin = run.number;
  settling_.freeSpins = run.known;
  if (Odds* row = log_.Current()) spinlog::NoteCharge(*row, free, charged.freeLeftBefore);
  counters_.Charge(free, stake);
  if (!free) Game::current().lv.BalanceUpdate(stake, 0, false);
  return true;
}

// The round's second step: the evaluator draws the grid and pays it.
void SpinBtn::CalPayout() {
  GameManager* hub = GameManager::instance;
  Payout* p = hub ? hub->payout : nullptr;
  if (p) settling_.before = core::Carried(*p, p->_isCollection, p->_isLongIcon);
  payout = p ? p->GetPayout_25(bet) : 0;
  if (p) {
    round_.Pay(payout, *p, p->machine().flags);
    // Taken now: the win highlight clears the line flags before the spin settles.
    settling_.grid = p->generated;
    settling_.lines = p->_lines25;
    settling_.hits = p->Hits;
    settling_.jackpot = p->JackPot;
  } else {
    round_.Pay(payout, core::FeatureState{}, core::MachineFlags{});
  }
  Game::current().lv.BalanceUpdate(0, payout, false);
}

void SpinBtn::ShowRNGResult(std::int32_t reelindex) {
  GameManager* hub = GameManager::instance;
  if (hub && hub->payout) generated = hub->payout->generated;
  reels_.ShowResult(reelindex, generated);
}

void SpinBtn::StopReel(std::size_t reel) {
  GameManager* hub = GameManager::instance;
  ShowRNGResult(static_cast<std::int32_t>(reel));
  if (hub) hub->ReelStop();
  if (reel != 4) return;
  if (payout >= 1 && hub) hub->Win();
  counters_.ShowWon(payout);
  if (hub && hub->IA && hub->payout) hub->IA->ShowRewardIcon(hub->payout->Hits, hub->payout->_lines25);
}

// The round's last step, at the end of the cycle: the award of the grid's scatters.
void SpinBtn::UpdatePayoutUI() {
  GameManager* hub = GameManager::instance;
  Payout* p = hub ? hub->payout : nullptr;
  counters_.Settle(payout, bet * BetEntry::kLines, p ? p->Progress : 0);
  if (Odds* row = log_.Current()) {
    spinlog::NoteSettled(*row, {.bet = bet,
                                .payout = payout,
                                .rtp = counters_.shown.rtp(),
                                .mp = p ? p->Multiplier : 0.0f,
                                .jackpot = p ? p->jackpot : core::Jackpot::None,
                                .rewarded = p && p->Rewarded,
                                .scatter = _isScatter});
  }
  log_.Advance();
  if (_isScatter) freeSpins_.CheckScatter(p ? p->generated : generated, hub && hub->IsStar, round_);
}

void SpinBtn::Settled() {
  if (settling_.account.generation != 0) SaveLoad::MarkShown(settling_.account.generation);
  if (recorder) {
    settling_.payout = payout;
    settling_.balance = _totalBalance;
    recorder->SpinSettled(settling_);
  }
  counters_.ClearWon();
}

}  // namespace slots
