// What a screen reader is told on the real scenes, event by event: the scene on arrival, a win, a
// loss, a refused spin and why, a reward credited, free spins, the focused control.
#include <string>
#include <vector>

#include "SceneTest.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

using testing::SceneTest;
using Texts = std::vector<std::string>;

constexpr Grid kAllSevens{0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};

class NarratorTest : public SceneTest {
 protected:
  // Enters a machine and drops what its arrival said.
  Texts Enter(const std::string& scene) {
    Load(scene);
    Steps(2);
    return a11y::Announcer::Take();
  }
  // One clicked spin on the grid, played to its end; what was said meanwhile.
  Texts SpinOn(const Grid& grid) {
    GameManager::instance->RNG->QueueGrid(grid);
    Tap("Spin");
    for (int i = 0; i < 600 && Spin()._timerON; ++i) Steps(1);
    Steps(2);
    return a11y::Announcer::Take();
  }
};

TEST_F(NarratorTest, EachSceneIsSaidOnArrival) {
  const struct {
    const char* scene;
    const char* said;
  } kCases[] = {
      {"Start", "Lucky Slots, title screen"},
      {"GameSelect", "Choose a machine. Your Chips: 10,000,000"},
      {"About", "How to play"},
      {"Evening", "Evening machine. Your Chips: 10,000,000"},
      {"Night", "Night machine. Your Chips: 10,000,000"},
      {"DayRPG", "Day RPG machine. Your Chips: 10,000,000"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Enter(c.scene), Texts{c.said}) << c.scene;
}

TEST_F(NarratorTest, AWinALossARefusalAndARewardAreSaidAsTheyShow) {
  Enter("Evening");
  SetBet("1");
  EXPECT_EQ(SpinOn(kAllSevens), Texts{"won 6,250 on 25 lines. Your Chips: 10,006,225"});
  EXPECT_EQ(SpinOn(kLose), Texts{"no win. Your Chips: 10,006,200"});
  SetBet("85899345");
  EXPECT_EQ(SpinOn(kLose), Texts{"Spin refused: Not enough. Tap below and get free chips!"});
  SetBet("0");  // refused as it is typed: the field keeps the bet it showed
  EXPECT_EQ(a11y::Announcer::Take(), Texts{"Bet must be a whole number from 1 to 85,899,345."});
  EXPECT_EQ(SpinOn(kLose), Texts{"Spin refused: Not enough. Tap below and get free chips!"});
  Seconds(1.5);  // the demo video has loaded
  Tap("Video");
  Seconds(6);
  EXPECT_EQ(a11y::Announcer::Take(), Texts{"Reward credited: 50,000 chips"});
}

TEST_F(NarratorTest, FreeSpinsAreSaidWhenWonAndAsTheyArePlayed) {
  Enter("Night");
  SetBet("1");
  const Texts won = SpinOn(kThreeWilds);
  ASSERT_EQ(won.size(), 2u);
  EXPECT_EQ(won[1].find("free spins won"), won[1].size() - 14) << won[1];
  const Texts next = SpinOn(kLose);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].rfind("free spin 1 of ", 0), 0u) << next[0];
}

TEST_F(NarratorTest, TheFocusedControlIsSaidAndSaidAgainWhenItsNameChanges) {
  Enter("Evening");
  rt_.SetFocusRing("Back");
  Steps(1);
  rt_.SetFocusRing("Bet");
  Steps(1);
  SetBet("25");
  Steps(1);
  rt_.SetFocusRing("Sound");
  Steps(1);
  Tap("Sound");
  Steps(1);
  EXPECT_EQ(a11y::Announcer::Take(),
            (Texts{"Back to the machines", "Bet per line, 10000", "Sound: On", "Sound: Off"}));
}

// A spin that lifts the level says so after its result; spins that do not say nothing of it.
TEST_F(NarratorTest, ALevelReachedIsSaid) {
  Enter("Evening");
  const std::string before = Label("LevelNumber");
  const Texts said = SpinOn(kAllSevens);  // 62,500 x the bet: far past the first thresholds
  const std::string after = Label("LevelNumber");
  ASSERT_GT(std::stoi(after), std::stoi(before));
  ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
  EXPECT_TRUE(said[0].starts_with("won "));
  EXPECT_EQ(said[1], "Level up: level " + after);
  for (const auto& t : SpinOn(kLose)) EXPECT_FALSE(t.starts_with("Level")) << t;
}

// The pay table and the history are text a screen reader moves through while they are open.
TEST_F(NarratorTest, ThePayTableAndTheHistoryAreReadableWhileOpen) {
  Enter("Evening");
  EXPECT_FALSE(a11y::ReadablePanel::Current());
  Tap("Paytable");
  auto panel = a11y::ReadablePanel::Current();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->title, "Pay table");
  ASSERT_GE(panel->lines.size(), 10u);
  EXPECT_EQ(panel->lines[0], "Wild: stands for every symbol");
  EXPECT_TRUE(panel->lines[1].starts_with("Collosal symbol: 5x ")) << panel->lines[1];
  Tap("PaytableOverlay");
  EXPECT_FALSE(a11y::ReadablePanel::Current()) << "closed";

  Tap("History");
  panel = a11y::ReadablePanel::Current();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->lines, Texts{"No spins yet on this machine"});
  Tap("History");
  SpinOn(kLose);
  Tap("History");
  Steps(1);
  panel = a11y::ReadablePanel::Current();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->title, "History");
  ASSERT_EQ(panel->lines.size(), 1u);
  EXPECT_TRUE(panel->lines[0].ends_with("Paid spin. Bet 10,000 per line   No win. Balance after 9,750,000"))
      << "\"" << panel->lines[0] << "\"";
  Load("GameSelect");
  EXPECT_FALSE(a11y::ReadablePanel::Current()) << "leaving the scene closes it";
}

}  // namespace
}  // namespace slots
