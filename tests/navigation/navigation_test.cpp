// Scene switching with the save-game reload on arrival, the capture file name, and the menu show.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "navigation/SampleControl.h"
#include "navigation/SceneControl.h"
#include "navigation/ScreenShot.h"
#include "support/TempDir.h"

namespace slots {
namespace {

// Drives scene changes through a Runtime and observes them from three sides: the account balance,
// the debug log and the count of scene-loaded subscribers. Register stores a builder that runs
// when the scene is loaded, and the builder points probe_ and last_ at the new scene's components.
// A balance set to a marker before a load shows afterwards whether the save was reloaded. The
// remaining tests cover the capture file name and path, and the menu trigger on a scene's first
// frame.
constexpr float kNewPlayer = 10'000'000.0f;
constexpr float kMarker = 5.0f;

// Subscribes after the controls built before it: adds 1 to the balance when a scene has loaded
// and records what it saw, so a reload before it and one after it can both be told.
class Probe : public engine::Component {
 public:
  std::vector<float> seen;
  void OnEnable() override {
    token_ = engine::SceneManager::SubscribeSceneLoaded([this](const engine::Scene&, engine::LoadSceneMode) {
      seen.push_back(Game::current().lv.balance);
      // A float holds whole numbers exactly up to 16,777,216, so 10,000,001 stays distinct from
      // the new player's 10,000,000.
      Game::current().lv.balance += 1.0f;
    });
  }
  // The callback captures this, so it must be withdrawn before the component goes away; otherwise
  // the next load would call into a dead object.
  void OnDisable() override { engine::SceneManager::UnsubscribeSceneLoaded(token_); }

 private:
  int token_ = 0;
};

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetDataDir(dir_.string());  // no save file: a load gives a new player's chips
    // The account is shared by the whole process, so a balance left by an earlier test would
    // otherwise leak into this one.
    detail::ResetAccountForTests();
    engine::Debug::Clear();
  }
  // Runs before the members are destroyed, so the application lets go of the folder while dir_
  // still exists.
  void TearDown() override { engine::Application::SetDataDir(""); }
  // A scene with `controls` SceneControls, then a probe, then `more` SceneControls.
  void Register(const std::string& name, int controls, int more = 0) {
    // The counts are captured by value because the builder runs at LoadScene, after Register has
    // returned.
    rt_.RegisterScene(name, [this, controls, more](engine::Scene& s) {
      auto& o = s.CreateObject("Nav");
      for (int i = 0; i < controls; ++i) last_ = &o.AddComponent<SceneControl>();
      probe_ = &o.AddComponent<Probe>();
      for (int i = 0; i < more; ++i) last_ = &o.AddComponent<SceneControl>();
    });
  }
  engine::Runtime rt_;
  slots::testing::TempDir dir_{"nav"};
  // Both pointers are replaced by each load of a registered scene, so read them again after a
  // switch instead of keeping a copy.
  Probe* probe_ = nullptr;
  SceneControl* last_ = nullptr;
};

