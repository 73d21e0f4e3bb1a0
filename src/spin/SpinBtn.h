// The spin controller of a machine scene: a thin face over its parts, keeping the names the
// scenes, the machine files and the tests use. Bet entry, the spin cycle with auto-spin, the
// counters, the reel cells, the free spins and the spin log each own their state; a spin is one
// core round (charge, draw and pay, award) whose steps the cycle spreads over its timeline.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Round.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "reels/Grid.h"
#include "spin/BetEntry.h"
#include "spin/FreeSpinRun.h"
#include "spin/ReelView.h"
#include "spin/SettledSpin.h"
#include "spin/SpinCounters.h"
#include "spin/SpinCycle.h"
#include "spin/SpinRows.h"
#include "spinlog/SpinLog.h"

namespace slots {

class SpinBtn : public engine::Component, private SpinCycle::Steps {
  // The parts; the public names below are their fields.
  BetEntry bets_;
  SpinCycle cycle_;
  SpinCounters counters_;
  ReelView reels_;
  FreeSpinRun freeSpins_;
  SpinRows log_;

 public:
  using Odds = spinlog::Odds;
  using OddsLog = spinlog::OddsLog;
  using Chips = core::Chips;  // whole chips in 64 bits

  // Scene fields.
  engine::Text*& _wontoday = counters_.wonTotal;
  engine::Text*& _balance = counters_.balanceText;
  engine::Text*& RTP_ = counters_.rtpText;
  engine::Text*& _progress = counters_.progressText;
  engine::InputField*& _myInput = bets_.input;
  engine::Text*& _betInfoText = counters_.betInfo;
  engine::Text*& _testLevel = counters_.level;
  engine::Text*& _btnText = cycle_.caption;
  engine::Text*& _hintText = cycle_.hint;
  engine::Text*& _wonText = counters_.won;
  engine::RadialProgress*& ProgressBar = counters_.progressBar;
  std::array<std::int32_t, 3>& _winCount = counters_.winCount;  // spins per win class
  float& _spinTime = cycle_.spinTime;
  Chips& _totalBalance = counters_.balance;           // balance shown, in whole chips
  std::int32_t& _freespinCount = freeSpins_.awarded;  // free spins awarded in this scene
  float& _reelStopInterval = cycle_.reelStopInterval;
  std::array<engine::Image*, 15>& _imgs = reels_.imgs;  // reel cells, three per reel, reel 1 first

  // Cycle state.
  float& _timer = cycle_.timer;              // time left in the running cycle
  bool& _autoStart = cycle_.autoStart;       // a spin is to start on the next step
  bool& _timerON = cycle_.timerON;           // a run is under way
  bool& _timerDelay = cycle_.timerDelay;     // stop requested: the run ends with the current cycle
  Chips& _wonToday = counters_.shown.won;    // total won, as shown
  Chips& _betsCount = counters_.shown.bets;  // total bet, as shown
  std::int32_t& _betTimes = log_.betTimes;   // spins completed in this scene; the log row being filled
  float& _delta = counters_.delta;           // step of the balance count-up after a reward
  bool& _btnTimerON = cycle_.btnTimerON;     // the button is held
  float& _btnPressedCount = cycle_.btnPressedCount;  // how long it has been held
  std::int32_t bet = 0;                              // bet per line of the current spin
  Chips payout = 0;                                  // payout of the current spin, never capped
  std::int32_t& _scatterIndex = freeSpins_.scatterIndex;
  Grid& generated = freeSpins_.generated;
  std::int32_t& numScatter = freeSpins_.numScatter;
  std::int32_t& times_FreeSpin = freeSpins_.left;  // free spins left
  OddsLog& outCSV = log_.rows;
  bool& _isScatter = freeSpins_.isScatter;
  bool& _reelroll = cycle_.reelroll;                 // all reels roll (before reel 1 stops)
  std::array<bool, 5>& _reelStop = cycle_.reelStop;  // per reel: its stop is still to be shown

