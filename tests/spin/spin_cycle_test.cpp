// The spin controller's cycle: set-up, press, hold and auto-spin, the reel-stop schedule, the
// reel cells and the win highlight.
#include <gtest/gtest.h>

#include "SpinScene.h"

namespace slots {
namespace {

using SpinCycleTest = SpinScene;

TEST_F(SpinCycleTest, SetUpFillsTheLabels) {
  Load(Night());
  EXPECT_EQ(m_.balance->text, "Your Chips: 10,000,000");
  EXPECT_EQ(m_.wontoday->text, "Won Total: 0");
  EXPECT_EQ(m_.rtp->text, "RTP:  0.00%");
  EXPECT_EQ(m_.progress->text, "Progress:  0");
  EXPECT_EQ(m_.level->text, "0");
  EXPECT_EQ(m_.spin->_scatterIndex, 1);
  EXPECT_TRUE(m_.spin->_isScatter);
  EXPECT_TRUE(engine::Debug::Contains("1"));
  EXPECT_TRUE(engine::Debug::Contains("check scatter reward freespin times!"));
  // The log reserves its rows without creating them.
  EXPECT_EQ(m_.spin->outCSV.size(), 0u);
  EXPECT_GE(m_.spin->outCSV.capacity(), SpinBtn::OddsLog::kRows);
}

TEST_F(SpinCycleTest, ShowRandomChangesOnlyTheReelsFromItsIndex) {
  Load();
  struct Case {
    std::int32_t reel;
    std::size_t first;  // first image that changes; 15 for none
  };
  for (const Case& c : {Case{4, 12}, Case{0, 0}, Case{2, 6}, Case{5, 15}, Case{-1, 15}}) {
    for (auto* img : m_.imgs) img->sprite = nullptr;
    m_.spin->ShowRandom(c.reel);
    for (std::size_t k = 0; k < 15; ++k)
      EXPECT_EQ(m_.imgs[k]->sprite != nullptr, k >= c.first) << "reel " << c.reel << " image " << k;
  }
}

// Rolling reels show only sprites of codes their own pool holds: never the long-icon cover, and
// no wild on reels 1 and 5, whose pools hold none.
TEST_F(SpinCycleTest, RollingReelsShowOnlyWhatEachReelCanLand) {
  Load();
  const std::array<std::span<const std::int32_t>, 5> pools{RandomGenerator::pool_1, RandomGenerator::pool_2,
                                                           RandomGenerator::pool_3, RandomGenerator::pool_4,
                                                           RandomGenerator::pool_5};
  std::array<std::set<const engine::Sprite*>, 5> seen;
  for (int n = 0; n < 400; ++n) {
    m_.spin->ShowRandom(0);
    for (std::size_t k = 0; k < 15; ++k) seen[k / 3].insert(m_.imgs[k]->sprite.get());
  }
  for (std::size_t r = 0; r < 5; ++r) {
    std::set<const engine::Sprite*> allowed;
    for (std::int32_t code : pools[r]) allowed.insert(SpriteFor(code).get());
    EXPECT_EQ(seen[r], allowed) << "reel " << r + 1;
    EXPECT_FALSE(seen[r].count(sprites_[0].get())) << "the long-icon cover on reel " << r + 1;
  }
  EXPECT_FALSE(seen[0].count(SpriteFor(1).get())) << "reel 1 lands no wild";
}

TEST_F(SpinCycleTest, ShowRNGResultShowsTheDrawnCellsOfOneReel) {
  Load();
  Grid g = kThree19;
  g[9] = 4;  // a code without a sprite
  m_.payout->generated = g;
  for (auto* img : m_.imgs) img->sprite = sprites_[0];
  m_.spin->ShowRNGResult(2);
  EXPECT_EQ(m_.spin->generated, g);
  EXPECT_EQ(m_.imgs[6]->sprite, SpriteFor(13));
  EXPECT_EQ(m_.imgs[7]->sprite, SpriteFor(19));
  EXPECT_EQ(m_.imgs[8]->sprite, nullptr);  // nothing rather than a stale symbol
  for (std::size_t k : {0u, 5u, 9u, 14u}) EXPECT_EQ(m_.imgs[k]->sprite, sprites_[0]);
}

TEST_F(SpinCycleTest, ClickPlaysExactlyOneSpin) {
  Load();
  m_.rng->QueueGrid(kLose);
  Click();
  Step();
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);  // the spin starts in the step that delivers the click
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(m_.hint->text, "Click to spin, hold for auto.");
  EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  250,000");
  EXPECT_EQ(m_.balance->text, "Your Chips: 9,750,000");
  EXPECT_EQ(Stored().balance, 9750000.0f);
  EXPECT_EQ(Stored().betsCount, 250000.0f);
  RunUntilIdle();
  Steps(400);
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  EXPECT_EQ(m_.sfxStop->playCount(), 5);
  EXPECT_EQ(m_.sfxWin->playCount(), 0);
  EXPECT_EQ(m_.spin->_betTimes, 1);
  EXPECT_EQ(m_.spin->outCSV.size(), 1u);
  ExpectShownMatchesStored();
}

TEST_F(SpinCycleTest, HoldStartsAutoSpinAndAClickEndsItAfterTheCurrentCycle) {
  Load();
  Press();
  int frames = 0;
  while (m_.sfxSpin->playCount() == 0 && frames < 200) {
    EXPECT_NE(m_.btnText->text, "AUTO");
    Step();
    ++frames;
  }
  // The hold completed (1.5 s of frames) and the first spin started in that same step.
  EXPECT_NEAR(static_cast<float>(frames) * kDt, 1.5f, 2 * kDt);
  EXPECT_EQ(m_.btnText->text, "AUTO");
  EXPECT_EQ(m_.hint->text, "Click to stop");
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::NeverSleep);
  Release();  // releasing after the hold changes nothing
  Step();
  EXPECT_EQ(m_.btnText->text, "AUTO");

