// The spin controller driven frame by frame in a small machine scene, the free-spin rules and
// the spin log files.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
// Plays spins through a fixture that builds a scene, clicks or holds its button and steps the
// frames, then checks sounds, labels, the stored account and the log rows. Load makes the scene
// from a Config, PlaySpin and CheckReelSchedule run one spin on a queued grid, and the tests read
// the outcome through m_ and Stored. The stored account takes stake and payout when a spin starts,
// while the shown figures take in the payout when the cycle settles, so the two are compared after
// a settle or while idle. The rule tests need no scene.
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
  // A float holds whole numbers exactly only up to 16,777,216. The default balance and the stake
  // of 250,000 stay below that, so a losing spin can be checked with exact equality.
  float balance = 10000000.0f;
  std::int32_t betTimes = 0;
  std::string bet = "10000";
};

// Base config of the free-spin tests: code 1 is the scatter, so kThreeWilds brings three of them,
// and free mode is on.
Config Night() {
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

class SpinTest : public ::testing::Test {
 protected:
  // Puts the global state back to fixed values before each test. Tests that loop over cases call
  // Load several times and have to reset the account themselves, because SetUp does not run
  // between cases.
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
      s->name = "s" + std::to_string(i);
      sprites_.push_back(s);
    }
  }
  void TearDown() override {
    // Destroys the scene before the data folder is cleared, so that nothing in it outlives the
    // folder setting it was built with.
    rt_.reset();
    engine::Application::SetDataDir("");
    engine::Culture::SetCurrent("en_US");
  }

  // Builds and loads the scene, the stored account holding the shown balance, and runs the
  // first frame (set-up).
  void Load(const Config& c = {}) {
    // Only the balance is set here; the won total and the bets keep what the account holds. The
    // same number goes into _totalBalance below, so shown and stored balance start out equal.
    Game::current().lv.balance = c.balance;
    rt_ = std::make_unique<engine::Runtime>();
    // The config is copied into the builder because the builder is kept by the runtime and called
    // from LoadScene.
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
      button.onPointerDown.push_back([&spin] { spin.SetDownState(); });
      button.onPointerUp.push_back([&spin] { spin.SetUpState(); });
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
  void Click() {
    Press();
    Release();
  }
  // Steps until the run has ended (or a generous limit passed).
  void RunUntilIdle(float dt = kDt) {
    // Also used to let an auto-spin run out, so the cap of 2,000 steps, about 33 s at the default
    // delta, has to cover several cycles.
    for (int i = 0; i < 2000 && m_.spin->_timerON; ++i) Step(dt);
    ASSERT_FALSE(m_.spin->_timerON);
  }
  // One clicked spin on this grid, played to its end.
  void PlaySpin(const Grid& g) {
    // The grid must be queued before the click is delivered, since the spin draws in the step that
    // starts it.
    m_.rng->QueueGrid(g);
    Click();
    Step();
    RunUntilIdle();
  }
  [[nodiscard]] const Level& Stored() const { return Game::current().lv; }
  void ExpectShownMatchesStored() const {
    EXPECT_EQ(m_.spin->_totalBalance, Stored().balance);
    EXPECT_EQ(m_.spin->_wonToday, Stored().totalWon);
    EXPECT_EQ(m_.spin->_betsCount, Stored().betsCount);
  }
  // Temporary files of writes, left in the data folder.
  [[nodiscard]] std::vector<fs::path> TemporaryFiles() const {
    std::vector<fs::path> out;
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
    // Only codes with a sprite may be passed: for a code such as 4 TranRNGIndex gives -1, which is
    // no index into sprites_.
    return sprites_[static_cast<std::size_t>(SpinBtn::TranRNGIndex(code))];
  }
  void ExpectReelShows(std::size_t reel, const Grid& g) const {
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_EQ(m_.imgs[3 * reel + j]->sprite, SpriteFor(g[3 * reel + j + 1]))
          << "reel " << reel << " cell " << j;
  }

  // Plays one spin of grid g with the frame deltas given by delta(frame), checking that reel r
  // stops once, in the first step whose timer lies in its window, showing its drawn cells.
  void CheckReelSchedule(const std::function<float(int)>& delta, const Grid& g) {
    // Expects a scene that has not spun yet and a grid that pays, because the sound counts start
    // from zero and the balance label has to change at the settle.
    m_.rng->QueueGrid(g);
    Click();
    Step(delta(0));
    ASSERT_EQ(m_.sfxSpin->playCount(), 1);
    const float i = m_.spin->_reelStopInterval;
    // Upper ends of the five stop windows, and last the lower end of the fifth. With an interval
    // of 0.5 the first reel stops in the window from 3.5 down to 3 and the fifth in the one from
    // 1.5 down to 1.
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
      if (m_.spin->_betTimes == 1) {
        settled = true;
        EXPECT_LE(timer, 0.0f);
        EXPECT_GT(prevTimer, 0.0f);
        EXPECT_NE(m_.balance->text, balanceBefore) << "the counters change at the end of the cycle";
      } else {
        // While the reels run, the label may not give away the payout, although the stored account
        // already holds it.
        EXPECT_EQ(m_.balance->text, balanceBefore);
      }
      prevTimer = timer;
    }
    EXPECT_TRUE(settled);
    EXPECT_EQ(stops, 5);
    EXPECT_EQ(m_.sfxStop->playCount(), 5);
    ExpectShownMatchesStored();
  }

  slots::testing::TempDir dir_{"spin"};
  std::vector<engine::SpritePtr> sprites_;
  std::unique_ptr<engine::Runtime> rt_;
  Machine m_;
};

// Splits a log line at its commas and keeps empty fields. getline yields no field after a final
// comma, so one is added by hand: "0,10000,0,0.00%,0.000,," gives six fields from the loop and the
// seventh from the extra step.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) out.push_back(field);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

// --- the pure rules ---

TEST(FreeSpinRules, WinClassByWholeMultipleOfTheStake) {
  struct Case {
    std::int32_t payout, stake;
    int cls;
  };
  // The payout is divided by the stake as whole numbers: 2499999 / 250000 is 9 and gives class 1,
  // while one chip more gives 10 and class 2. Class 0 starts at 3 and class 1 at 5; anything below
  // 3, and a stake of 0, gives -1.
  for (const Case& c : {Case{750000, 250000, 0}, Case{2499999, 250000, 1}, Case{2500000, 250000, 2},
                        Case{500000, 250000, -1}, Case{0, 250000, -1}, Case{1249999, 250000, 0},
                        Case{1250000, 250000, 1}, Case{2147483647, 25, 2}, Case{100, 0, -1}})
    EXPECT_EQ(WinClass(c.payout, c.stake), c.cls) << c.payout << " / " << c.stake;
}