TEST_F(Navigation, ReloadsTheSavedGameExceptOnStartAndAbout) {
  struct Case {
    const char* scene;
    bool reloads;
  };
  // The exception is case-sensitive: Start and About keep the balance, start and about reload.
  const std::vector<Case> cases{{"GameSelect", true}, {"Evening", true}, {"Night", true},  {"DayRPG", true},
                                {"start", true},      {"Start", false},  {"About", false}, {"about", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Register(c.scene, 1);
    // Set again for each case, since the previous probe has added 1 to the balance.
    Game::current().lv.balance = kMarker;
    engine::Debug::Clear();
    ASSERT_TRUE(rt_.LoadScene(c.scene));
    // Each scene has its own probe, so one entry means one notification, and seen[0] is valid
    // below.
    ASSERT_EQ(probe_->seen.size(), 1u);
    EXPECT_EQ(probe_->seen[0], c.reloads ? kNewPlayer : kMarker);
    std::vector<std::string> want{"OnEnable called", std::string("OnSceneLoaded: ") + c.scene, "Single"};
    // Comparing addresses singles out the first case, where no earlier scene exists to log
    // OnDisable.
    if (&c != &cases[0]) want.insert(want.begin(), "OnDisable");  // the scene left behind
    EXPECT_EQ(engine::Debug::Lines(), want);
    EXPECT_EQ(SceneControl::ReloadsSave(c.scene), c.reloads);
  }
}

TEST_F(Navigation, ReloadsOncePerSceneControl) {
  Register("Evening", 1, 1);  // one control before the probe, one after
  Game::current().lv.balance = kMarker;
  rt_.LoadScene("Evening");
  ASSERT_EQ(probe_->seen.size(), 1u);
  EXPECT_EQ(probe_->seen[0], kNewPlayer);             // the first control reloaded
  // The probe raised 10,000,000 to 10,000,001; only a second reload brings it back.
  EXPECT_EQ(Game::current().lv.balance, kNewPlayer);  // and so did the second, after the probe
  int lines = 0;
  for (const auto& l : engine::Debug::Lines()) lines += l == "OnSceneLoaded: Evening";
  EXPECT_EQ(lines, 2);
}

TEST_F(Navigation, TheLeavingSceneHasWithdrawnBeforeTheArrivingOneIsNotified) {
  Register("Evening", 1);
  Register("Start", 1);
  rt_.LoadScene("Evening");
  // Drops the log of the first load, so the comparison below sees the switch alone.
  engine::Debug::Clear();
  last_->LoadStart();
  rt_.Step(0.25f);
  EXPECT_EQ(rt_.ActiveScene()->name(), "Start");
  EXPECT_EQ(engine::Debug::Lines(),
            (std::vector<std::string>{"OnDisable", "OnEnable called", "OnSceneLoaded: Start", "Single"}));
  EXPECT_EQ(rt_.sceneLoaded.size(), 2u);  // the new control and the new probe, nothing stale
}

TEST_F(Navigation, DisablingWithdrawsAndEnablingSubscribesAgain) {
  Register("Night", 1);
  rt_.LoadScene("Night");
  // Taken as a base, so the test holds whatever else is subscribed; only the control's own entry
  // may come and go.
  const std::size_t live = rt_.sceneLoaded.size();
  last_->SetEnabled(false);
  EXPECT_EQ(rt_.sceneLoaded.size(), live - 1);
  last_->SetEnabled(true);
  EXPECT_EQ(rt_.sceneLoaded.size(), live);
}

TEST_F(Navigation, EachLoadOperationReplacesTheSceneByItsOwn) {
  for (const char* n : {"Start", "GameSelect", "About", "Evening", "Night", "DayRPG"}) Register(n, 1);
  rt_.LoadScene("Start");
  struct Op {
    std::function<void(SceneControl&)> call;
    const char* scene;
  };
  // Start is loaded first and stands last here, so each operation leads to a scene other than the
  // active one.
  const Op ops[] = {{&SceneControl::LoadSelect, "GameSelect"}, {&SceneControl::LoadAbout, "About"},
                    {&SceneControl::LoadEvening, "Evening"},   {&SceneControl::LoadNight, "Night"},
                    {&SceneControl::LoadDayRPG, "DayRPG"},     {&SceneControl::LoadStart, "Start"}};
  for (const Op& op : ops) {
    // last_ is read on each pass because the control of the previous scene went with that scene.
    op.call(*last_);
    rt_.Step(0.25f);  // the load happens between frames, never under the caller
    EXPECT_EQ(rt_.ActiveScene()->name(), op.scene);
  }
}

TEST(ScreenShotName, UsesTheTwentyFourHourClockWithTwoDigitFields) {
  struct Case {
    int y, mo, d, h, mi, s;
    const char* name;
  };
  // The first case shows the padding and the clock: hour 18 stays 18, minute 5 becomes 05 and
  // second 9 becomes 09. Year 999 is padded to 0999.
  for (const Case& c : {Case{2024, 1, 31, 18, 5, 9, "Screenshot_20240131180509.png"},
                        Case{2023, 7, 4, 13, 0, 0, "Screenshot_20230704130000.png"},
                        Case{2025, 12, 1, 0, 0, 0, "Screenshot_20251201000000.png"},
                        Case{999, 2, 28, 23, 59, 59, "Screenshot_09990228235959.png"}}) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so the year 999 is stored as -901 and
    // January as 0.
    t.tm_year = c.y - 1900;
    t.tm_mon = c.mo - 1;
    t.tm_mday = c.d;
    t.tm_hour = c.h;
    t.tm_min = c.mi;
    t.tm_sec = c.s;
    EXPECT_EQ(ScreenShot::FileName(t), c.name);
  }
}

TEST_F(Navigation, ScreenshotAsksForACaptureInTheDataDirectoryNamedByLocalTime) {
  // The clock may pass a second during the call, so times are taken on both sides and a name for
  // any second between them is accepted.
  const std::time_t before = std::time(nullptr);
  const std::string path = ScreenShot::Screenshot();
  const std::time_t after = std::time(nullptr);
  const auto captures = rt_.TakeCaptures();
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0], path);
  const std::filesystem::path p(path);
  EXPECT_EQ(p.parent_path(), dir_.path());
  bool matches = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    matches = matches || p.filename() == ScreenShot::FileName(local);
  }
  EXPECT_TRUE(matches) << path;
}

TEST_F(Navigation, SampleControlShowsTheMenuOnlyWithAController) {
  engine::Animator* menu = nullptr;
  // Captured by reference because menu gets its value only when the scene is built, during
  // LoadScene.
  rt_.RegisterScene("With", [&](engine::Scene& s) {
    menu = &s.CreateObject("Menu").AddComponent<engine::Animator>();
    s.CreateObject("Sample").AddComponent<SampleControl>().gameOverMenuAnimator = menu;
  });
  rt_.RegisterScene("Without",
                    [](engine::Scene& s) { s.CreateObject("Sample").AddComponent<SampleControl>(); });
  rt_.LoadScene("With");
  EXPECT_EQ(menu->TriggerCount("Show"), 0);  // before its first frame
  rt_.Step(0.25f);
  EXPECT_EQ(menu->TriggerCount("Show"), 1);
  EXPECT_EQ(engine::Debug::Lines(), std::vector<std::string>{"Game Over Menu Show"});
  rt_.Step(0.25f);
  // A second frame must not trigger again: the show belongs to the first frame only.
  EXPECT_EQ(menu->TriggerCount("Show"), 1);

  engine::Debug::Clear();
  rt_.LoadScene("Without");
  rt_.Step(0.25f);
  EXPECT_TRUE(engine::Debug::Lines().empty());
}

}  // namespace
}  // namespace slots