  // Auto-spin runs cycle after cycle, each settled before the next spin.
  while (m_.spin->_betTimes < 2) {
    const int spinsBefore = m_.sfxSpin->playCount();
    const int settledBefore = m_.spin->_betTimes;
    Step();
    if (m_.spin->_betTimes != settledBefore) {
      EXPECT_EQ(m_.sfxSpin->playCount(), spinsBefore);  // a settle never starts a spin in its step
      Step();
      EXPECT_EQ(m_.sfxSpin->playCount(), spinsBefore + 1) << "the next spin starts on the following step";
    }
  }
  EXPECT_TRUE(m_.spin->_timerON);
  Steps(30);
  Click();  // during the third cycle
  const int spins = m_.sfxSpin->playCount();
  Step();
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::SystemSetting);
  RunUntilIdle();
  Steps(300);
  EXPECT_EQ(m_.sfxSpin->playCount(), spins);
  EXPECT_EQ(m_.spin->_betTimes, spins);
  ExpectShownMatchesStored();
}

// The hold is timed on the real clock, not on the smoothed frame delta: slow or stalled frames
// neither turn a hold into a tap nor a tap into a hold. Each frame steps the game by `dt` (what
// the front-end hands the runtime, a stall clamped to 0.1 s) while the clock moves by `real`.
TEST_F(SpinCycleTest, AHoldIsTimedOnTheRealClockWhateverTheFrames) {
  enum class End { Release, Cancel };
  enum class Then { OneSpin, AutoSpin, Nothing };
  struct Case {
    const char* name;
    float dt, real;  // per frame while held
    float held;      // real seconds from the press to its end
    End end;
    Then then;
  };
  const Case kCases[] = {
      {"60 fps, 1.6 s", kDt, kDt, 1.6f, End::Release, Then::AutoSpin},
      {"60 fps, 1.4 s", kDt, kDt, 1.4f, End::Release, Then::OneSpin},
      // From 60 fps down to 23: the smoothed delta lags and would count about 1.42 s.
      {"23 fps after 60 fps, 1.55 s", 1.0f / 23, 1.0f / 23, 1.55f, End::Release, Then::AutoSpin},
      {"23 fps, 1.4 s", 1.0f / 23, 1.0f / 23, 1.4f, End::Release, Then::OneSpin},
      {"stalled frames stepped as 0.1 s, 1.6 s", 0.1f, 0.4f, 1.6f, End::Release, Then::AutoSpin},
      {"taken away after 1 s", kDt, kDt, 1.0f, End::Cancel, Then::Nothing},
      {"taken away after 1.45 s, then held on", kDt, kDt, 1.45f, End::Cancel, Then::Nothing},
      {"taken away after auto-spin began", kDt, kDt, 1.7f, End::Cancel, Then::AutoSpin},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Load();
    double now = 0;
    rt_->clock = [&now] { return now; };
    Steps(120);  // a while at 60 fps first: the smoothed delta is one 60th
    const auto frame = [&](float dt, float real) {
      now += real;
      Step(dt);
    };
    Press();
    const double from = now;
    bool autoShown = false;
    while (now - from + 1e-6 < c.held) {
      frame(c.dt, c.real);
      autoShown = autoShown || m_.btnText->text == "AUTO";
    }
    if (c.end == End::Release)
      Release();
    else
      Cancel();
    for (int i = 0; i < 60; ++i) frame(kDt, kDt);  // what a finger still down does after it: nothing
    EXPECT_EQ(autoShown, c.then == Then::AutoSpin) << "AUTO shows when, and only when, the hold completes";
    const int spinsSoon = m_.sfxSpin->playCount();
    for (int i = 0; i < 600; ++i) frame(kDt, kDt);
    const int spins = m_.sfxSpin->playCount();
    switch (c.then) {
      case Then::OneSpin:
        EXPECT_EQ(spins, 1);
        EXPECT_FALSE(m_.spin->_timerON);
        break;
      case Then::AutoSpin:
        EXPECT_GT(spins, spinsSoon) << "auto-spin goes on after the press ended";
        EXPECT_TRUE(m_.spin->_timerON);
        break;
      case Then::Nothing:
        EXPECT_EQ(spins, 0);
        EXPECT_FALSE(m_.spin->_timerON);
        EXPECT_FALSE(m_.spin->_btnTimerON);
        break;
    }
  }
}