TEST(FreeSpinRules, AwardByScatterCount) {
  struct Case {
    std::int32_t scatters;
    bool star;
    std::int32_t award;
  };
  // Without the star the award grows with the count, 7 for three, 35 for four and 70 from five on.
  // With the star it is 15 from three scatters on, however many there are. Two scatters give
  // nothing in either case.
  for (const Case& c :
       {Case{0, false, 0}, Case{2, false, 0}, Case{3, false, 7}, Case{4, false, 35}, Case{5, false, 70},
        Case{9, false, 70}, Case{2, true, 0}, Case{3, true, 15}, Case{4, true, 15}, Case{15, true, 15}})
    EXPECT_EQ(FreeSpinAward(c.scatters, c.star), c.award) << c.scatters << " star " << c.star;
}

TEST(FreeSpinRules, ScatterCount) {
  struct Case {
    const char* what;
    Grid grid;
    std::int32_t icon, count;
  };
  // Cell 0 of a grid is always 0 but belongs to no reel, so it must not count when the code looked
  // for is 0. That is why kLose gives 0 for it, while the grid with zeros in cells 1, 4 and 5
  // gives 3.
  const Case cases[] = {
      {"no scatter", kLose, 1, 0},
      {"three wilds on three reels", kThreeWilds, 1, 3},
      {"two scatters on one reel count two", {0, 7, 7, 17, 13, 19, 23, 2, 3, 5, 11, 13, 17, 19, 23, 2}, 7, 2},
      {"every cell", kAllSevens, 7, 15},
      {"code 0: only reels holding a 0", {0, 0, 7, 7, 0, 0, 11, 13, 17, 19, 23, 2, 3, 5, 7, 11}, 0, 3},
      {"code 0 on a grid without 0", kLose, 0, 0},
      {"a 0 cell does not hide a prime scatter on its reel",
       {0, 0, 19, 19, 0, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7},
       19,
       2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountScatters(c.grid, c.icon), c.count) << c.what;
}

TEST(FreeSpinRules, SpriteIndexOfEachCode) {
  // The sprite index is the place of the code in this ascending list, so 0 maps to 0, 5 to 4 and
  // 23 to 10. The order of the icon sprites depends on it.
  const std::array<std::int32_t, 11> codes{0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23};
  for (std::size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(SpinBtn::TranRNGIndex(codes[i]), static_cast<std::int32_t>(i));
  // Numbers between, below and above the known codes give -1, which callers have to treat as
  // having no sprite.
  for (std::int32_t bad : {4, 6, 24, -1, 29, 1000}) EXPECT_EQ(SpinBtn::TranRNGIndex(bad), -1) << bad;
}

// --- set-up and the reel display ---

TEST_F(SpinTest, SetUpFillsTheLabels) {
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
  // Size and capacity are checked apart: the room for all rows is taken at set-up, so that a spin
  // can add its row without the log having to grow.
  EXPECT_GE(m_.spin->outCSV.capacity(), SpinBtn::OddsLog::kRows);
}

TEST_F(SpinTest, ShowRandomChangesOnlyTheReelsFromItsIndex) {
  Load();
  struct Case {
    std::int32_t reel;
    std::size_t first;  // first image that changes; 15 for none
  };
  // Reel 2 changes the images from 3 * 2 = 6 on and leaves 0 to 5 alone. The indices 5 and -1 lie
  // outside the five reels and must change nothing.
  for (const Case& c : {Case{4, 12}, Case{0, 0}, Case{2, 6}, Case{5, 15}, Case{-1, 15}}) {
    // Clearing the images first makes a change visible even where the roll picks the sprite that
    // was there before.
    for (auto* img : m_.imgs) img->sprite = nullptr;
    m_.spin->ShowRandom(c.reel);
    for (std::size_t k = 0; k < 15; ++k)
      EXPECT_EQ(m_.imgs[k]->sprite != nullptr, k >= c.first) << "reel " << c.reel << " image " << k;
  }
}

// Rolling reels show only sprites of codes their own pool holds: never the long-icon cover, and
// no wild on reels 1 and 5, whose pools hold none.
TEST_F(SpinTest, RollingReelsShowOnlyWhatEachReelCanLand) {
  Load();
  const std::array<std::span<const std::int32_t>, 5> pools{RandomGenerator::pool_1, RandomGenerator::pool_2,
                                                           RandomGenerator::pool_3, RandomGenerator::pool_4,
                                                           RandomGenerator::pool_5};
  std::array<std::set<const engine::Sprite*>, 5> seen;
  // 400 rolls give 1,200 cells per reel. The sets are compared for equality below, so besides
  // showing nothing foreign, each reel must also have shown every symbol of its pool at least
  // once.
  for (int n = 0; n < 400; ++n) {
    m_.spin->ShowRandom(0);
    for (std::size_t k = 0; k < 15; ++k) seen[k / 3].insert(m_.imgs[k]->sprite.get());
  }
  for (std::size_t r = 0; r < 5; ++r) {
    std::set<const engine::Sprite*> allowed;
    // Codes that occur several times in a pool collapse to one sprite in the set, so only the
    // presence of a symbol counts here and not how often it comes.
    for (std::int32_t code : pools[r]) allowed.insert(SpriteFor(code).get());
    EXPECT_EQ(seen[r], allowed) << "reel " << r + 1;
    EXPECT_FALSE(seen[r].count(sprites_[0].get())) << "the long-icon cover on reel " << r + 1;
  }
  EXPECT_FALSE(seen[0].count(SpriteFor(1).get())) << "reel 1 lands no wild";
}

TEST_F(SpinTest, ShowRNGResultShowsTheDrawnCellsOfOneReel) {
  Load();
  Grid g = kThree19;
  g[9] = 4;  // a code without a sprite
  m_.payout->generated = g;
  // All images start with a sprite the grid does not use, so an image left untouched can be told
  // from one that was written.
  for (auto* img : m_.imgs) img->sprite = sprites_[0];
  m_.spin->ShowRNGResult(2);
  EXPECT_EQ(m_.spin->generated, g);
  // Reel index 2 owns cells 7 to 9, shown in images 6 to 8. Cell 7 holds 13, cell 8 holds 19 and
  // cell 9 was replaced by the code without a sprite.
  EXPECT_EQ(m_.imgs[6]->sprite, SpriteFor(13));
  EXPECT_EQ(m_.imgs[7]->sprite, SpriteFor(19));
  EXPECT_EQ(m_.imgs[8]->sprite, nullptr);  // nothing rather than a stale symbol
  // Images of the other reels, among them the direct neighbours 5 and 9, must still hold the
  // sprite they started with.
  for (std::size_t k : {0u, 5u, 9u, 14u}) EXPECT_EQ(m_.imgs[k]->sprite, sprites_[0]);
}

// --- the spin cycle ---

TEST_F(SpinTest, ClickPlaysExactlyOneSpin) {
  Load();
  m_.rng->QueueGrid(kLose);
  Click();
  Step();
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);  // the spin starts in the step that delivers the click
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(m_.hint->text, "Click to spin, hold for auto.");
  EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  250,000");
  // The stake is 25 lines times the bet of 10,000, so 10,000,000 drops to 9,750,000. It is charged
  // when the spin starts and not when it settles, in the label and in the stored account alike.
  EXPECT_EQ(m_.balance->text, "Your Chips: 9,750,000");
  EXPECT_EQ(Stored().balance, 9750000.0f);
  EXPECT_EQ(Stored().betsCount, 250000.0f);
  RunUntilIdle();
  // 400 steps are more than 6 s, longer than a full cycle, so a second spin started by the same
  // click would show in the counts below.
  Steps(400);
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  EXPECT_EQ(m_.sfxStop->playCount(), 5);
  EXPECT_EQ(m_.sfxWin->playCount(), 0);
  EXPECT_EQ(m_.spin->_betTimes, 1);
  EXPECT_EQ(m_.spin->outCSV.size(), 1u);
  ExpectShownMatchesStored();
}

TEST_F(SpinTest, HoldStartsAutoSpinAndAClickEndsItAfterTheCurrentCycle) {
  Load();
  Press();
  int frames = 0;
  while (m_.sfxSpin->playCount() == 0 && frames < 200) {
    // The caption may not change while the hold is still being measured, since a release before
    // 1.5 s counts as a click.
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
    // A changed _betTimes marks the step that settled. The two checks pin the order: no new spin
    // in that step, then exactly one in the next.
    if (m_.spin->_betTimes != settledBefore) {
      EXPECT_EQ(m_.sfxSpin->playCount(), spinsBefore);  // a settle never starts a spin in its step
      Step();
      EXPECT_EQ(m_.sfxSpin->playCount(), spinsBefore + 1) << "the next spin starts on the following step";
    }
  }
  EXPECT_TRUE(m_.spin->_timerON);
  Steps(30);
  Click();  // during the third cycle
  // Read before the step that delivers the click. The third spin is already counted, so an
  // unchanged number at the end means that the stop request let it finish and allowed no fourth.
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

// The caption and hint say what a tap does now. A hold completed during a clicked spin starts no
// auto-spin (the click's stop request holds), so the button must keep saying SPIN.
TEST_F(SpinTest, HoldDuringACycleLetsItEndFirstAndTheButtonKeepsSayingSpin) {
  Load();
  m_.rng->QueueGrid(kLose);
  Click();
  Step();
  Press();
  // 100 frames are about 1.67 s, enough to complete a hold of 1.5 s but well within the cycle of
  // 3.5 s.
  for (int frame = 0; frame < 100; ++frame) {  // the hold completes at 1.5 s while the cycle runs
    Step();
    ASSERT_EQ(m_.btnText->text, "SPIN") << "frame " << frame;
    ASSERT_EQ(m_.hint->text, "Click to spin, hold for auto.") << "frame " << frame;
  }
  // Without this check the test would also pass if the hold had never completed and so never tried
  // to start the auto-spin.
  EXPECT_FALSE(m_.spin->_btnTimerON) << "the hold completed";
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  RunUntilIdle();  // the click's stop request still holds
  EXPECT_EQ(m_.spin->_betTimes, 1);
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::SystemSetting);
}

// An auto-spin that a refused spin ends goes back to SPIN and lets the screen sleep again.
TEST_F(SpinTest, AutoSpinEndedByARefusedSpinSaysSpinAgain) {
  Config c;
  c.balance = 600000.0f;  // two stakes of 250,000 and not a third
  Load(c);
  // Both spins must lose, since a payout could cover a third stake and the auto-spin would go on.
  // After two stakes 100,000 chips are left.
  m_.rng->QueueGrid(kLose);
  m_.rng->QueueGrid(kLose);
  Press();
  while (m_.sfxSpin->playCount() == 0) Step();
  EXPECT_EQ(m_.btnText->text, "AUTO");
  Release();
  // The refusal is what ends the run here; nobody clicks to stop it. The release before this comes
  // after the completed hold and has no effect.
  RunUntilIdle();
  EXPECT_EQ(m_.spin->_betTimes, 2);
  EXPECT_EQ(m_.betInfo->text, "Not enough. Tap below and get free chips!");
  EXPECT_EQ(m_.btnText->text, "SPIN");
  EXPECT_EQ(m_.hint->text, "Click to spin, hold for auto.");
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::SystemSetting);
}

