// The spin controller: press, hold and auto-spin, the cycle of rolling and stopping reels, the
// round it hands to the core, and the labels and log rows the player sees. Over our usual size
// because the cycle's timing, its captions and its log rows read and write the same component
// fields the scenes rely on; the rules of a round themselves live in the core.

#include "spin/SpinBtn.h"

#include <charconv>
#include <cstdio>
#include <span>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "core/FreeSpins.h"
#include "core/Round.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "payout/Payout.h"
#include "presentation/IconAnim.h"
#include "presentation/IconPool.h"
#include "reels/RandomGenerator.h"
#include "spin/CsvFile.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

constexpr std::int32_t kLines = 25;

void SetLabel(engine::Text* label, std::string text) {
  if (label) label->text = std::move(text);
}

// The progress bar takes a percentage of the account's way to the next level, worked out from
// the account itself: the stored fraction is not refreshed by a load.
void ShowProgress(engine::RadialProgress* bar, const Level& lv) {
  if (bar) bar->SetValue(lv.Progress() * 100.0f);
}

std::string IntText(std::int64_t v) { return engine::Culture::Current().Int(v); }

// Total won over total bet; an account that has bet nothing yet has a return of 0.
float ReturnToPlayer(float won, float bets) noexcept { return bets > 0.0f ? won / bets : 0.0f; }

std::string RtpText(float rtp) { return "RTP:  " + engine::Culture::Current().P2(static_cast<double>(rtp)); }

}  // namespace

// --- the spin log ---

std::string SpinBtn::Odds::freespinText() const {
  switch (freespin.kind) {
    case FreeSpinNote::Kind::FreeSpin:
      return "Free Spin:  " + std::to_string(freespin.count);
    case FreeSpinNote::Kind::Rewarded:
      return "Rewarded";
    case FreeSpinNote::Kind::None:
      break;
  }
  return {};
}

SpinBtn::Odds* SpinBtn::OddsLog::Row(std::size_t i) {
  if (i >= kRows) return nullptr;
  if (i >= rows_.size()) rows_.resize(i + 1);  // within the reserved capacity: no allocation
  return &rows_[i];
}

SpinBtn::Odds* SpinBtn::LogRow() {
  Odds* row = _betTimes < 0 ? nullptr : outCSV.Row(static_cast<std::size_t>(_betTimes));
  if (!row && !logFullReported_) {
    logFullReported_ = true;
    engine::Debug::Log("Spin log full: " + CoinShow(static_cast<float>(OddsLog::kRows)) +
                       " rows kept; later spins are settled but not logged.");
  }
  return row;
}

// --- set-up and buttons ---

void SpinBtn::Start() {
  GameManager* hub = GameManager::instance;
  SetLabel(_balance, "Your Chips: " + CoinShow(_totalBalance));
  SetLabel(_wontoday, "Won Total: " + CoinShow(_wonToday));
  SetLabel(RTP_, RtpText(ReturnToPlayer(_wonToday, _betsCount)));
  SetLabel(_progress, "Progress:  " + IntText(hub && hub->payout ? hub->payout->Progress : 0));
  SetLabel(_testLevel, IntText(Game::current().lv.lv_current));
  ShowProgress(ProgressBar, Game::current().lv);
  if (!hub) return;
  _scatterIndex = hub->ScatterIndex;
  engine::Debug::Log(std::to_string(_scatterIndex));
  if (hub->IsScatter) {
    _isScatter = true;
    engine::Debug::Log("check scatter reward freespin times!");
  }
  if (hub->IsFreeMode) times_FreeSpin = 0;
}

void SpinBtn::SetDownState() { _btnTimerON = true; }

void SpinBtn::CancelHold() noexcept {
  _btnTimerON = false;
  _btnPressedCount = 0;
}

void SpinBtn::SetUpState() {
  if (!_btnTimerON) return;  // the hold already switched to auto-spin
  engine::Screen::sleepTimeout = engine::Screen::SystemSetting;
  SetLabel(_btnText, "SPIN");
  SetLabel(_hintText, "Click to spin, hold for auto.");
  autoRun_ = false;
  stopShown_ = false;
  _autoStart = true;
  if (_timerON) {
    _timerDelay = true;
  } else {
    _timerON = true;
    _timerDelay = false;
    StartCoroutine("StopSpin", StopSpin());
  }
  _btnPressedCount = 0;
  _btnTimerON = false;
}

