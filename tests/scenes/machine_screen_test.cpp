// What the player sees on the real machine scenes, frame by frame: the reel schedule of the
// three machines, the return of a new account, the sound picture, free spins and the big-win
// banner.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "SceneTest.h"
#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "machine/Registry.h"
#include "payout/Payout.h"
#include "presentation/IconSwitch.h"
#include "reels/RandomGenerator.h"
#include "render/Artwork.h"
#include "scenes/Layout.h"
#include "scenes/SceneParts.h"
#include "scenes/Scenes.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots {
namespace {

// Grids (cell 0 unused). Five 7s on every line: a win of far more than ten stakes.
constexpr Grid kAllSevens{0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
// Wilds on reels 2, 3 and 4: three scatters in the Night machine.
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};
// No line pays, no wild.
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};

// What one frame drew: its texts and where.
class Recorder : public engine::IRenderBackend {
 public:
  struct Text {
    std::string text;
    engine::Rect box;
  };
  std::vector<Text> texts;
  void BeginFrame() override { texts.clear(); }
  void DrawSprite(const engine::Sprite&, engine::Rect, float) override {}
  void DrawRect(engine::Rect, engine::Color, float, float) override {}
  void DrawText(std::string_view utf8, engine::Rect box, float, engine::Color, engine::TextAlign,
                bool) override {
    texts.push_back({std::string(utf8), box});
  }
  void DrawLine(engine::Vec2, engine::Vec2, float, engine::Color) override {}
  void DrawArc(engine::Vec2, float, float, float, float, engine::Color) override {}
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return false; }
  [[nodiscard]] const Text* Find(std::string_view text) const {
    for (const auto& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
  // Every text of the frame that holds `part`.
  [[nodiscard]] std::vector<std::string> Matching(std::string_view part) const {
    std::vector<std::string> out;
    for (const auto& t : texts)
      if (t.text.find(part) != std::string::npos) out.push_back(t.text);
    return out;
  }
};

[[nodiscard]] bool Overlap(const engine::Rect& a, const engine::Rect& b) noexcept {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

using MachineScreen = testing::SceneTest;

// Every reel of every machine rolls for at least half a second before it stops, at 60 and at 30
// frames a second, and all five stop in each cycle.
TEST_F(MachineScreen, EveryReelRollsHalfASecondBeforeItStops) {
  for (const auto& m : RegisteredMachines().machines()) {
    for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
      SCOPED_TRACE(m.name + " at " + std::to_string(1.0f / dt) + " fps");
      detail::ResetAccountForTests();
      Load(m.name);
      Steps(60, dt);  // a steady frame rate (the cycle runs on the smoothed frame time)
      GameManager* hub = GameManager::instance;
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
  for (const auto& m : RegisteredMachines().machines()) {
    SCOPED_TRACE(m.name);
    Load(m.name);
    EXPECT_EQ(Label("Balance"), "Your Chips: 2,500,000") << "the saved account was loaded";
    EXPECT_EQ(Label("RTP"), "RTP:  0.00%");
  }
}

// The sound picture of a machine entered while the game is muted shows "off".
TEST_F(MachineScreen, SoundPictureShowsTheMutedStateInANewScene) {
  Load("Evening");
  Tap("Sound");
  ASSERT_EQ(engine::AudioListener::volume(), 0.0f);
  for (const auto& m : RegisteredMachines().machines()) {
    SCOPED_TRACE(m.name);
    Load(m.name);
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

namespace slots {
namespace {

// Three wilds in the Night machine award seven free spins: the screen says so, and counts them
// down while they run; the log keeps its "Free Spin:  N" rows.
TEST_F(MachineScreen, FreeSpinsShowTheirAwardAndHowManyAreLeft) {
  Recorder screen;
  rt_.SetBackend(&screen);
  Load("Night");
  auto* rng = GameManager::instance->RNG;
  rng->QueueGrid(kThreeWilds);
  for (int k = 0; k < 7; ++k) rng->QueueGrid(kLose);
  auto& spin = Comp<SpinBtn>("Spin");

  PlaySpin();
  Steps(1);
  EXPECT_EQ(screen.Matching("FREE SPIN"),
            (std::vector<std::string>{"7 FREE SPINS WON!", "FREE SPINS LEFT: 7"}));
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE("free spin " + std::to_string(k));
    Tap("Spin");
    Steps(30);  // the free spin rolls
    ASSERT_TRUE(spin._timerON);
    const std::string left = k == 7 ? "LAST FREE SPIN" : "FREE SPINS LEFT: " + std::to_string(7 - k);
    std::vector<std::string> counts = screen.Matching("LEFT:");
    for (const auto& t : screen.Matching("LAST FREE SPIN")) counts.push_back(t);
    EXPECT_EQ(counts, std::vector<std::string>{left});
    for (int i = 0; i < 600 && spin._timerON; ++i) Steps(1);
    EXPECT_EQ(spin.outCSV[static_cast<std::size_t>(k)].freespinText(),
              "Free Spin:  " + std::to_string(8 - k));
  }
  Steps(1);
  EXPECT_TRUE(screen.Matching("FREE SPIN").empty()) << "no free spins left";
  EXPECT_EQ(spin._betTimes, 8);
}

// The quest bars move with the rest of the account on screen: while the reels roll they keep
// the counts the last settled spin left, and the spin's collections show once it settles.
TEST_F(MachineScreen, TheQuestBarsShowASpinsCollectionsOnlyWhenItSettles) {
  Load("DayRPG");
  auto& bars = Comp<ui::QuestBars>("Quests");
  auto& spin = Comp<SpinBtn>("Spin");
  auto& payout = Comp<Payout>("Payout");
  const auto before = bars.Captions();
  GameManager::instance->RNG->QueueGrid(kAllSevens);  // five 7s on every line: the middle group
  Tap("Spin");
  ASSERT_TRUE(spin._timerON);
  ASSERT_GT(payout.CollectionSum(1), 0) << "the spin is evaluated as it starts";
  for (int frame = 0; frame < 1200 && spin._timerON; ++frame) {
    ASSERT_EQ(bars.Captions(), before) << "frame " << frame;
    Steps(1);
  }
  ASSERT_FALSE(spin._timerON);
  Steps(1);
  EXPECT_EQ(bars.Captions()[1], "Arms " + std::to_string(payout.CollectionSum(1)) + "/60");
}

// A win of ten stakes or more shows the banner while the winning cells are lit, and the banner
// covers none of them.
TEST_F(MachineScreen, TheBigWinBannerLeavesTheLitCellsInSight) {
  Recorder screen;
  rt_.SetBackend(&screen);
  for (const auto& m : RegisteredMachines().machines()) {
    SCOPED_TRACE(m.name);
    Load(m.name);
    GameManager::instance->RNG->QueueGrid(kAllSevens);
    auto& cells = Comp<ui::WinCells>("IconAnim");
    const engine::Rect banner = Obj("TextAnim").rect;
    Tap("Spin");
    int both = 0;
    for (int frame = 0; frame < 360; ++frame) {
      Steps(1);
      const Recorder::Text* title = screen.Find("BIG WIN");
      const auto lit = cells.Lit();
      if (!title) continue;
      EXPECT_TRUE(Overlap(title->box, banner)) << "the banner is drawn in its rectangle";
      bool any = false;
      for (int i = 0; i < 15; ++i) {
        if (!lit[static_cast<std::size_t>(i)]) continue;
        any = true;
        EXPECT_FALSE(Overlap(banner, layout::CellRect(i))) << "lit cell " << i << " at frame " << frame;
      }
      both += any ? 1 : 0;
    }
    EXPECT_GE(both, 80) << "frames showing the banner and the lit cells together";
  }
}

}  // namespace
}  // namespace slots
