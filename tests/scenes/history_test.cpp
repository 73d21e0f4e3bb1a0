// The History control and panel of the machine scenes: opened and closed like the pay table,
// and drawing the recalled spins newest first, with the winning lines through the small grids.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "machine/Registry.h"
#include "recall/GameRecall.h"
#include "reels/RandomGenerator.h"
#include "scenes/HistoryView.h"
#include "scenes/Keys.h"
#include "scenes/Layout.h"
#include "scenes/Scenes.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

using testing::kFrame;

// Only cells 2, 5 and 8 hold 19: lines 2 and 21 pay three 19s.
constexpr Grid kThree19{0, 17, 19, 13, 11, 19, 23, 13, 19, 17, 23, 7, 11, 7, 13, 23};
// Cells run down each reel in turn from index 1, with index 0 unused, so here each reel shows a
// single symbol and no two reels share one: whatever rows a line takes, it meets 17, 19, 23, 13,
// 11 and cannot win.
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};

// What one frame drew of the panel.
class Recorder : public engine::IRenderBackend {
 public:
  struct Line {
    engine::Vec2 a, b;
    engine::Color c;
  };
  // Both lists keep the order of the draw calls, which the tests rely on to tell rows and line
  // segments apart.
  std::vector<std::string> texts;
  std::vector<Line> lines;
  int sprites = 0;
  void BeginFrame() override {}
  void DrawSprite(const engine::Sprite&, engine::Rect, float) override { ++sprites; }
  void DrawRect(engine::Rect, engine::Color, float, float) override {}
  void DrawText(std::string_view utf8, engine::Rect, float, engine::Color, engine::TextAlign, bool) override {
    // The view is copied into a string, since it need not outlive the call.
    texts.emplace_back(utf8);
  }
  void DrawLine(engine::Vec2 a, engine::Vec2 b, float, engine::Color c) override {
    lines.push_back({a, b, c});
  }
  void DrawArc(engine::Vec2, float, float, float, float, engine::Color) override {}
  void EndFrame() override {}
  bool SavePng(const std::string&) override { return false; }
};

bool Same(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class History : public testing::SceneTest {
 protected:
  // The grid is queued before the tap, so that it is waiting when the spin draws. The 300 frames
  // are 5 s of game time, enough for the spin to settle before the next one is queued.
  void SpinOn(const Grid& g) {
    GameManager::instance->RNG->QueueGrid(g);
    Tap("Spin");
    for (int i = 0; i < 5 * 60; ++i) rt_.Step(kFrame);
  }
  bool Open() { return Obj("HistoryOverlay").activeSelf(); }
};

// Each pass ends with the panel open, so the first check of the next pass also shows that a
// freshly loaded scene starts with it closed.
TEST_F(History, EveryMachineOpensAndClosesItLikeThePayTable) {
  for (const MachineEntry& entry : RegisteredMachines().machines()) {
    const std::string& machine = entry.name;
    SCOPED_TRACE(machine);
    ASSERT_TRUE(rt_.LoadScene(machine));
    rt_.Step(kFrame);
    EXPECT_FALSE(Open());
    Tap("History");
    EXPECT_TRUE(Open());
    Tap("History");
    EXPECT_FALSE(Open()) << "the control toggles the panel";
    Tap("History");
    Tap("HistoryOverlay");
    EXPECT_FALSE(Open()) << "a tap on the panel closes it";
    // One overlay at a time.
    Tap("History");
    Tap("Paytable");
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Obj("PaytableOverlay").activeSelf());
    Tap("History");
    EXPECT_TRUE(Open());
    EXPECT_FALSE(Obj("PaytableOverlay").activeSelf());
    EXPECT_EQ(KeyTarget(machine, "h"), "History");
  }
}