engine::Routine SpinBtn::StopSpin() {
  co_await engine::WaitForSeconds{1.0f};
  if (_timerON) _timerDelay = true;
}

// --- the per-frame step ---

void SpinBtn::Update() {
  const float dt = engine::Time::smoothDeltaTime();

  if (SaveLoad::loaded) {
    UpdateUIFromLoad();
    SaveLoad::loaded = false;
  }

  // Reward count-up towards the stored balance. A payout already credited to the stored
  // account but not yet shown (its cycle is still running) is left to the settle, so it is
  // not shown twice.
  const float stored = Game::current().lv.balance;
  const float target = cyclePending_ ? stored - static_cast<float>(payout) : stored;
  if (AdManager::IsRewarded && target > _totalBalance) {
    if (_delta == 0.0f) _delta = (target - _totalBalance) * 0.01f;
    const float next = _totalBalance + _delta;
    // The last step lands on the target rather than past it (float steps drift), and a step
    // too small to move a large balance would never catch up: both take the target.
    _totalBalance = next >= target || next == _totalBalance ? target : next;
    SetLabel(_balance, "Your Chips: " + CoinShow(_totalBalance));
  } else {
    _delta = 0;
    AdManager::IsRewarded = false;
  }

  if (_btnTimerON) {
    _btnPressedCount += dt;
    if (_btnPressedCount >= 1.5f) {
      if (!_timerON) {
        _autoStart = true;
        _timerON = true;
        _timerDelay = false;
        autoRun_ = true;
      }
      // A hold during a clicked spin leaves its stop requested: the button keeps saying SPIN.
      if (autoRun_) {
        engine::Screen::sleepTimeout = engine::Screen::NeverSleep;
        SetLabel(_btnText, "AUTO");
        SetLabel(_hintText, "Click to stop");
        stopShown_ = true;
      }
      _btnTimerON = false;
      _btnPressedCount = 0;
    }
  }

  StepRun(dt);
  ShowTapAction();
}

// The caption and hint say what a tap does now: stop a running auto-spin, or spin. An auto-spin
// that ends without a tap (a refused spin, a negative balance) goes back to SPIN and lets the
// screen sleep again.
void SpinBtn::ShowTapAction() {
  if (!_timerON || _timerDelay) autoRun_ = false;
  if (autoRun_ == stopShown_) return;
  stopShown_ = autoRun_;
  engine::Screen::sleepTimeout = autoRun_ ? engine::Screen::NeverSleep : engine::Screen::SystemSetting;
  SetLabel(_btnText, autoRun_ ? "AUTO" : "SPIN");
  SetLabel(_hintText, autoRun_ ? "Click to stop" : "Click to spin, hold for auto.");
}

void SpinBtn::StepRun(float dt) {
  if (!_timerON) return;
  if (_totalBalance < 0.0f) {
    _timerON = false;
    return;
  }

  if (!_timerDelay && _autoStart) {
    if (gate && gate->HoldSpin()) return;  // paused between spins
    const bool accepted = SpinOnce();
    if (accepted) CalPayout();
    cyclePending_ = accepted;
    ResetBoolArray(_reelStop);
    _timer = _spinTime;
    _autoStart = false;
    _reelroll = true;
    return;
  }
  RunCycle(dt);
}

void SpinBtn::RunCycle(float dt) {
  // A stop request that arrives after the settle (or after a refused spin) ends the run
  // without settling anything again.
  if (!cyclePending_) {
    _timerON = false;
    return;
  }
  _timer -= dt;
  const float t = _timer;
  const float i = _reelStopInterval;
  if (_reelroll) ShowRandom(0);

  // Which window t is in: reels 1..5, 6 after the fifth window, 7 the end, 0 before reel 1.
  std::size_t stage = 0;
  if (4.0f * i + 1.0f < t && t <= 5.0f * i + 1.0f)
    stage = 1;
  else if (3.0f * i + 1.0f < t && t <= 4.0f * i + 1.0f)
    stage = 2;
  else if (2.0f * i + 1.0f < t && t <= 3.0f * i + 1.0f)
    stage = 3;
  else if (i + 1.0f < t && t <= 2.0f * i + 1.0f)
    stage = 4;
  else if (1.0f < t && t <= i + 1.0f)
    stage = 5;
  else if (t <= 0.0f)
    stage = 7;
  else if (t <= 1.0f)
    stage = 6;

  // A frame that jumped past earlier windows still stops those reels first, in order.
  const std::size_t earlier = stage >= 6 ? 5 : (stage >= 1 ? stage - 1 : 0);
  for (std::size_t r = 0; r < earlier; ++r)
    if (_reelStop[r]) StopReel(r);

  switch (stage) {
    case 1:
      if (_reelStop[0]) StopReel(0);
      ShowRandom(1);
      _reelroll = false;
      break;
    case 2:
    case 3:
    case 4:
      if (_reelStop[stage - 1]) StopReel(stage - 1);
      ShowRandom(static_cast<std::int32_t>(stage));
      break;
    case 5:
      if (_reelStop[4]) StopReel(4);
      break;
    case 7:
      Settle();
      break;
    default:
      break;
  }
}