TEST_F(SpinTest, ReelsStopOnTheirWindowsAtFixedFrames) {
  Load();
  CheckReelSchedule([](int) { return kDt; }, kAllSevens);
  // The schedule check relies on a win for the sound at the fifth stop and for the changed balance
  // label, so the grid has to pay.
  EXPECT_GT(m_.spin->payout, 0);
}

TEST_F(SpinTest, ReelsStopOnTheirWindowsAtUnevenFrames) {
  Load();
  // The longest delta, 0.052 s, is far shorter than the window of 0.5 s, so no frame can skip a
  // window. Only the point at which the timer enters each window moves.
  const std::array<float, 7> pattern{0.011f, 0.034f, 0.019f, 0.052f, 0.008f, 0.027f, 0.016f};
  CheckReelSchedule([&](int f) { return pattern[static_cast<std::size_t>(f) % pattern.size()]; }, kAllSevens);
}

TEST_F(SpinTest, FrameJumpStopsEverySkippedReelInThatFrame) {
  struct Case {
    const char* what;
    float target;  // timer after the jump
    int stops;     // reels stopped by the jump
    bool settled;
  };
  // With the default interval a timer of 2.2 lies in the third window, from 2.5 down to 2, so
  // three reels stop at once. At 0.5 all five windows are passed while the cycle still runs, and
  // at -0.4 the same frame must also settle.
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
    // Solves smooth + 0.2 * (delta - smooth) = jump for the delta. For a jump of 1.3 s from a
    // smoothed delta of 1/60 s the frame has to last about 6.43 s.
    Step(smooth + (jump - smooth) / 0.2f);
    const float t = m_.spin->_timer;
    ASSERT_NEAR(t, c.target, 0.01f);
    EXPECT_EQ(m_.sfxStop->playCount(), c.stops);
    for (std::size_t r = 0; r < static_cast<std::size_t>(c.stops); ++r) ExpectReelShows(r, kAllSevens);
    EXPECT_FALSE(m_.spin->_reelroll);
    EXPECT_EQ(m_.sfxWin->playCount(), c.stops == 5 ? 1 : 0);
    // The highlight blend is set together with the win sound, so it must stay at 0 when the jump
    // ends before the fifth stop.
    EXPECT_EQ(m_.anim->GetFloat("Blend"), c.stops == 5 ? 0.2f : 0.0f);
    EXPECT_EQ(m_.spin->_betTimes, c.settled ? 1 : 0);
    if (c.settled) ExpectShownMatchesStored();
    // Normal frames then finish the cycle without stopping any reel twice.
    RunUntilIdle();
    // The totals are absolute, so a reel that stopped in the jump and again in a later frame would
    // push the count above five.
    EXPECT_EQ(m_.sfxStop->playCount(), 5);
    EXPECT_EQ(m_.sfxWin->playCount(), 1);
    EXPECT_EQ(m_.spin->_betTimes, 1);
    EXPECT_EQ(m_.sfxSpin->playCount(), 1);
    for (std::size_t r = 0; r < 5; ++r) ExpectReelShows(r, kAllSevens);
    ExpectShownMatchesStored();
  }
}

