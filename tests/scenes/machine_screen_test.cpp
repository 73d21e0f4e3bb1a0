// What the player sees on the real machine scenes, frame by frame: the reel schedule of the
// three machines, the return of a new account and the sound picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "presentation/IconSwitch.h"
#include "render/Artwork.h"
#include "scenes/Common.h"
#include "scenes/Scenes.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

class MachineScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("slots-screen-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Application::SetDataDir(dir_.string());
    engine::Culture::SetCurrent("en_US");
    engine::AudioListener::SetVolume(1.0f);
    detail::ResetAccountForTests();
    AdManager::IsRewarded = false;
    engine::Debug::Clear();
    RegisterScenes(rt_, ScenesOptions{SLOTS_MACHINES_DIR});
  }
  void TearDown() override {
    engine::AudioListener::SetVolume(1.0f);
    engine::Application::SetDataDir("");
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  void Load(const std::string& name) {
    ASSERT_TRUE(rt_.LoadScene(name)) << name;
    Steps(1);
  }
  void Steps(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) rt_.Step(dt);
  }
  void Seconds(float s) { Steps(static_cast<int>(s * 60.0f + 0.5f)); }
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
  fs::path dir_;
  engine::Runtime rt_;
};

// Every reel of every machine rolls for at least half a second before it stops, at 60 and at 30
// frames a second, and all five stop in each cycle.
TEST_F(MachineScreen, EveryReelRollsHalfASecondBeforeItStops) {
  for (const auto& m : scenes::kMachines) {
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
      SCOPED_TRACE(std::string(m.scene) + " at " + std::to_string(1.0f / dt) + " fps");
      detail::ResetAccountForTests();
      Load(std::string(m.scene));
      Steps(60, dt);  // a steady frame rate (the cycle runs on the smoothed frame time)
      auto* hub = GameManager::instance;
      ASSERT_NE(hub, nullptr);
      rt_.QueuePointerDown(Obj("Spin"));
      rt_.QueuePointerUp(Obj("Spin"));
      double start = -1;
      std::vector<double> stops;
      for (int frame = 0; frame < 600 && stops.size() < 5; ++frame) {
        const int spins = hub->SFX_Spin->playCount(), reelStops = hub->SFX_ReelStop->playCount();
        rt_.Step(dt);
        if (hub->SFX_Spin->playCount() != spins) start = engine::Time::time();
        for (int k = reelStops; k < hub->SFX_ReelStop->playCount(); ++k)
          stops.push_back(engine::Time::time());
      }
      ASSERT_GE(start, 0.0) << "the spin started";
      ASSERT_EQ(stops.size(), 5u);
      for (std::size_t r = 0; r < 5; ++r) EXPECT_GE(stops[r] - start, 0.5 - 1e-4) << "reel " << r + 1;
    }
  }
}

// A saved account that has bet nothing yet shows its return as a spin would show it.
TEST_F(MachineScreen, AnAccountWithoutBetsShowsAReturnOfZero) {
  Game::current().lv.UpdateFromLoad(0, 0, 2500000.0f, 0.0f, 0.0f);
  ASSERT_TRUE(SaveLoad::Save());
  detail::ResetAccountForTests();
  for (const auto& m : scenes::kMachines) {
    SCOPED_TRACE(std::string(m.scene));
    Load(std::string(m.scene));
    EXPECT_EQ(Label("Balance"), "Your Chips: 2,500,000") << "the saved account was loaded";
    EXPECT_EQ(Label("RTP"), "RTP:  0.00%");
  }
}

// The sound picture of a machine entered while the game is muted shows "off".
TEST_F(MachineScreen, SoundPictureShowsTheMutedStateInANewScene) {
  Load("Evening");
  Tap("Sound");
  ASSERT_EQ(engine::AudioListener::volume(), 0.0f);
  for (const auto& m : scenes::kMachines) {
    SCOPED_TRACE(std::string(m.scene));
    Load(std::string(m.scene));
    auto& image = Comp<engine::Image>("Sound");
    EXPECT_FALSE(Comp<IconSwitch>("Sound").soundOnShown());
    EXPECT_EQ(image.sprite, render::SoundOffSprite());
  }
  Tap("Sound");
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_EQ(Comp<engine::Image>("Sound").sprite, render::SoundOnSprite());
}

}  // namespace
}  // namespace slots