void SpinBtn::StopReel(std::size_t reel) {
  GameManager* hub = GameManager::instance;
  ShowRNGResult(static_cast<std::int32_t>(reel));
  _reelStop[reel] = false;
  if (reel == 0) _reelroll = false;
  if (hub) hub->ReelStop();
  if (reel != 4) return;
  if (payout >= 1) {
    if (hub) hub->Win();
    SetLabel(_wonText, CoinShow(static_cast<float>(payout)));
  } else {
    SetLabel(_wonText, "");
  }
  if (hub && hub->IA && hub->payout) hub->IA->ShowRewardIcon(hub->payout->Hits, hub->payout->_lines25);
}

void SpinBtn::Settle() {
  UpdatePayoutUI();
  cyclePending_ = false;
  if (recorder) {
    settling_.payout = payout;
    settling_.balance = _totalBalance;
    recorder->SpinSettled(settling_);
  }
  SetLabel(_wonText, "");
  if (_timerDelay)
    _timerON = false;
  else
    _autoStart = true;
}

// --- charging and paying a spin ---

bool SpinBtn::ParseBet(std::int32_t& out) const {
  const std::string& text = _myInput ? _myInput->text() : std::string("10000");
  std::size_t b = 0, e = text.size();
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  // One leading sign, then digits only: the number reader would take a second sign itself.
  bool negative = false;
  if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
  if (b == e) return false;
  for (std::size_t k = b; k < e; ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc{} || end != text.data() + e) return false;
  if (negative) v = -v;
  if (v < 1 || v > kMaxBet) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

void SpinBtn::RefuseSpin(const std::string& label, const std::string& logLine) {
  _timerON = false;
  engine::Debug::Log(logLine);
  SetLabel(_betInfoText, label);
  if (recorder) recorder->SpinRefused(label);
}

bool SpinBtn::SpinOnce() {
  GameManager* hub = GameManager::instance;
  if (_myInput && _myInput->text().empty()) _myInput->SetText("10000");

  std::int32_t parsed = 0;
  if (!ParseBet(parsed)) {
    const std::string msg = "Bet must be a whole number from 1 to " +
                            engine::Culture::Current().N0(static_cast<double>(kMaxBet)) + ".";
    RefuseSpin(msg, msg);
    return false;
  }
  bet = parsed;
  const std::int32_t stake = bet * kLines;
  const core::Charge charge = core::ChargeFor(times_FreeSpin, _totalBalance, stake);
  const bool free = charge == core::Charge::Free;
  if (charge == core::Charge::Refused) {
    RefuseSpin("Not enough. Tap below and get free chips!", "Not enough. Tap below to get free chips!");
    return false;
  }
  if (hub && hub->SFX_Spin) hub->SFX_Spin->Play();
  if (_timerDelay) return false;  // nothing charged, so nothing may be paid either

  settling_ = SettledSpin{};
  settling_.bet = bet;
  if (free) {
    ++freeRun_;
    settling_.freeSpin = freeRun_;
    settling_.freeSpins = freeRun_ + times_FreeSpin - 1;
    if (Odds* row = LogRow()) row->freespin = {Odds::FreeSpinNote::Kind::FreeSpin, times_FreeSpin};
    times_FreeSpin = times_FreeSpin - 1;
    if (_betsCount == 0.0f) _betsCount = 1;
  } else {
    freeRun_ = 0;
    _totalBalance = _totalBalance - static_cast<float>(stake);
    _betsCount = _betsCount + static_cast<float>(stake);
  }
  SetLabel(_balance, "Your Chips: " + CoinShow(_totalBalance));
  SetLabel(_wontoday, "Won Total: " + CoinShow(_wonToday));
  SetLabel(_betInfoText, "Total bets on 25-Line:  " + CoinShow(static_cast<float>(stake)));
  if (!free) Game::current().lv.BalanceUpdate(stake, 0);
  return true;
}

void SpinBtn::CalPayout() {
  GameManager* hub = GameManager::instance;
  Payout* p = hub ? hub->payout : nullptr;
  if (p) settling_.before = core::Carried(*p, p->_isCollection, p->_isLongIcon);
  payout = p ? p->GetPayout_25(bet) : 0;
  if (p) {
    // Taken now: the win highlight clears the line flags before the spin settles.
    settling_.grid = p->generated;
    settling_.lines = p->_lines25;
    settling_.hits = p->Hits;
    settling_.jackpot = p->JackPot;
  }
  Game::current().lv.BalanceUpdate(0, payout);
}

void SpinBtn::ResetBoolArray(std::array<bool, 5>& arr) noexcept { arr.fill(true); }

std::string SpinBtn::CoinShow(float amount) {
  return engine::Culture::Current().N0(static_cast<double>(amount));
}

// --- reel display ---

// A rolling reel shows only symbols it can land, about as often as it lands them: each image
// takes a random code of its reel's pool. The long-icon cover is not in any pool, so only a
// drawn result can show it. The pictures come from the display's own random source: they are
// drawn every frame, and the spins' draws must not depend on how many frames there were.
void SpinBtn::ShowRandom(std::int32_t reelindex) {
  if (reelindex < 0 || reelindex > 4) return;
  IconPool* pool = IconPool::instance;
  if (!pool || pool->Gold.empty()) return;
  static constexpr std::array<std::span<const std::int32_t>, 5> kReelCodes{
      RandomGenerator::pool_1, RandomGenerator::pool_2, RandomGenerator::pool_3, RandomGenerator::pool_4,
      RandomGenerator::pool_5};
  for (std::size_t k = static_cast<std::size_t>(3 * reelindex); k < _imgs.size(); ++k) {
    const std::span<const std::int32_t> codes = kReelCodes[k / 3];
    const auto pick =
        static_cast<std::size_t>(engine::Random::Display().Range(0, static_cast<std::int32_t>(codes.size())));
    const std::int32_t idx = TranRNGIndex(codes[pick]);
    if (_imgs[k] && idx >= 0 && static_cast<std::size_t>(idx) < pool->Gold.size())
      _imgs[k]->sprite = pool->Gold[static_cast<std::size_t>(idx)];
  }
}

void SpinBtn::ShowRNGResult(std::int32_t reelindex) {
  GameManager* hub = GameManager::instance;
  if (hub && hub->payout) generated = hub->payout->generated;
  if (reelindex < 0 || reelindex > 4) return;
  IconPool* pool = IconPool::instance;
  for (std::size_t j = 0; j < 3; ++j) {
    const std::size_t k = static_cast<std::size_t>(3 * reelindex) + j;
    engine::Image* img = _imgs[k];
    if (!img) continue;
    const std::int32_t idx = TranRNGIndex(generated[k + 1]);
    // A code without a sprite shows nothing rather than a rolling symbol.
    if (pool && idx >= 0 && static_cast<std::size_t>(idx) < pool->Gold.size())
      img->sprite = pool->Gold[static_cast<std::size_t>(idx)];
    else
      img->sprite = nullptr;
  }
}

// --- accounting, scatter and free spins ---

void SpinBtn::UpdatePayoutUI() {
  GameManager* hub = GameManager::instance;
  Payout* p = hub ? hub->payout : nullptr;
  const std::int32_t stake = bet * kLines;
  CountWin(stake > 0 ? payout / stake : 0);

  Odds* row = LogRow();
  if (!_isScatter && p && p->Rewarded && row) row->freespin = {Odds::FreeSpinNote::Kind::Rewarded, 0};
  _wonToday = _wonToday + static_cast<float>(payout);
  _totalBalance = _totalBalance + static_cast<float>(payout);
  const float rtp = ReturnToPlayer(_wonToday, _betsCount);
  if (row) {
    row->bet = bet;
    row->payout = payout;
    row->rtp = rtp;
    row->mp = p ? p->Multiplier : 0.0f;
    row->jackpot = p ? p->jackpot : Odds::Jackpot::None;
  }
  SetLabel(_balance, "Your Chips: " + CoinShow(_totalBalance));
  SetLabel(_wontoday, "Won Total: " + CoinShow(_wonToday));
  SetLabel(RTP_, RtpText(rtp));
  SetLabel(_progress, "Progress:  " + IntText(p ? p->Progress : 0));
  _betTimes = _betTimes + 1;
  const Level& lv = Game::current().lv;
  SetLabel(_testLevel, IntText(lv.lv_current));
  ShowProgress(ProgressBar, lv);
  if (_isScatter) CheckScatter();
}

void SpinBtn::CountWin(std::int32_t mp) {
  const int cls = WinClass(mp, 1);
  if (cls >= 0) ++_winCount[static_cast<std::size_t>(cls)];
}

void SpinBtn::CheckScatter() {
  GameManager* hub = GameManager::instance;
  numScatter = 0;
  if (hub && hub->payout) generated = hub->payout->generated;
  for (std::int32_t a = 1; a < static_cast<std::int32_t>(generated.size()); a += 3)
    GetScatterNums(a, a + 1, a + 2, _scatterIndex);
  const std::int32_t award = core::AwardFreeSpins(times_FreeSpin, numScatter, hub && hub->IsStar);
  _freespinCount = _freespinCount + award;
}

void SpinBtn::GetScatterNums(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t icon) {
  const auto ok = [&](std::int32_t k) { return k >= 0 && k < static_cast<std::int32_t>(generated.size()); };
  if (!ok(a) || !ok(b) || !ok(c)) return;
  numScatter += ReelScatters(generated[static_cast<std::size_t>(a)], generated[static_cast<std::size_t>(b)],
                             generated[static_cast<std::size_t>(c)], icon);
}

std::int32_t SpinBtn::MultiPly(std::int32_t a, std::int32_t b, std::int32_t c) const noexcept {
  const auto at = [&](std::int32_t k) {
    return k >= 0 && k < static_cast<std::int32_t>(generated.size()) ? generated[static_cast<std::size_t>(k)]
                                                                     : 0;
  };
  return CodeProduct(at(a), at(b), at(c));
}

void SpinBtn::UpdateUIFromLoad() {
  const Level& lv = Game::current().lv;
  _betsCount = lv.betsCount;
  _totalBalance = lv.balance;
  _wonToday = lv.totalWon;
  SetLabel(_balance, "Your Chips: " + CoinShow(_totalBalance));
  SetLabel(_wontoday, "Won Total: " + CoinShow(_wonToday));
  SetLabel(RTP_, RtpText(ReturnToPlayer(_wonToday, _betsCount)));
  const Level& loadedLv = SaveLoad::savedGames ? SaveLoad::savedGames->lv : lv;
  SetLabel(_testLevel, IntText(loadedLv.lv_current));
  ShowProgress(ProgressBar, lv);  // the load copied the five values into it
}

// --- export ---

std::string SpinBtn::getPath() { return engine::Application::dataPath() + "/Saved_CSV.csv"; }

bool SpinBtn::SaveToFile() const {
  const std::size_t rows = _betTimes <= 0 ? 0 : std::min(static_cast<std::size_t>(_betTimes), OddsLog::kRows);
  return WriteLog(getPath(), outCSV, rows);
}

bool SpinBtn::WriteLog(const std::string& path, const OddsLog& outCSV, std::size_t rows) {
  rows = std::min(rows, OddsLog::kRows);
  return detail::WriteTextFileAtomically(path, [&](std::FILE* f) {
    const engine::Culture& inv = engine::Culture::Invariant();
    std::string line;
    line.reserve(128);
    line.append(detail::kCsvHeader).push_back('\n');
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) return false;
    const Odds empty{};
    for (std::size_t i = 0; i < rows; ++i) {
      const Odds& r = i < outCSV.size() ? outCSV[i] : empty;
      line.clear();
      line.append(inv.Int(static_cast<long long>(i))).push_back(',');
      line.append(inv.Int(r.bet)).push_back(',');
      line.append(inv.Int(r.payout)).push_back(',');
      line.append(inv.P2(static_cast<double>(r.rtp))).push_back(',');
      line.append(inv.F3(static_cast<double>(r.mp))).push_back(',');
      line.append(r.freespinText()).push_back(',');
      line.append(r.jackpotText()).push_back('\n');
      if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) return false;
    }
    return true;
  });
}

}  // namespace slots