// The caption and hint say what a tap does now. A hold completed during a clicked spin starts no
// auto-spin (the click's stop request holds), so the button must keep saying SPIN.
TEST_F(SpinCycleTest, HoldDuringACycleLetsItEndFirstAndTheButtonKeepsSayingSpin) {
  Load();
  m_.rng->QueueGrid(kLose);
  Click();
  Step();
  Press();
  for (int frame = 0; frame < 100; ++frame) {  // the hold completes at 1.5 s while the cycle runs
    Step();
    ASSERT_EQ(m_.btnText->text, "SPIN") << "frame " << frame;
    ASSERT_EQ(m_.hint->text, "Click to spin, hold for auto.") << "frame " << frame;
  }
  EXPECT_FALSE(m_.spin->_btnTimerON) << "the hold completed";
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  RunUntilIdle();  // the click's stop request still holds
  EXPECT_EQ(m_.spin->_betTimes, 1);
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::SystemSetting);
}

// An auto-spin that a refused spin ends goes back to SPIN and lets the screen sleep again.
TEST_F(SpinCycleTest, AutoSpinEndedByARefusedSpinSaysSpinAgain) {
  Config c;
  c.balance = 600000.0f;  // two stakes of 250,000 and not a third
  Load(c);
  m_.rng->QueueGrid(kLose);
  m_.rng->QueueGrid(kLose);
  Press();
  while (m_.sfxSpin->playCount() == 0) Step();
  EXPECT_EQ(m_.btnText->text, "AUTO");
  Release();
  RunUntilIdle();
  EXPECT_EQ(m_.spin->_betTimes, 2);
  EXPECT_EQ(m_.betInfo->text, "Not enough. Tap below and get free chips!");
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(m_.hint->text, "Click to spin, hold for auto.");
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::SystemSetting);
}

TEST_F(SpinCycleTest, ReelsStopOnTheirWindowsAtFixedFrames) {
  Load();
  CheckReelSchedule([](int) { return kDt; }, kAllSevens);
  EXPECT_GT(m_.spin->payout, 0);
}

TEST_F(SpinCycleTest, ReelsStopOnTheirWindowsAtUnevenFrames) {
  Load();
  const std::array<float, 7> pattern{0.011f, 0.034f, 0.019f, 0.052f, 0.008f, 0.027f, 0.016f};
  CheckReelSchedule([&](int f) { return pattern[static_cast<std::size_t>(f) % pattern.size()]; }, kAllSevens);
}

TEST_F(SpinCycleTest, FrameJumpStopsEverySkippedReelInThatFrame) {
  struct Case {
    const char* what;
    float target;  // timer after the jump
    int stops;     // reels stopped by the jump
    bool settled;
  };
  for (const Case& c :
       {Case{"into reel 3's window", 2.2f, 3, false}, Case{"past the fifth window", 0.5f, 5, false},
        Case{"past the end of the cycle", -0.4f, 5, true}}) {
    SCOPED_TRACE(c.what);
    detail::ResetAccountForTests();
    Load();
    m_.rng->QueueGrid(kAllSevens);
    Click();
    Step();
    ASSERT_EQ(m_.spin->_timer, 3.5f);
    // The controller steps by the smoothed delta; pick the frame whose smoothed delta makes
    // the wanted jump (the runtime eases the smoothed delta 20 % towards each frame's delta).
    const float smooth = rt_->smoothDeltaTime();
    const float jump = 3.5f - c.target;
    Step(smooth + (jump - smooth) / 0.2f);
    const float t = m_.spin->_timer;
    ASSERT_NEAR(t, c.target, 0.01f);
    EXPECT_EQ(m_.sfxStop->playCount(), c.stops);
    for (std::size_t r = 0; r < static_cast<std::size_t>(c.stops); ++r) ExpectReelShows(r, kAllSevens);
    EXPECT_FALSE(m_.spin->_reelroll);
    EXPECT_EQ(m_.sfxWin->playCount(), c.stops == 5 ? 1 : 0);
    EXPECT_EQ(m_.anim->GetFloat("Blend"), c.stops == 5 ? 0.2f : 0.0f);
    EXPECT_EQ(m_.spin->_betTimes, c.settled ? 1 : 0);
    if (c.settled) ExpectShownMatchesStored();
    // Normal frames then finish the cycle without stopping any reel twice.
    RunUntilIdle();
    EXPECT_EQ(m_.sfxStop->playCount(), 5);
    EXPECT_EQ(m_.sfxWin->playCount(), 1);
    EXPECT_EQ(m_.spin->_betTimes, 1);
    EXPECT_EQ(m_.sfxSpin->playCount(), 1);
    for (std::size_t r = 0; r < 5; ++r) ExpectReelShows(r, kAllSevens);
    ExpectShownMatchesStored();
  }
}

