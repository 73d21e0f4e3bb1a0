// A fixture for tests on the real scenes: a scratch data folder, a new player, the default
// settings and session, and frames stepped at a fixed 60 per second.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "a11y/Announcer.h"
#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "scenes/Layout.h"
#include "scenes/Scenes.h"
#include "settings/RealityCheck.h"
#include "settings/Settings.h"
#include "spin/SpinBtn.h"
#include "support/TempDir.h"

namespace slots::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetDataDir(dir_.string());
    engine::Culture::SetCurrent("en_US");
    engine::AudioListener::SetVolume(1.0f);
    engine::Random::InitState(11);
    detail::ResetAccountForTests();
    PlayerSettings::ResetForTests();
    Session::Current().Reset();
    AdManager::IsRewarded = false;
    engine::Debug::Clear();
    a11y::Announcer::Clear();
    layout::SetScreen(layout::Screen{});  // the portrait canvas of 720x1280
    RegisterScenes(rt_, ScenesOptions{SLOTS_MACHINES_DIR});
  }
  void TearDown() override {
    PlayerSettings::ResetForTests();
    Session::Current().Reset();
    engine::AudioListener::SetVolume(1.0f);
    engine::Application::SetDataDir("");
  }

  // Loads a scene and plays no frame of it yet.
  engine::Scene& Enter(const std::string& name) {
    EXPECT_TRUE(rt_.LoadScene(name)) << name;
    return *rt_.ActiveScene();
  }
  // Loads a scene and plays its first frame.
  void Load(const std::string& name) {
    ASSERT_TRUE(rt_.LoadScene(name)) << name;
    Steps(1);
  }
  void Steps(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) rt_.Step(dt);
  }
  void Seconds(double s) { Steps(static_cast<int>(s * 60.0 + 0.5)); }
  engine::GameObject& Obj(const std::string& name) {
    auto* o = rt_.ActiveScene()->Find(name);
    EXPECT_NE(o, nullptr) << name << " in " << rt_.ActiveScene()->name();
    return *o;
  }
  template <class T>
  T& Comp(const std::string& object) {
    auto* c = Obj(object).GetComponent<T>();
    EXPECT_NE(c, nullptr) << object;
    return *c;
  }
  std::string Label(const std::string& object) { return Comp<engine::Text>(object).text; }
  void Tap(const std::string& name) {
    rt_.QueuePointerDown(Obj(name));
    rt_.Step(kFrame);
    rt_.QueuePointerUp(Obj(name));
    rt_.Step(kFrame);
  }
  // Holds Spin for 1.6 s: auto-spin.
  void StartAutoSpin() {
    rt_.QueuePointerDown(Obj("Spin"));
    Seconds(1.6);
    rt_.QueuePointerUp(Obj("Spin"));
    Steps(1);
  }
  // A tap on Spin, then frames until the run has ended.
  void PlaySpin() {
    Tap("Spin");
    auto& spin = Spin();
    for (int i = 0; i < 1200 && spin._timerON; ++i) Steps(1);
    ASSERT_FALSE(spin._timerON);
  }
  SpinBtn& Spin() { return Comp<SpinBtn>("Spin"); }
  void SetBet(const std::string& bet) { Comp<engine::InputField>("Bet").SetText(bet); }
  void Choose(const Settings& s) { ASSERT_TRUE(PlayerSettings::Apply(s)); }

  TempDir dir_{"scene"};  // the data folder; it outlives the runtime, which may still write there
  engine::Runtime rt_;
};

}  // namespace slots::testing
