// Frames the game wants: every scene, played through its moving moments (a title that slides in,
// spins, a big win with its pulsing light and lines, auto-spin, free spins, a rewarded video and
// its count-up, notices, overlays), never changes its picture in a frame it did not want, so a
// front-end may sleep whenever it wants none; a still scene wants none; and a front-end that
// sleeps for the waits it is told of sees them end on time.
#include <string>

#include "SceneTest.h"
#include "engine/DisplayList.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

using testing::kFrame;
using testing::SceneTest;

// Five 7s on every line: a big win. Wilds on reels 2, 3 and 4: three scatters in Night.
constexpr Grid kAllSevens{0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};

class StillTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    rt_.SetBackend(&calls_);  // what each frame draws is compared with the frame before
  }
  // Frames at a fixed step until the scene wants none (or `limit` seconds have passed); then
  // a few more, which must change nothing.
  void Settle(double limit = 30) {
    for (int i = 0; i < static_cast<int>(limit * 60) && rt_.NextFrameIn() == 0.0; ++i) Steps(1);
    Steps(30);
  }
  engine::DisplayList calls_;
};

TEST_F(StillTest, NoSceneChangesItsPictureInAFrameItDidNotWant) {
  for (const char* scene : {"Start", "GameSelect", "About"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Settle();
    EXPECT_EQ(rt_.NextFrameIn(), engine::kNoFrame) << "a still menu wants no frame";
    if (rt_.ActiveScene()->Find("Settings")) {
      Tap("Settings");
      Settle();
    }
    EXPECT_EQ(rt_.unaskedChanges(), 0);
  }
  for (const char* machine : {"Evening", "Night", "DayRPG"}) {
    SCOPED_TRACE(machine);
    Load(machine);
    SetBet("1");
    Settle();
    EXPECT_GT(rt_.NextFrameIn(), 60.0) << "a machine at rest wants no frame (but the reminder's)";
    GameManager::instance->RNG->QueueGrid(kAllSevens);
    PlaySpin();
    Settle();
    GameManager::instance->RNG->QueueGrid(kThreeWilds);
    PlaySpin();
    Settle();
    StartAutoSpin();
    Seconds(12);
    Tap("Spin");
    Settle();
    Tap("Video");
    Settle();
    Tap("Export");
    Settle();
    Tap("Paytable");
    Settle();
    Tap("PaytableOverlay");
    Tap("History");
    Settle();
    Tap("HistoryOverlay");
    Settle();
    // Still but for the winning lines that take turns, a second each.
    EXPECT_GT(rt_.NextFrameIn(), 0.0);
    EXPECT_EQ(rt_.unaskedChanges(), 0);
  }
}

TEST_F(StillTest, AFrontEndThatSleepsAsToldSeesTheRemindersAndNoticesOnTime) {
  Settings s;
  s.reminderMinutes = 15;
  Choose(s);
  Load("Evening");
  SetBet("1");
  Settle();
  // Sleeping as the runtime asks: a frame whenever it wants one, else one after its wait.
  const auto sleepFor = [this](double seconds) {
    for (double t = 0; t < seconds;) {
      const double next = rt_.NextFrameIn();
      const double dt = next == 0.0 ? kFrame : std::min(next, seconds - t);
      rt_.Step(static_cast<float>(dt));
      t += dt;
    }
  };
  const double start = engine::Time::time();
  long frames = rt_.frameCount();
  sleepFor(14 * 60);
  EXPECT_LT(rt_.frameCount() - frames, 5) << "fourteen still minutes take a frame or two";
  EXPECT_FALSE(Obj("RealityPanel").activeSelf());
  sleepFor(61);
  EXPECT_TRUE(Obj("RealityPanel").activeSelf()) << "the reminder is due 15 minutes in";
  EXPECT_GE(engine::Time::time() - start, 15 * 60.0);
  Tap("KeepPlaying");
  Tap("Export");
  EXPECT_FALSE(Label("Notice").empty());
  frames = rt_.frameCount();
  sleepFor(4);
  EXPECT_TRUE(Label("Notice").empty()) << "the notice went after its seconds";
  EXPECT_LT(rt_.frameCount() - frames, 5);
}

}  // namespace
}  // namespace slots
