// Reduced motion and what does not depend on colour, on the real machine scenes, frame by frame
// at a fixed 60 frames a second: a reduced-motion roll changes its pictures at most three times
// in any second of frames and is dimmed, the win light holds still, default play is unchanged;
// every lit cell carries a badge and every pay line its own dash pattern.
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SceneTest.h"
#include "engine/LineRenderer.h"
#include "machine/Registry.h"
#include "reels/RandomGenerator.h"
#include "scenes/Layout.h"
#include "scenes/ReelMotion.h"
#include "scenes/SceneParts.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

using testing::SceneTest;

// Five 7s on every line: every cell lit.
constexpr Grid kAllSevens{0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};

// What an auto-spin run showed, frame by frame.
struct Frames {
  std::vector<std::array<const engine::Sprite*, 15>> pictures;
  std::vector<std::array<float, 15>> alpha;
  std::vector<std::array<bool, 5>> rolling;
  std::vector<std::int64_t> balance;  // the shown balance after each frame
};

class ReelMotionTest : public SceneTest {
 protected:
  // A new player's auto-spin run from the same seed.
  Frames AutoSpin(const std::string& machine, Settings::Motion motion, double seconds) {
    dir_.Clear();
    Settings s;
    s.motion = motion;
    Choose(s);
    engine::Random::InitState(11);
    detail::ResetAccountForTests();
    Load(machine);
    SetBet("1");
    StartAutoSpin();
    const auto& reels = Comp<ui::ReelMotion>("ReelMotion");
    Frames run;
    for (int f = 0, n = static_cast<int>(seconds * 60); f < n; ++f) {
      Steps(1);
      std::array<const engine::Sprite*, 15> pics{};
      std::array<float, 15> alpha{};
      std::array<bool, 5> rolling{};
      for (std::size_t k = 0; k < 15; ++k) {
        pics[k] = Spin()._imgs[k]->sprite.get();
        alpha[k] = Spin()._imgs[k]->alpha;
      }
      for (int r = 0; r < 5; ++r) rolling[static_cast<std::size_t>(r)] = reels.Rolling(r);
      run.pictures.push_back(pics);
      run.alpha.push_back(alpha);
      run.rolling.push_back(rolling);
      run.balance.push_back(Spin()._totalBalance);
    }
    return run;
  }
  // The most picture changes of one cell within any 60 consecutive frames.
  static int MostChangesInASecond(const Frames& run, std::size_t cell) {
    std::vector<int> changed(run.pictures.size(), 0);
    for (std::size_t f = 1; f < run.pictures.size(); ++f)
      changed[f] = run.pictures[f][cell] != run.pictures[f - 1][cell];
    int most = 0, in = 0;
    for (std::size_t f = 0; f < changed.size(); ++f) {
      in += changed[f];
      if (f >= 60) in -= changed[f - 60];
      most = std::max(most, in);
    }
    return most;
  }
};

TEST_F(ReelMotionTest, AReducedMotionRollChangesItsPicturesAtMostThreeTimesASecond) {
  for (const MachineEntry& entry : RegisteredMachines().machines()) {
    const std::string& machine = entry.name;
    SCOPED_TRACE(machine);
    const Frames run = AutoSpin(machine, Settings::Motion::Reduced, 20);
    int rollingFrames = 0, rollingChanges = 0;
    for (std::size_t k = 0; k < 15; ++k) EXPECT_LE(MostChangesInASecond(run, k), 3) << "cell " << k;
    for (std::size_t f = 1; f < run.pictures.size(); ++f)
      for (std::size_t k = 0; k < 15; ++k) {
        const bool rolling = run.rolling[f][k / 3];
        EXPECT_FLOAT_EQ(run.alpha[f][k], rolling ? 0.5f : 1.0f) << "frame " << f << " cell " << k;
        rollingFrames += rolling;
        rollingChanges += rolling && run.pictures[f][k] != run.pictures[f - 1][k];
      }
    EXPECT_GT(rollingFrames, 600) << "the reels did roll";
    EXPECT_GT(rollingChanges, 30) << "and a rolling reel still visibly rolls";
  }
}

