// A machine scene with the writer's thread, as the game runs: the frame never waits on the
// disk, the last reel of a spin stops only once its round is on disk, and a write that fails
// still reaches the player.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SceneTest.h"
#include "scenes/SceneParts.h"
#include "storage/AtomicFile.h"
#include "storage/WriteQueue.h"
#include "support/SlowDisk.h"

namespace slots {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class KeptSpin : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    storage::SetFileOpsForTests(&disk_);
    storage::Writes().Start();
  }
  void TearDown() override {
    disk_.Hold(false);
    EXPECT_TRUE(storage::Writes().Stop(10s));
    storage::SetFileOpsForTests(nullptr);
    SceneTest::TearDown();
  }
  // A frame as the game's host steps it: what the writer finished is told first.
  void Frame() {
    storage::Writes().Deliver();
    rt_.Step(testing::kFrame);
  }
  // Frames until the spin has settled; while its last reel waits for the disk, real time passes
  // between them, as it does between a display's frames (10 s at most).
  void UntilSettled(const std::function<void()>& each = {}) {
    auto& spin = Spin();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (spin.cyclePending() && std::chrono::steady_clock::now() < end) {
      Frame();
      if (each) each();
      if (spin._reelStop[4] && !spin._reelStop[3]) std::this_thread::sleep_for(1ms);
    }
  }
  testing::SlowDisk disk_;
};

TEST_F(KeptSpin, TheLastReelStopsOnlyOnceTheRoundIsOnDisk) {
  Load("Evening");
  ASSERT_TRUE(storage::Writes().Drain(10s));
  disk_.Hold(true);  // the disk is slow: nothing of the spin's commit is synced yet
  const std::vector<std::string> before = disk_.Seen();
  Tap("Spin");
  auto& spin = Spin();
  bool lastStopped = false;
  const auto watch = [&] {
    if (!lastStopped && !spin._reelStop[4]) {
      lastStopped = true;
      disk_.Note("last reel stopped");
    }
  };
  for (int i = 0; i < 8 * 60; ++i) {  // twice a spin's whole cycle
    Frame();
    watch();
  }
  EXPECT_TRUE(spin.cyclePending());
  EXPECT_TRUE(spin._reelStop[4]) << "the last reel rolls on";
  EXPECT_FALSE(spin._reelStop[3]) << "the reels before it stopped on time";
  disk_.Hold(false);
  UntilSettled(watch);
  EXPECT_FALSE(spin.cyclePending());
  std::vector<std::string> seen = disk_.Seen();
  seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(before.size()));
  // The commit in its order, then the stop; the side file marked "shown" after that.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4),
            (std::vector<std::string>{"written recall-Evening.bin", "written savedGame.gd",
                                      "written savedGame.side", "last reel stopped"}));
}

// The save fails on the writer's thread: the player is told on screen as before, the spin still
// stops, and play goes on.
TEST_F(KeptSpin, ASaveThatFailsOffTheFrameIsStillToldToThePlayer) {
  Load("Evening");
  disk_.failing = "savedGame.gd";
  Tap("Spin");
  auto& spin = Spin();
  UntilSettled();
  EXPECT_FALSE(spin.cyclePending());
  Frame();
  EXPECT_EQ(Comp<ui::SaveNotices>("SaveNotices").title(), "Your progress could not be saved");
  EXPECT_FALSE(fs::exists(dir_ / "savedGame.gd")) << "nothing was written in its place";
}

}  // namespace
}  // namespace slots