TEST_F(SpinTest, RefusedSpinsChangeNothing) {
  struct Case {
    const char* bet;
    float balance;
    const char* label;
    const char* logLine;
  };
  // The cases below keep pointers from c_str, so this string has to live as long as they do. The
  // upper limit comes from the stake: 85,899,345 * 25 is 2,147,483,625 and fits an int32, while
  // one more gives 2,147,483,650 and does not.
  const std::string badBet = "Bet must be a whole number from 1 to 85,899,345.";
  const Case cases[] = {
      {"10000", 249999.0f, "Not enough. Tap below and get free chips!",
       "Not enough. Tap below to get free chips!"},
      {"abc", 1e7f, badBet.c_str(), badBet.c_str()},
      {"0", 1e7f, badBet.c_str(), badBet.c_str()},
      {"-5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"--5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"-+5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"+-5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"++5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"+ 5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"5 5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"5-", 1e7f, badBet.c_str(), badBet.c_str()},
      {"12.5", 1e7f, badBet.c_str(), badBet.c_str()},
      {"   ", 1e7f, badBet.c_str(), badBet.c_str()},
      {"85899346", 3e9f, badBet.c_str(), badBet.c_str()},
      {"2147483648", 3e9f, badBet.c_str(), badBet.c_str()},
      {"99999999999999999999", 3e9f, badBet.c_str(), badBet.c_str()},
  };
  // A balance of 249,999 is one chip short of the stake. The oversized bets get a balance of 3e9,
  // which covers the stake of the first of them, so its refusal has to come from the bet limit and
  // not from a lack of chips.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bet);
    detail::ResetAccountForTests();
    engine::Debug::Clear();
    Config cfg;
    cfg.balance = c.balance;
    cfg.bet = c.bet;
    Load(cfg);
    Click();
    // 300 steps last 5 s, longer than a cycle, so a spin that started in spite of the refusal
    // would have settled and left its traces by now.
    Steps(300);
    EXPECT_FALSE(m_.spin->_timerON);
    EXPECT_EQ(m_.betInfo->text, c.label);
    EXPECT_TRUE(engine::Debug::Contains(c.logLine));
    EXPECT_EQ(m_.spin->_totalBalance, c.balance);
    EXPECT_EQ(m_.spin->_betsCount, 0.0f);
    EXPECT_EQ(Stored().balance, c.balance);
    EXPECT_EQ(Stored().betsCount, 0.0f);
    EXPECT_EQ(Stored().totalWon, 0.0f);
    EXPECT_EQ(m_.spin->_betTimes, 0);
    EXPECT_EQ(m_.spin->outCSV.size(), 0u);
    EXPECT_EQ(m_.sfxSpin->playCount(), 0);
    EXPECT_EQ(m_.sfxStop->playCount(), 0);
    // A refusal must not save either: the account is unchanged, and no save file may appear
    // because of the click.
    EXPECT_FALSE(fs::exists(SaveLoad::SavePath()));
  }
}

TEST_F(SpinTest, AcceptedBetTexts) {
  struct Case {
    const char* text;
    std::int32_t bet;
    const char* fieldAfter;
  };
  // An empty field falls back to 10,000 and is filled in. Spaces around the number, one plus sign
  // and leading zeros are accepted, and the field then keeps the text as typed, so " +7 " stays
  // while the bet is 7.
  for (const Case& c : {Case{"", 10000, "10000"}, Case{" +7 ", 7, " +7 "}, Case{"007", 7, "007"},
                        Case{"1", 1, "1"}, Case{"85899345", 85899345, "85899345"}}) {
    SCOPED_TRACE(c.text);
    detail::ResetAccountForTests();
    Config cfg;
    cfg.balance = 3e9f;
    cfg.bet = c.text;
    Load(cfg);
    m_.rng->QueueGrid(kLose);
    Click();
    Step();
    EXPECT_EQ(m_.spin->bet, c.bet);
    EXPECT_EQ(m_.input->text(), c.fieldAfter);
    // The product is formed as an int before it becomes a float; the largest bet gives
    // 2,147,483,625, which still fits. As a float it rounds to 2,147,483,648, so the expected
    // value has to take the same conversion as the stored one.
    const float stake = static_cast<float>(c.bet * 25);
    EXPECT_EQ(Stored().betsCount, stake);
    EXPECT_EQ(m_.spin->_betsCount, stake);
    EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  " + SpinBtn::CoinShow(stake));
  }
}