TEST_F(ReelMotionTest, DefaultPlayIsUnchangedAndReducedMotionChangesOnlyThePictures) {
  const Frames full = AutoSpin("Evening", Settings::Motion::Full, 20);
  // Reel 5 rolls two seconds a spin and changes on every one of those frames.
  EXPECT_GT(MostChangesInASecond(full, 14), 50);
  for (const auto& alpha : full.alpha)
    for (const float a : alpha) EXPECT_FLOAT_EQ(a, 1.0f);
  const Frames reduced = AutoSpin("Evening", Settings::Motion::Reduced, 20);
  EXPECT_EQ(reduced.balance, full.balance) << "the same spins, paid the same, at the same frames";
  EXPECT_EQ(reduced.rolling, full.rolling);
  // The system's preference reduces motion too, unless the player chose otherwise.
  PlayerSettings::SetSystemReducedMotion(true);
  EXPECT_LE(MostChangesInASecond(AutoSpin("Evening", Settings::Motion::System, 6), 14), 3);
  EXPECT_GT(MostChangesInASecond(AutoSpin("Evening", Settings::Motion::Full, 6), 14), 50);
}

TEST(WinLight, PulsesUnderThreeTimesASecondAndHoldsStillWithReducedMotion) {
  int peaks = 0;
  std::set<int> reducedValues;
  for (int f = 1; f < 60; ++f) {
    const auto at = [](int frame, bool reduced) { return ui::WinCells::GlowAlpha(frame / 60.0, reduced); };
    if (at(f, false) > at(f - 1, false) && at(f, false) >= at(f + 1, false)) ++peaks;
    reducedValues.insert(at(f, true));
  }
  EXPECT_GE(peaks, 1);
  EXPECT_LE(peaks, 3);
  EXPECT_EQ(reducedValues.size(), 1u);
}

// Counts the badges and the lines one frame drew.
class Marks : public engine::IRenderBackend {
 public:
  int stars = 0;
  void BeginFrame() override { stars = 0; }
  void DrawSprite(const engine::Sprite&, engine::Rect, float) override {}
  void DrawRect(engine::Rect, engine::Color, float, float) override {}
  void DrawText(std::string_view utf8, engine::Rect, float, engine::Color, engine::TextAlign, bool) override {
    stars += utf8 == "\u2605";
  }
  void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
  void DrawArc(engine::Vec2, float, float, float, float, engine::Color) override {}
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return false; }
};

TEST(PayLineDash, EveryPayLineHasAPatternOfItsOwn) {
  std::set<std::vector<float>> patterns;
  for (int i = 0; i < 25; ++i) {
    const auto dash = layout::LineDash(i);
    EXPECT_TRUE(dash.empty() || dash.size() % 2 == 0) << i;
    for (const float x : dash) EXPECT_GT(x, 0.0f) << i;
    patterns.insert(dash);
  }
  EXPECT_EQ(patterns.size(), 25u);
}

TEST_F(ReelMotionTest, EveryLitCellHasABadgeAndEachWinningLineItsDash) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Settings s;
    s.motion = reduced ? Settings::Motion::Reduced : Settings::Motion::Full;
    Choose(s);
    Marks marks;
    rt_.SetBackend(&marks);
    Load("Evening");
    GameManager::instance->RNG->QueueGrid(kAllSevens);
    Tap("Spin");
    const auto& cells = Comp<ui::WinCells>("IconAnim");
    const auto& line = Comp<engine::AnimatedLineRenderer>("RewardLine");
    std::set<std::vector<float>> shown;
    int litFrames = 0;
    for (int f = 0; f < 420; ++f) {
      Steps(1);
      const auto lit = cells.Lit();
      const auto n = std::count(lit.begin(), lit.end(), true);
      EXPECT_EQ(marks.stars, n) << "frame " << f;
      litFrames += n > 0;
      if (!line.points().empty()) shown.insert(line.dash);
    }
    EXPECT_GT(litFrames, 60);
    // All 25 lines won: they take turns, a second each, each with its own pattern.
    EXPECT_GE(shown.size(), 3u);
    for (const auto& d : shown) {
      bool known = false;
      for (int i = 0; i < 25; ++i) known = known || d == layout::LineDash(i);
      EXPECT_TRUE(known);
    }
    rt_.SetBackend(nullptr);
  }
}

}  // namespace
}  // namespace slots