TEST_F(SpinCycleTest, StopRequestRightAfterTheSettleDoesNotSettleAgain) {
  Load();
  Press();
  while (m_.spin->_betTimes == 0) Step();  // auto-spin, first cycle settled in this step
  ASSERT_TRUE(m_.spin->_autoStart);
  const std::int64_t balance = m_.spin->_totalBalance;
  Click();  // arrives before the next spin starts
  Step();
  Steps(300);
  EXPECT_EQ(m_.spin->_betTimes, 1);
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  EXPECT_EQ(m_.spin->_totalBalance, balance);
  EXPECT_FALSE(m_.spin->_timerON);
  ExpectShownMatchesStored();
}

TEST_F(SpinCycleTest, TwoClicksInOneFrameFromIdleSpinNothing) {
  Load();
  Click();
  Click();
  Steps(300);
  EXPECT_EQ(m_.sfxSpin->playCount(), 0);
  EXPECT_EQ(m_.spin->_betTimes, 0);
  EXPECT_FALSE(m_.spin->_timerON);
  ExpectShownMatchesStored();
}

TEST_F(SpinCycleTest, WinHighlightAfterTheFifthStop) {
  struct Case {
    const char* what;
    Grid grid;
    std::vector<int> lit;
    float c3, c4, c5;
  };
  std::vector<int> all;
  for (int l = 0; l < 25; ++l) all.push_back(l);
  const Case cases[] = {{"three 19s on lines 2 and 21", kThree19, {2, 21}, 1, 0, 0},
                        {"five 7s on every line", kAllSevens, all, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    m_.rng->QueueGrid(c.grid);
    Click();
    while (m_.sfxStop->playCount() < 5) Step();
    for (int l = 0; l < 25; ++l) {
      const bool lit = std::find(c.lit.begin(), c.lit.end(), l) != c.lit.end();
      std::string param = "L";  // appended: "L" + std::to_string(l) trips GCC 12's -Wrestrict
      param += std::to_string(l);
      EXPECT_EQ(m_.anim->GetFloat(param), lit ? 1.0f : 0.0f) << param;
    }
    EXPECT_EQ(m_.anim->GetFloat("C3"), c.c3);
    EXPECT_EQ(m_.anim->GetFloat("C4"), c.c4);
    EXPECT_EQ(m_.anim->GetFloat("C5"), c.c5);
    EXPECT_EQ(m_.anim->GetFloat("Blend"), 0.2f);
    for (bool f : m_.payout->_lines25) EXPECT_FALSE(f);
    EXPECT_EQ(m_.wonText->text, SpinBtn::CoinShow(static_cast<float>(m_.spin->payout)));
    EXPECT_EQ(m_.anim->TriggerCount("Stop"), 0);
    Steps(88);  // 1.47 s
    EXPECT_EQ(m_.anim->TriggerCount("Stop"), 0);
    Steps(4);
    EXPECT_EQ(m_.anim->TriggerCount("Stop"), 1);
    EXPECT_EQ(m_.anim->GetFloat("Blend"), 0.0f);
    RunUntilIdle();
    EXPECT_EQ(m_.wonText->text, "");
  }
}

TEST(ReelCells, SpriteIndexOfEachCode) {
  const std::array<std::int32_t, 11> codes{0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23};
  for (std::size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(SpinBtn::TranRNGIndex(codes[i]), static_cast<std::int32_t>(i));
  for (std::int32_t bad : {4, 6, 24, -1, 29, 1000}) EXPECT_EQ(SpinBtn::TranRNGIndex(bad), -1) << bad;
}

}  // namespace
}  // namespace slots