TEST_F(SpinTest, FreeSpinsChargeNothingAndAreLogged) {
  Load(Night());
  PlaySpin(kThreeWilds);
  EXPECT_EQ(m_.spin->numScatter, 3);
  EXPECT_EQ(m_.spin->times_FreeSpin, 7);
  EXPECT_EQ(m_.spin->_freespinCount, 7);
  ExpectShownMatchesStored();
  // Taken after the paid spin that won the free spins, so its stake and any payout are already in
  // these figures.
  const float balance = Stored().balance;
  const float bets = Stored().betsCount;

  m_.rng->QueueGrid(kLose);
  Click();
  Step();
  EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  250,000");
  // One free spin is used up when the spin starts, not when it settles: seven become six in the
  // step that delivers the click.
  EXPECT_EQ(m_.spin->times_FreeSpin, 6);
  EXPECT_EQ(Stored().balance, balance);
  EXPECT_EQ(Stored().betsCount, bets);
  EXPECT_EQ(m_.spin->_totalBalance, balance);
  EXPECT_EQ(m_.spin->_betsCount, bets);
  RunUntilIdle();
  EXPECT_EQ(m_.spin->payout, 0);
  // The row of the spin that won the free spins has no note, since that spin was paid. The next
  // row shows 7, the number left before the spin and not after it.
  EXPECT_EQ(m_.spin->outCSV[0].freespinText(), "");
  EXPECT_EQ(m_.spin->outCSV[1].freespinText(), "Free Spin:  7");
  EXPECT_EQ(m_.spin->times_FreeSpin, 6);
  EXPECT_EQ(m_.spin->_totalBalance, balance);

  // Scatters won during a free spin add to the spins left.
  PlaySpin(kThreeWilds);
  EXPECT_EQ(m_.spin->outCSV[2].freespinText(), "Free Spin:  6");
  // The second free spin takes the six left down to five, and its three scatters add seven, which
  // makes 12. _freespinCount adds up the awards and is not lowered by playing, so it shows 14.
  EXPECT_EQ(m_.spin->times_FreeSpin, 5 + 7);
  EXPECT_EQ(m_.spin->_freespinCount, 14);
}

TEST_F(SpinTest, FreeSpinsPlayWhateverTheBalance) {
  Load(Night());
  PlaySpin(kThreeWilds);
  ASSERT_EQ(m_.spin->times_FreeSpin, 7);
  // Too little left for one stake: the free spins still play, then the next paid one is refused.
  m_.spin->_totalBalance = 1000.0f;
  // The shown and the stored balance are both overwritten, because changing only one would make
  // them disagree for reasons that have nothing to do with the spin.
  Game::current().lv.balance = 1000.0f;
  const float bets = Stored().betsCount;
  for (int k = 7; k >= 1; --k) {
    SCOPED_TRACE(k);
    // The losing grid has no scatter and no win, so the count falls by exactly one each time and
    // the balance stays at 1,000 throughout.
    PlaySpin(kLose);
    EXPECT_EQ(m_.spin->times_FreeSpin, k - 1);
    EXPECT_EQ(m_.betInfo->text, "Total bets on 25-Line:  250,000");
  }
  // Free spins count as spins too: one paid and seven free make eight. The last one therefore sits
  // in row 7 of the log and shows 1 spin left.
  EXPECT_EQ(m_.spin->_betTimes, 8);
  EXPECT_EQ(m_.spin->_totalBalance, 1000.0f);
  EXPECT_EQ(Stored().balance, 1000.0f);
  EXPECT_EQ(Stored().betsCount, bets);
  EXPECT_EQ(m_.spin->outCSV[7].freespinText(), "Free Spin:  1");

  // With no free spins left, 1,000 chips do not cover the stake of 250,000, so this click has to
  // be refused and must add no ninth spin.
  Click();
  Steps(3);
  EXPECT_FALSE(m_.spin->_timerON);
  EXPECT_EQ(m_.betInfo->text, "Not enough. Tap below and get free chips!");
  EXPECT_EQ(m_.spin->_betTimes, 8);
  EXPECT_EQ(Stored().balance, 1000.0f);
}

TEST_F(SpinTest, RewardedNoteOnlyInMachinesWithoutScatter) {
  for (bool scatter : {false, true}) {
    SCOPED_TRACE(scatter);
    detail::ResetAccountForTests();
    Config cfg = scatter ? Night() : Config{};
    Load(cfg);
    m_.payout->Rewarded = true;  // as a long-icon reward leaves it
    PlaySpin(kLose);
    // With the scatter on, a paid spin keeps an empty note even while the flag is set.
    EXPECT_EQ(m_.spin->outCSV[0].freespinText(), scatter ? "" : "Rewarded");
  }
}

TEST_F(SpinTest, StarMachineAwardsFifteen) {
  Config cfg = Night();
  cfg.star = true;
  Load(cfg);
  PlaySpin(kThreeWilds);
  // The same three scatters give 7 on a machine without the star, so the flag alone accounts for
  // the difference.
  EXPECT_EQ(m_.spin->times_FreeSpin, 15);
}

TEST_F(SpinTest, WinClassesAreCounted) {
  Load();
  PlaySpin(kLose);
  EXPECT_EQ(m_.spin->_winCount, (std::array<std::int32_t, 3>{0, 0, 0}));
  PlaySpin(kAllSevens);
  const std::int32_t mp = m_.spin->payout / 250000;
  std::array<std::int32_t, 3> expected{0, 0, 0};
  // The expected slot is worked out from the real payout. Since the multiple must be at least 10,
  // this comes to class 2 and one win in the last slot.
  if (WinClass(m_.spin->payout, 250000) >= 0)
    ++expected[static_cast<std::size_t>(WinClass(m_.spin->payout, 250000))];
  EXPECT_GE(mp, 10);
  EXPECT_EQ(m_.spin->_winCount, expected);
  // CountWin takes the multiple of the stake and not a payout. 3 goes to the first slot, 9 to the
  // second and 2 is below the first class, so together with the win above the counts become 1, 1
  // and 1.
  m_.spin->CountWin(3);
  m_.spin->CountWin(9);
  m_.spin->CountWin(2);
  EXPECT_EQ(m_.spin->_winCount, (std::array<std::int32_t, 3>{1, 1, 1}));
}