TEST_F(History, PanelShowsTheSpinsNewestFirstWithTheirWinningLines) {
  ASSERT_TRUE(rt_.LoadScene("Evening"));
  rt_.Step(kFrame);
  auto& recall = *Obj("GameRecall").GetComponent<recall::GameRecall>();
  recall.clock = [] { return std::int64_t{1'800'000'000}; };
  SpinOn(kLose);
  SpinOn(kThree19);
  Tap("History");
  Recorder rec;
  // The view is rendered straight into the recorder, without the rest of the scene, so the big
  // reels add nothing to the counts of sprites and lines below.
  Obj("HistoryOverlay").GetComponent<ui::HistoryView>()->Render(rec);

  const auto& records = recall.log().records();
  ASSERT_EQ(records.size(), 2u);
  std::vector<std::string> rows;
  // Of a spin's texts only the one with the bet and result starts this way, which leaves one entry
  // a spin in drawing order.
  for (const auto& t : rec.texts)
    if (t.starts_with("Bet ")) rows.push_back(t);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "Bet 10,000 per line   Won " +
                         engine::Culture::Current().N0(static_cast<double>(records[0].payout)))
      << "the newest spin comes first";
  EXPECT_EQ(rows[1], "Bet 10,000 per line   No win");
  EXPECT_EQ(rec.sprites, 30) << "15 small symbols a spin";

  // Lines 2 and 21 drawn through their five cells, each in its own colour; nothing for the loss.
  ASSERT_EQ(rec.lines.size(), 8u);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(Same(rec.lines[k].c, layout::LineColor(2)));
    EXPECT_TRUE(Same(rec.lines[4 + k].c, layout::LineColor(21)));
    EXPECT_LT(rec.lines[k].a.x, rec.lines[k].b.x) << "reel by reel, left to right";
  }
  // Line 2 keeps to the middle row; line 21 leaves it for reel 4's bottom cell and comes back.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(rec.lines[k].a.y, rec.lines[k].b.y);
  // Entry 5 joins reels 2 and 3, entry 6 reels 3 and 4, entry 7 reels 4 and 5. As y grows
  // downwards, the step to the bottom cell raises y and the step back lowers it.
  EXPECT_EQ(rec.lines[5].a.y, rec.lines[5].b.y);
  EXPECT_LT(rec.lines[6].a.y, rec.lines[6].b.y);
  EXPECT_GT(rec.lines[7].a.y, rec.lines[7].b.y);
}

// No scene is needed, as the row texts are made from the record alone; the culture is set here
// because the fixture's SetUp does not run, and the expected digit grouping depends on it.
TEST(HistoryRow, TextsSayWhenWhatAndHowItEnded) {
  engine::Culture::SetCurrent("en_US");
  recall::SpinRecord r;
  r.playedAt = 0;
  r.bet = 12000;
  r.payout = 0;
  r.balance = 9700000;
  struct Case {
    const char* name;
    std::function<void(recall::SpinRecord&)> change;
    std::string first, second, third;
  };
  const std::vector<Case> cases{
      {"paid, no win", [](recall::SpinRecord&) {}, "Paid spin", "Bet 12,000 per line   No win",
       "Balance after 9,700,000"},
      {"free with a jackpot",
       [](recall::SpinRecord& s) {
         s.freeSpin = 2;
         s.freeSpins = 7;
         s.payout = 1250000;
         s.jackpot = "Mega";
       },
       "Free spin 2 of 7", "Bet 12,000 per line   Won 1,250,000   Mega jackpot", "Balance after 9,700,000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes its own copy, so the free spin and jackpot of one cannot leak into
    // another.
    recall::SpinRecord s = r;
    c.change(s);
    const auto t = ui::HistoryView::RowTexts(s);
    // Only the end is compared: the text opens with the time of play, then three spaces, and the
    // test leaves that time unchecked.
    EXPECT_TRUE(t[0].ends_with("   " + c.first)) << t[0];
    EXPECT_EQ(t[1], c.second);
    EXPECT_EQ(t[2], c.third);
  }
}

}  // namespace
}  // namespace slots
