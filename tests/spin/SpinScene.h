// A small machine scene around the spin controller, driven frame by frame: the fixture of the
// controller's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "core/FreeSpins.h"
#include "engine/Animator.h"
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
#include "spin/CSVHandler.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"
#include "support/TempDir.h"
namespace slots {
namespace {

namespace fs = std::filesystem;
// Builds a one-button slot scene in a fresh runtime, wires the controller to its labels, images,
// sounds and generator, and gives tests short verbs for input and time. SetUp resets the global
// state; Load must then run before anything that uses rt_ or m_, because it creates the runtime
// and fills the pointers. Press, Release and Cancel only queue input, which takes effect in a
// later Step. A queued grid fixes what a spin draws, so shown sprites and counters can be compared
// with known results.
constexpr float kDt = 1.0f / 60.0f;

// Grids used across the tests (cell 0 unused).
// No line pays: every reel holds its own symbols, no wild, no jackpot symbol.
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};
// Every line holds five 7s.
constexpr Grid kAllSevens{0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
// Only cells 2, 5 and 8 hold 19: lines 2 and 21 pay three 19s.
constexpr Grid kThree19{0, 17, 19, 13, 11, 19, 23, 13, 19, 17, 23, 7, 11, 7, 13, 23};
// Five 2s on every line: the top jackpot.
constexpr Grid kAllTwos{0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// Three wilds on reels 2, 3 and 4 (the scatter of a Night-like machine).
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};

struct Config {
  bool scatter = false;
  std::int32_t scatterIndex = 0;
  bool singleJackpot = false;
  bool multiJackpot = true;
  bool freeMode = false;
  bool star = false;
  float spinTime = 3.5f;
  float interval = 0.5f;
  std::int64_t balance = 10000000;
  std::int32_t betTimes = 0;
  std::string bet = "10000";
};

// Turns on the scatter with code 1 and the free mode, and swaps the multi jackpot for the single
// one. With this config the three 1s of kThreeWilds count as scatters.
inline Config Night() {
  Config c;
  c.scatter = true;
  c.scatterIndex = 1;
  c.singleJackpot = true;
  c.multiJackpot = false;
  c.freeMode = true;
  return c;
}

// The objects of one machine scene the tests look at.
struct Machine {
  GameManager* hub = nullptr;
  Payout* payout = nullptr;
  RandomGenerator* rng = nullptr;
  IconPool* pool = nullptr;
  IconAnim* ia = nullptr;
  engine::Animator* anim = nullptr;
  engine::AudioSource* sfxSpin = nullptr;
  engine::AudioSource* sfxStop = nullptr;
  engine::AudioSource* sfxWin = nullptr;
  engine::Text *wontoday = nullptr, *balance = nullptr, *rtp = nullptr, *progress = nullptr,
               *betInfo = nullptr, *level = nullptr, *btnText = nullptr, *hint = nullptr, *wonText = nullptr;
  engine::InputField* input = nullptr;
  engine::RadialProgress* bar = nullptr;
  std::array<engine::Image*, 15> imgs{};
  SpinBtn* spin = nullptr;
  CSVHandler* csv = nullptr;
};

class SpinScene : public ::testing::Test {
 protected:
  // The account, the reward flag, the log, the random state, the culture and the sleep setting are
  // global and outlive a test, so each gets a known value here. Eleven sprites are made because
  // SpriteFor uses the index from TranRNGIndex to pick one of them.
  void SetUp() override {
    engine::Application::SetDataDir(dir_.string());
    detail::ResetAccountForTests();
    AdManager::IsRewarded = false;
    engine::Debug::Clear();
    engine::Random::InitState(20240601);
    engine::Culture::SetCurrent("en_US");
    engine::Screen::sleepTimeout = engine::Screen::SystemSetting;
    for (int i = 0; i < 11; ++i) {
      auto s = std::make_shared<engine::Sprite>();
      s->name = "s";
      s->name += std::to_string(i);  // appended: "s" + std::to_string(i) trips GCC 12's -Wrestrict
      sprites_.push_back(s);
    }
  }
  void TearDown() override {
    // The runtime goes first, so that the scene is destroyed while the data folder still points at
    // this test's temporary one.
    rt_.reset();
    engine::Application::SetDataDir("");
    engine::Culture::SetCurrent("en_US");
  }

  // Builds and loads the scene, the stored account holding the shown balance, and runs the
  // first frame (set-up).
  void Load(const Config& c = {}) {
    Level& lv = Game::current().lv;
    // SetChips takes all three counters, so the won total and the bets are read and passed back
    // unchanged. The balance must equal the _totalBalance set below, or the shown and stored
    // figures would differ before the first spin.
    lv.SetChips(c.balance, lv.TotalWon(), lv.BetsCount());
    rt_ = std::make_unique<engine::Runtime>();
    // The builder runs when the scene is loaded, so the config is captured by value. m_ is reached
    // through this and gets its pointers only at that point.
    rt_->RegisterScene("Machine", [this, c](engine::Scene& s) {
      Machine& m = m_;
      auto& hubObj = s.CreateObject("Hub");
      m.hub = &hubObj.AddComponent<GameManager>();
      m.hub->IsScatter = c.scatter;
      m.hub->ScatterIndex = c.scatterIndex;
      m.hub->IsSingleJackpot = c.singleJackpot;
      m.hub->IsMultiJackpot = c.multiJackpot;
      m.hub->IsFreeMode = c.freeMode;
      m.hub->IsStar = c.star;
      m.sfxSpin = &s.CreateObject("SFX_Spin").AddComponent<engine::AudioSource>();
      m.sfxStop = &s.CreateObject("SFX_ReelStop").AddComponent<engine::AudioSource>();
      m.sfxWin = &s.CreateObject("SFX_Win").AddComponent<engine::AudioSource>();
      m.hub->SFX_Spin = m.sfxSpin;
      m.hub->SFX_ReelStop = m.sfxStop;
      m.hub->SFX_Win = m.sfxWin;
      m.payout = &s.CreateObject("Payout").AddComponent<Payout>();
      m.rng = &s.CreateObject("RNG").AddComponent<RandomGenerator>();
      m.hub->payout = m.payout;
      m.hub->RNG = m.rng;
      m.pool = &s.CreateObject("IconPool").AddComponent<IconPool>();
      m.pool->Gold.assign(sprites_.begin(), sprites_.end());
      auto& iconObj = s.CreateObject("Icons");
      m.anim = &iconObj.AddComponent<engine::Animator>();
      m.ia = &iconObj.AddComponent<IconAnim>();
      m.hub->IA = m.ia;
      m.csv = &s.CreateObject("CSV").AddComponent<CSVHandler>();
      m.hub->csv = m.csv;
      auto text = [&s](const char* name) { return &s.CreateObject(name).AddComponent<engine::Text>(); };
      m.wontoday = text("WonToday");
      m.balance = text("Balance");
      m.rtp = text("RTP");
      m.progress = text("Progress");
      m.betInfo = text("BetInfo");
      m.level = text("Level");
      m.btnText = text("BtnText");
      m.hint = text("Hint");
      m.wonText = text("WonText");
      m.input = &s.CreateObject("Bet").AddComponent<engine::InputField>();
      m.input->SetText(c.bet);
      m.bar = &s.CreateObject("Bar").AddComponent<engine::RadialProgress>();
      for (std::size_t i = 0; i < 15; ++i)
        m.imgs[i] = &s.CreateObject("Cell" + std::to_string(i)).AddComponent<engine::Image>();
      auto& btnObj = s.CreateObject("SpinButton");
      auto& spin = btnObj.AddComponent<SpinBtn>();
      m.spin = &spin;
      spin._wontoday = m.wontoday;
      spin._balance = m.balance;
      spin.RTP_ = m.rtp;
      spin._progress = m.progress;
      spin._myInput = m.input;
      spin._betInfoText = m.betInfo;
      spin._testLevel = m.level;
      spin._btnText = m.btnText;
      spin._hintText = m.hint;
      spin._wonText = m.wonText;
      spin.ProgressBar = m.bar;
      spin._imgs = m.imgs;
      spin._spinTime = c.spinTime;
      spin._reelStopInterval = c.interval;
      spin._totalBalance = c.balance;
      spin._betTimes = c.betTimes;
      auto& button = btnObj.AddComponent<engine::Button>();
      // These handlers carry the queued pointer events to the controller. Capturing spin by
      // reference works because the component sits on the same scene object as the button.
      button.onPointerDown.push_back([&spin] { spin.SetDownState(); });
      button.onPointerUp.push_back([&spin] { spin.SetUpState(); });
      button.onPointerCancel.push_back([&spin] { spin.CancelHold(); });
    });
    ASSERT_TRUE(rt_->LoadScene("Machine"));
    Step();
  }

  void Step(float dt = kDt) { rt_->Step(dt); }
  void Steps(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) Step(dt);
  }
  void Press() { rt_->QueuePointerDown(*rt_->ActiveScene()->Find("SpinButton")); }
  void Release() { rt_->QueuePointerUp(*rt_->ActiveScene()->Find("SpinButton")); }
  // The press is taken away (slid off the button, the platform took the gesture).
  void Cancel() { rt_->QueuePointerCancel(*rt_->ActiveScene()->Find("SpinButton")); }
  void Click() {
    Press();
    Release();
  }
  // Steps until the run has ended (or a generous limit passed).
  void RunUntilIdle(float dt = kDt) {
    // 2,000 steps of 1/60 s are about 33 s, more than nine cycles of the default 3.5 s. The cap
    // keeps a controller that never goes idle from hanging the test, and the assertion below
    // reports it.
    for (int i = 0; i < 2000 && m_.spin->_timerON; ++i) Step(dt);
    ASSERT_FALSE(m_.spin->_timerON);
  }
  // One clicked spin on this grid, played to its end.
  void PlaySpin(const Grid& g) {
    m_.rng->QueueGrid(g);
    Click();
    // This step delivers the click and starts the cycle. Without it _timerON would still be false
    // and RunUntilIdle would return before the spin began.
    Step();
    RunUntilIdle();
  }
  [[nodiscard]] const Level& Stored() const { return Game::current().lv; }
  void ExpectShownMatchesStored() const {
    EXPECT_EQ(m_.spin->_totalBalance, Stored().Balance());
    EXPECT_EQ(m_.spin->_wonToday, Stored().TotalWon());
    EXPECT_EQ(m_.spin->_betsCount, Stored().BetsCount());
  }
  // Temporary files of writes, left in the data folder.
  [[nodiscard]] std::vector<fs::path> TemporaryFiles() const {
    std::vector<fs::path> out;
    // The iterator lists the data folder itself and does not descend into subfolders.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path());
    return out;
  }
  [[nodiscard]] std::vector<std::string> ReadLines(const std::string& path) const {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  [[nodiscard]] engine::SpritePtr SpriteFor(std::int32_t code) const {
    // The code must be one that TranRNGIndex knows. A result of -1 would be cast to an index far
    // outside sprites_.
    return sprites_[static_cast<std::size_t>(SpinBtn::TranRNGIndex(code))];
  }
  // Images count from 0 and grid cells from 1, three to a reel: for reel 2, images 6 to 8 show
  // cells 7 to 9.
  void ExpectReelShows(std::size_t reel, const Grid& g) const {
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_EQ(m_.imgs[3 * reel + j]->sprite, SpriteFor(g[3 * reel + j + 1]))
          << "reel " << reel << " cell " << j;
  }

  // Plays one spin of grid g with the frame deltas given by delta(frame), checking that reel r
  // stops once, in the first step whose timer lies in its window, showing its drawn cells.
  void CheckReelSchedule(const std::function<float(int)>& delta, const Grid& g) {
    // Needs a freshly loaded scene and a winning grid. The play counts and _betTimes are compared
    // with absolute numbers, and a losing spin would give neither the win sound nor a balance
    // label that changes at the settle.
    m_.rng->QueueGrid(g);
    Click();
    Step(delta(0));
    ASSERT_EQ(m_.sfxSpin->playCount(), 1);
    const float i = m_.spin->_reelStopInterval;
    // The timer counts down, and reel r stops while it lies above upper[r + 1] and at most at
    // upper[r]. With an interval of 0.5 the bounds are 3.5, 3, 2.5, 2, 1.5 and 1, so reel 2 stops
    // between 2.5 and 2.
    const std::array<float, 6> upper{5 * i + 1, 4 * i + 1, 3 * i + 1, 2 * i + 1, i + 1, 1.0f};
    int stops = 0;
    float prevTimer = m_.spin->_timer;
    bool settled = false;
    for (int frame = 1; !settled && frame < 2000; ++frame) {
      const int before = m_.sfxStop->playCount();
      const std::string balanceBefore = m_.balance->text;
      Step(delta(frame));
      const float timer = m_.spin->_timer;
      const int now = m_.sfxStop->playCount();
      if (now != before) {
        // The given deltas must be shorter than one window, since a longer frame could stop
        // several reels at once and fail here.
        ASSERT_EQ(now, before + 1) << "one reel per normal frame";
        const auto r = static_cast<std::size_t>(stops);
        EXPECT_GT(timer, upper[r + 1]) << "reel " << r;
        EXPECT_LE(timer, upper[r]) << "reel " << r;
        if (r == 0)
          EXPECT_EQ(frame, 1) << "reel 1 stops in the first step of the cycle";
        else
          EXPECT_GT(prevTimer, upper[r]) << "reel " << r << " stops in the first step of its window";
        for (std::size_t k = 0; k <= r; ++k) ExpectReelShows(k, g);
        EXPECT_EQ(m_.sfxWin->playCount(), r == 4 ? 1 : 0) << "the win sound plays with the fifth stop";
        ++stops;
      } else if (stops > 0 && stops < 5) {
        // Between stops only the reels to the right of the last stop roll.
        for (std::size_t k = 0; k < static_cast<std::size_t>(stops); ++k) ExpectReelShows(k, g);
      }
      // _betTimes rises when the cycle settles, which has to be the very step that takes the timer
      // from above zero to zero or below.
      if (m_.spin->_betTimes == 1) {
        settled = true;
        EXPECT_LE(timer, 0.0f);
        EXPECT_GT(prevTimer, 0.0f);
        EXPECT_NE(m_.balance->text, balanceBefore) << "the counters change at the end of the cycle";
      } else {
        EXPECT_EQ(m_.balance->text, balanceBefore);
      }
      prevTimer = timer;
    }
    EXPECT_TRUE(settled);
    EXPECT_EQ(stops, 5);
    EXPECT_EQ(m_.sfxStop->playCount(), 5);
    ExpectShownMatchesStored();
  }

  // Members are destroyed in reverse order, so the temporary folder outlives the sprites and the
  // runtime declared after it.
  slots::testing::TempDir dir_{"spin"};
  std::vector<engine::SpritePtr> sprites_;
  std::unique_ptr<engine::Runtime> rt_;
  // Holds plain pointers into the scene that rt_ keeps. They are good until the next Load, which
  // overwrites them, or until TearDown.
  Machine m_;
};

}  // namespace
}  // namespace slots