TEST_F(SpinTest, RewardCountUpReachesTheStoredBalance) {
  struct Case {
    const char* what;
    float start, reward;
  };
  // At 10,000,000 neighbouring float values are 1 apart. One percent of a reward of 50 is 0.5, and
  // adding that rounds back to the old value, so the count-up needs a way to move on when its step
  // gets lost.
  for (const Case& c : {Case{"large gap", 10000000.0f, 50000.0f},
                        Case{"gap whose 1 % step is lost to float rounding", 10000000.0f, 50.0f}}) {
    SCOPED_TRACE(c.what);
    detail::ResetAccountForTests();
    Config cfg;
    cfg.balance = c.start;
    Load(cfg);
    Game::current().lv.balance += c.reward;
    AdManager::IsRewarded = true;
    Step();
    EXPECT_GT(m_.spin->_totalBalance, c.start);
    int frames = 1;
    while (AdManager::IsRewarded && frames < 500) {
      // On its way up the shown balance may pass the stored one by a single chip at most.
      EXPECT_GE(Stored().balance, m_.spin->_totalBalance - 1.0f);
      Step();
      ++frames;
    }
    EXPECT_FALSE(AdManager::IsRewarded);
    // Steps of one percent need about 100 frames; the small surplus leaves room for the last step
    // that lands on the stored balance.
    EXPECT_LE(frames, 102);
    EXPECT_EQ(m_.spin->_totalBalance, Stored().balance);
    EXPECT_EQ(m_.spin->_delta, 0.0f);
    EXPECT_EQ(m_.balance->text, "Your Chips: " + SpinBtn::CoinShow(m_.spin->_totalBalance));
  }
}

TEST_F(SpinTest, RewardDuringAWinningCycleShowsThePayoutOnce) {
  Load();
  m_.rng->QueueGrid(kAllSevens);
  Click();
  Step();
  // The reward arrives while the cycle runs. The stored balance already holds the payout at this
  // point and the shown one does not, so a count-up over the whole gap followed by the settle
  // would show the payout twice.
  Game::current().lv.balance += 12345.0f;
  AdManager::IsRewarded = true;
  RunUntilIdle();
  // 120 steps are enough for a count-up of about 100 frames, even one that has to wait for the
  // settle.
  Steps(120);
  EXPECT_FALSE(AdManager::IsRewarded);
  // Equal up to the rounding of one float step at this size (8 chips above 67,108,864).
  EXPECT_NEAR(m_.spin->_totalBalance, Stored().balance, 8.0f);
  EXPECT_NEAR(Stored().balance, 10000000.0f - 250000.0f + static_cast<float>(m_.spin->payout) + 12345.0f,
              8.0f);
}

TEST_F(SpinTest, ShownAndStoredAgreeAfterEverySettledSpinWhateverTheInput) {
  // The seed is fixed, so a failing frame number points at the same situation in every run. script
  // decides only the input, the queued grids and the frame times.
  Load();
  // A seeded stream of presses and releases at random frames, with uneven frame times.
  engine::RandomSource script(77);
  const std::array<float, 5> deltas{kDt, 0.031f, 0.009f, 0.022f, 0.05f};
  bool down = false;
  float expectedBalance = Stored().balance;
  float expectedBets = 0;
  float expectedWon = 0;
  int settled = 0;
  for (int frame = 0; frame < 6000; ++frame) {
    if (script.Below(25) == 0) {
      if (down)
        Release();
      else
        Press();
      down = !down;
    }
    if (script.Below(40) == 0) m_.rng->QueueGrid(script.Below(2) ? kAllSevens : kThree19);
    const int spins = m_.sfxSpin->playCount();
    const int before = m_.spin->_betTimes;
    Step(deltas[script.Below(static_cast<std::uint32_t>(deltas.size()))]);
    if (m_.sfxSpin->playCount() != spins) {
      ASSERT_EQ(m_.sfxSpin->playCount(), spins + 1);
      // Stake and payout are booked in the step that starts the spin, so the payout is already
      // known here. The sum is formed in one expression and in the order of play, because floats
      // added in another order can round differently and the comparison is exact.
      expectedBalance = expectedBalance - 250000.0f + static_cast<float>(m_.spin->payout);
      expectedBets += 250000.0f;
      expectedWon += static_cast<float>(m_.spin->payout);
      ASSERT_EQ(Stored().balance, expectedBalance) << "frame " << frame;
      ASSERT_EQ(Stored().betsCount, expectedBets);
    }
    // Only at a settle do the shown figures have to equal the stored ones; between start and
    // settle the payout may be missing from them.
    if (m_.spin->_betTimes != before) {
      ASSERT_EQ(m_.spin->_betTimes, before + 1);
      ++settled;
      ASSERT_EQ(m_.spin->_totalBalance, Stored().balance) << "frame " << frame;
      ASSERT_EQ(m_.spin->_wonToday, Stored().totalWon);
      ASSERT_EQ(m_.spin->_betsCount, Stored().betsCount);
    }
    // Every accepted spin is settled once, at most one cycle behind.
    ASSERT_GE(m_.sfxSpin->playCount(), m_.spin->_betTimes);
    // One spin may be under way and not yet settled. A difference of two would mean that a new
    // spin started over a running one.
    ASSERT_LE(m_.sfxSpin->playCount(), m_.spin->_betTimes + 1);
  }
  // Guards against a script that hardly plays: without enough settled spins the checks in the loop
  // would prove little.
  EXPECT_GT(settled, 5);
  EXPECT_EQ(Stored().totalWon, expectedWon);
}

TEST_F(SpinTest, StopRequestRightAfterTheSettleDoesNotSettleAgain) {
  Load();
  Press();
  while (m_.spin->_betTimes == 0) Step();  // auto-spin, first cycle settled in this step
  // Confirms the situation under test: the first cycle has settled and the auto-spin is still set
  // to go on, so the stop request falls in the gap between two spins.
  ASSERT_TRUE(m_.spin->_autoStart);
  const float balance = m_.spin->_totalBalance;
  Click();  // arrives before the next spin starts
  Step();
  Steps(300);
  EXPECT_EQ(m_.spin->_betTimes, 1);
  EXPECT_EQ(m_.sfxSpin->playCount(), 1);
  // A second settle of the same spin would pay its win again or raise _betTimes, so both have to
  // stay where they were.
  EXPECT_EQ(m_.spin->_totalBalance, balance);
  EXPECT_FALSE(m_.spin->_timerON);
  ExpectShownMatchesStored();
}