  // Told of every spin once it has settled (and of refusals); set by the scene, may stay null.
  SpinRecorder* recorder = nullptr;
  // Asked before each spin starts; set by the scene, may stay null.
  SpinGate*& gate = cycle_.gate;

  static constexpr std::int32_t kMaxBet = BetEntry::kMaxBet;

  SpinBtn() = default;
  SpinBtn(const SpinBtn&) = delete;
  SpinBtn& operator=(const SpinBtn&) = delete;

  void Start() override;
  void Update() override;
  // Frames while the button is held, a run or a spin is under way, the balance climbs after a
  // reward, a load is to be shown or a leave waits.
  [[nodiscard]] double NextFrameIn() const override;

  // The hold is timed from the moment the press happened (the input's time stamp).
  void SetDownState() noexcept;
  void SetUpState();
  // The press was taken away before its release: neither a tap nor a hold follows it.
  void CancelHold() noexcept { cycle_.CancelHold(); }
  // An accepted spin is evaluated and charged but not yet settled on screen.
  [[nodiscard]] bool cyclePending() const noexcept { return cycle_.pending(); }
  engine::Routine StopSpin();

  // Reads the bet and charges one spin; false when the spin is refused (nothing charged).
  bool SpinOnce();
  // Draws and pays the charged spin; the stored account is credited at once.
  void CalPayout();
  // Writes the decided spin: the recorder's record of it first, then the account.
  void Commit();
  // A spin whose reels are still rolling stops them at once and settles (leaving the scene).
  void FinishRoll();
  // Leaves the scene through `leave`: at once, or, when a spin's reels were rolling, after they
  // were stopped and its result was on screen for a second (no spin starts meanwhile).
  void LeaveAfterRoll(std::function<void()> leave);
  [[nodiscard]] static std::string CoinShow(Chips amount) { return SpinCounters::CoinShow(amount); }
  [[nodiscard]] static std::string CoinShow(float amount) { return SpinCounters::CoinShow(amount); }

  void ShowRandom(std::int32_t reelindex) { reels_.ShowRandom(reelindex); }
  void ShowRNGResult(std::int32_t reelindex);
  [[nodiscard]] static constexpr std::int32_t TranRNGIndex(std::int32_t num) noexcept {
    return ReelView::TranRNGIndex(num);
  }

  // The end of a cycle: the counters, the log row and the free spins take the settled spin.
  void UpdatePayoutUI();
  void CountWin(Chips mp) { counters_.CountWin(mp); }
  void UpdateUIFromLoad() { counters_.FromLoad(); }

  // Writes the header and every completed row to getPath(), atomically, with numbers in the
  // invariant culture, through the writer: written is told whether it was written, on the
  // frame's thread and only while this scene is there. False (with a debug line) when the file
  // is known not to have been written by the time it returns.
  bool SaveToFile(std::function<void(bool)> written = {}) const;
  [[nodiscard]] static std::string getPath() { return spinlog::DefaultPath(); }

  // The core round of the spin in play (or the last one).
  [[nodiscard]] const core::RoundOutcome& round() const noexcept { return round_.outcome(); }

 private:
  // The cycle's moments.
  [[nodiscard]] bool CanRun() override { return _totalBalance >= 0; }
  bool StartSpin() override;
  void Roll(std::int32_t reel) override { ShowRandom(reel); }
  void StopReel(std::size_t reel) override;
  void Settle() override { UpdatePayoutUI(); }
  void Settled() override;
  [[nodiscard]] bool Kept() override;

  void RefuseSpin(const std::string& label, const std::string& logLine);

  core::Round round_;
  SettledSpin settling_;
  std::uint64_t commit_ = 0;     // the writer's ticket of the running spin's commit
  std::function<void()> leave_;  // a leave waiting for the stopped spin's result to be seen
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // a write's result finds the scene gone
  float leaveIn_ = 0;  // the running spin as the recorder will be told of it
};

}  // namespace slots