TEST_F(SpinTest, TwoClicksInOneFrameFromIdleSpinNothing) {
  Load();
  // The first click asks for a spin and the second takes the request back before a frame has acted
  // on it. Both arrive in the same step, so not even the start sound may play.
  Click();
  Click();
  Steps(300);
  EXPECT_EQ(m_.sfxSpin->playCount(), 0);
  EXPECT_EQ(m_.spin->_betTimes, 0);
  EXPECT_FALSE(m_.spin->_timerON);
  ExpectShownMatchesStored();
}

TEST_F(SpinTest, WinHighlightAfterTheFifthStop) {
  struct Case {
    const char* what;
    Grid grid;
    std::vector<int> lit;
    float c3, c4, c5;
  };
  std::vector<int> all;
  for (int l = 0; l < 25; ++l) all.push_back(l);
  // The last three numbers are the expected values of C3, C4 and C5. Three equal symbols set only
  // the first; five set all three.
  const Case cases[] = {{"three 19s on lines 2 and 21", kThree19, {2, 21}, 1, 0, 0},
                        {"five 7s on every line", kAllSevens, all, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load();
    m_.rng->QueueGrid(c.grid);
    Click();
    while (m_.sfxStop->playCount() < 5) Step();
    // All 25 lines are read, not just the winning ones, so a line left lit from elsewhere would be
    // noticed as well.
    for (int l = 0; l < 25; ++l) {
      const bool lit = std::find(c.lit.begin(), c.lit.end(), l) != c.lit.end();
      EXPECT_EQ(m_.anim->GetFloat("L" + std::to_string(l)), lit ? 1.0f : 0.0f) << "L" << l;
    }
    EXPECT_EQ(m_.anim->GetFloat("C3"), c.c3);
    EXPECT_EQ(m_.anim->GetFloat("C4"), c.c4);
    EXPECT_EQ(m_.anim->GetFloat("C5"), c.c5);
    EXPECT_EQ(m_.anim->GetFloat("Blend"), 0.2f);
    // The line flags are cleared once they have been handed to the animator, so that a win does
    // not light the lines of the next spin.
    for (bool f : m_.payout->_lines25) EXPECT_FALSE(f);
    EXPECT_EQ(m_.wonText->text, SpinBtn::CoinShow(static_cast<float>(m_.spin->payout)));
    EXPECT_EQ(m_.anim->TriggerCount("Stop"), 0);
    Steps(88);  // 1.47 s
    EXPECT_EQ(m_.anim->TriggerCount("Stop"), 0);
    // 88 steps after the fifth stop are 1.47 s and 92 are 1.53 s, so the highlight has to end
    // close to 1.5 s after that stop, exactly once.
    Steps(4);
    EXPECT_EQ(m_.anim->TriggerCount("Stop"), 1);
    EXPECT_EQ(m_.anim->GetFloat("Blend"), 0.0f);
    RunUntilIdle();
    EXPECT_EQ(m_.wonText->text, "");
  }
}

TEST_F(SpinTest, LoadRefreshesTheShownCounters) {
  Load();
  m_.progress->text = "Progress:  4";
  Level& lv = Game::current().lv;
  lv.balance = 5000000.0f;
  lv.totalWon = 3000000.0f;
  lv.betsCount = 6000000.0f;
  // Static, because savedGames keeps its address; the pointer is set back to null at the end so
  // that no other test finds this account.
  static Game loadedCopy;
  loadedCopy.lv.lv_current = 3;
  loadedCopy.lv.exp_percent = 1.7f;
  SaveLoad::savedGames = &loadedCopy;
  // The flag is the signal to the controller. The next step has to act on it and clear it, or the
  // refresh would repeat in later frames.
  SaveLoad::loaded = true;
  Step();
  EXPECT_FALSE(SaveLoad::loaded);
  EXPECT_EQ(m_.balance->text, "Your Chips: 5,000,000");
  EXPECT_EQ(m_.wontoday->text, "Won Total: 3,000,000");
  // The return is won over bet: 3,000,000 / 6,000,000 is 50 %. These figures come from the current
  // account, while the level label shows the 3 of the loaded copy.
  EXPECT_EQ(m_.rtp->text, "RTP:  50.00%");
  EXPECT_EQ(m_.level->text, "3");
  // The ring follows the account's total won (3,000,000 of the 10,000,000 to level 1), not the
  // stored fraction a load leaves as it was.
  EXPECT_FLOAT_EQ(m_.bar->percent, 30.0f);
  EXPECT_EQ(m_.progress->text, "Progress:  4");
  ExpectShownMatchesStored();
  SaveLoad::savedGames = nullptr;
}

// An account that has bet nothing yet (a new player, or one who only watched videos) shows a
// return of 0 in the form a spin leaves, never the text of 0 / 0 or of x / 0.
TEST_F(SpinTest, LoadedAccountWithoutBetsShowsAReturnOfZero) {
  // With bets of 0 the first case would divide 0 by 0 and the second 5,000 by 0; as floats these
  // give not-a-number and infinity, and neither may reach the label.
  for (const float won : {0.0f, 5000.0f}) {
    SCOPED_TRACE(won);
    Load();
    Level& lv = Game::current().lv;
    lv.UpdateFromLoad(0, 0, 2500000.0f, won, 0.0f);
    static Game loadedCopy;
    loadedCopy.lv = lv;
    SaveLoad::savedGames = &loadedCopy;
    SaveLoad::loaded = true;
    Step();
    EXPECT_EQ(m_.rtp->text, "RTP:  0.00%");
    SaveLoad::savedGames = nullptr;
  }
}

// --- the spin log files ---

TEST_F(SpinTest, ExportWritesOneLinePerSpinInEveryCulture) {
  // German and French write decimals with a comma, which would split a number into two columns.
  // The file must therefore have the same form in each culture, while the labels may follow the
  // current one.
  for (const char* culture : {"en_US", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(culture);
    detail::ResetAccountForTests();
    engine::Culture::SetCurrent(culture);
    Load();
    PlaySpin(kLose);
    PlaySpin(kAllTwos);
    PlaySpin(kThree19);
    ASSERT_TRUE(m_.spin->SaveToFile());
    const auto lines = ReadLines(SpinBtn::getPath());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "No,Bet,Payout,RTP(Till now)");
    // The row number starts at 0. This spin lost and had neither a note nor a jackpot, so the two
    // last fields are empty and the line ends in two commas.
    EXPECT_EQ(lines[1], "0,10000,0,0.00%,0.000,,");
    for (std::size_t i = 1; i < 4; ++i) {
      const auto f = Split(lines[i]);
      // Each row has seven fields although the header names four, so a reader has to go by
      // position: the note is field 5 and the jackpot field 6.
      ASSERT_EQ(f.size(), 7u) << lines[i];
      EXPECT_EQ(f[0], std::to_string(i - 1));
      EXPECT_EQ(f[1], "10000");
      EXPECT_EQ(f[2], std::to_string(m_.spin->outCSV[i - 1].payout));
    }
    const SpinBtn::Odds& jack = m_.spin->outCSV[1];
    EXPECT_EQ(Split(lines[2])[6], "Collosal");
    EXPECT_EQ(Split(lines[2])[4], engine::Culture::Invariant().F3(static_cast<double>(jack.mp)));
    EXPECT_EQ(Split(lines[3])[3],
              engine::Culture::Invariant().P2(static_cast<double>(m_.spin->outCSV[2].rtp)));
    EXPECT_EQ(lines[3].back(), ',');
    EXPECT_TRUE(TemporaryFiles().empty());

    ASSERT_TRUE(m_.csv->SaveToFile());
    // CSVHandler writes its own file, and the spins of the controller must not turn up in it; with
    // no rows of its own it holds the header alone.
    EXPECT_EQ(ReadLines(CSVHandler::getPath()), std::vector<std::string>{"No,Bet,Payout,RTP(Till now)"});
  }
}

TEST_F(SpinTest, ExportWithoutSpinsIsTheHeaderAlone) {
  Load();
  ASSERT_TRUE(m_.spin->SaveToFile());
  EXPECT_EQ(ReadLines(SpinBtn::getPath()), std::vector<std::string>{"No,Bet,Payout,RTP(Till now)"});
  EXPECT_EQ(SpinBtn::getPath(), (dir_ / "Saved_CSV.csv").string());
}

// Two games on one data folder exporting at once: neither write fails because of the other.
TEST_F(SpinTest, TwoGamesExportingToOneFolderNeverFailEachOther) {
  Load();
  PlaySpin(kLose);
  pid_t games[2];
  for (auto& game : games) {
    // Each child gets a copy of the loaded scene with its one logged spin, and both export to the
    // same path at the same time, 300 times each.
    game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      int failures = 0;
      for (int i = 0; i < 300; ++i)
        if (!m_.spin->SaveToFile()) ++failures;
      // _exit ends the child without running destructors, so it does not delete the temporary
      // folder that the parent still uses. An exit status keeps only 8 bits, so the count is
      // capped; 256 failures would otherwise read as 0.
      _exit(std::min(failures, 100));
    }
  }
  for (const pid_t game : games) {
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "exports failed";
  }
  // The header and one spin: the file left behind is one complete export and not a mixture of two.
  EXPECT_EQ(ReadLines(SpinBtn::getPath()).size(), 2u);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(SpinTest, ExportToAPathThatCannotBeWrittenReportsIt) {
  Load();
  PlaySpin(kLose);
  // The data folder lies under a plain file, and then the target is a folder.
  std::ofstream(dir_ / "plain") << "x";
  // A folder cannot be created below a plain file, so the write fails before there is any target.
  engine::Application::SetDataDir((dir_ / "plain" / "sub").string());
  engine::Debug::Clear();
  EXPECT_FALSE(m_.spin->SaveToFile());
  EXPECT_FALSE(m_.csv->SaveToFile());
  ASSERT_FALSE(engine::Debug::Lines().empty());
  EXPECT_NE(engine::Debug::Lines().back().find("Spin log not written to"), std::string::npos);

  engine::Application::SetDataDir((dir_ / "other").string());
  // The target name is taken by a folder that is not empty, so a finished file cannot be moved
  // over it. This is the later point of failure, after the data folder itself has proved usable.
  fs::create_directories(dir_ / "other" / "Saved_CSV.csv" / "inside");
  engine::Debug::Clear();
  EXPECT_FALSE(m_.spin->SaveToFile());
  ASSERT_FALSE(engine::Debug::Lines().empty());
  // rfind with position 0 matches only at the start of the line, so the message has to begin with
  // this text and the path; the reason after the colon is left open.
  EXPECT_EQ(engine::Debug::Lines().back().rfind("Spin log not written to " + SpinBtn::getPath() + ": ", 0),
            0u);
  EXPECT_TRUE(fs::is_directory(SpinBtn::getPath()));
  EXPECT_TRUE(TemporaryFiles().empty());

  // Nothing was lost: the rows are written once the folder is usable again.
  engine::Application::SetDataDir(dir_.string());
  // A failed export must leave the rows in memory. The same call now writes the header and the one
  // spin that was played before the failures.
  ASSERT_TRUE(m_.spin->SaveToFile());
  EXPECT_EQ(ReadLines(SpinBtn::getPath()).size(), 2u);
}

TEST_F(SpinTest, FullLogStillSettlesSpinsAndSaysSoOnce) {
  Config cfg;
  // _betTimes is also the index of the next log row. Starting at the last index fills the log with
  // one spin instead of playing thousands.
  cfg.betTimes = static_cast<std::int32_t>(SpinBtn::OddsLog::kRows) - 1;  // the last row is next
  Load(cfg);
  PlaySpin(kAllSevens);
  EXPECT_EQ(m_.spin->outCSV.size(), SpinBtn::OddsLog::kRows);
  EXPECT_EQ(m_.spin->outCSV[SpinBtn::OddsLog::kRows - 1].payout, m_.spin->payout);
  // Two spins beyond the end: one to bring the message and one to show that it is not repeated.
  for (int n = 0; n < 2; ++n) {
    const float before = m_.spin->_totalBalance;
    PlaySpin(kAllSevens);
    // The balance has to move by stake and payout as usual, since a full log may stop only the
    // logging and not the settling.
    EXPECT_EQ(m_.spin->_totalBalance, before - 250000.0f + static_cast<float>(m_.spin->payout));
    ExpectShownMatchesStored();
  }
  // The counter goes on past the log: it started at kRows - 1 and three spins bring it to kRows +
  // 2, while the log stays at kRows rows.
  EXPECT_EQ(m_.spin->_betTimes, static_cast<std::int32_t>(SpinBtn::OddsLog::kRows) + 2);
  EXPECT_EQ(m_.spin->outCSV.size(), SpinBtn::OddsLog::kRows);
  int fullLines = 0;
  for (const auto& l : engine::Debug::Lines()) fullLines += l.rfind("Spin log full", 0) == 0 ? 1 : 0;
  EXPECT_EQ(fullLines, 1);
}

}  // namespace
}  // namespace slots
