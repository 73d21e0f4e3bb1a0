// Leaving a machine with free spins left: Back and Escape ask first, each answer does what it
// says, by touch, by keyboard and for a screen reader; a rolling spin is stopped and counted
// before the question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTest.h"
#include "a11y/Announcer.h"
#include "engine/Runtime.h"
#include "platform/input/Input.h"
#include "reels/Grid.h"
#include "reels/RandomGenerator.h"
#include "scenes/Keys.h"
#include "scenes/LeavePrompt.h"
#include "scenes/Widgets.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots {
namespace {

using platform::Key;
using Names = std::vector<std::string>;

// Wilds on reels 2, 3 and 4: three scatters in the Night machine, seven free spins.
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};

class LeavePromptTest : public testing::SceneTest {
 protected:
  // The Night machine with seven free spins won and none played.
  void WinFreeSpins() {
    Load("Night");
    auto* rng = GameManager::instance->RNG;
    rng->QueueGrid(kThreeWilds);
    for (int k = 0; k < 7; ++k) rng->QueueGrid(kLose);
    PlaySpin();
    Steps(1);
    ASSERT_EQ(Spin().times_FreeSpin, 7);
    (void)a11y::Announcer::Take();
  }
  void Key(Key k) {
    (void)input_.OnKey({k, {}, true, false});
    Steps(1);
    (void)input_.OnKey({k, {}, false, false});
    Steps(2);
    input_.AfterFrame();
  }
  bool Asking() { return Obj("LeavePanel").activeInHierarchy(); }
  std::string Question() { return Comp<ui::LeavePanel>("LeavePanel").question; }
  std::string Scene() { return rt_.ActiveScene()->name(); }
  Names TabRing() {
    Names seen;
    for (int i = 0; i < 10; ++i) {
      Key(Key::Tab);
      if (!seen.empty() && input_.keyboardFocus() == seen.front()) break;
      seen.push_back(input_.keyboardFocus());
    }
    return seen;
  }

  platform::Input input_{rt_, [] {
                           platform::InputHooks h;
                           h.sendsText = false;
                           h.keyTarget = KeyTarget;
                           return h;
                         }()};
};

TEST_F(LeavePromptTest, BackWithFreeSpinsLeftAsksAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    bool byKey;          // Escape asks instead of a tap on Back
    const char* answer;  // "tap Stay", "tap Leave", "Escape", "Tab Leave"
    bool leaves;
  };
  for (const Case c :
       {Case{"tap, stay", false, "tap Stay", false}, Case{"tap, leave", false, "tap Leave", true},
        Case{"key, Escape stays", true, "Escape", false},
        Case{"key, Tab to Leave and Enter", true, "Tab Leave", true}}) {
    SCOPED_TRACE(c.name);
    WinFreeSpins();
    if (c.byKey)
      Key(Key::Escape);
    else
      Tap("Back");
    ASSERT_EQ(Scene(), "Night");
    ASSERT_TRUE(Asking());
    EXPECT_EQ(Question(), "Leave and lose 7 free spins?");
    EXPECT_EQ(a11y::Announcer::Take(), Names{"Leave and lose 7 free spins?"});
    EXPECT_EQ(Comp<ui::ButtonFace>("FreeSpinsStay").caption, "Stay");
    EXPECT_EQ(Comp<ui::ButtonFace>("FreeSpinsLeave").caption, "Leave");
    EXPECT_EQ(Comp<engine::Button>("FreeSpinsStay").label, "Stay");
    EXPECT_EQ(Comp<engine::Button>("FreeSpinsLeave").label, "Leave");
    // Only the panel's answers take the keyboard and the screen reader's list.
    EXPECT_EQ(input_.FocusOrder(), (Names{"FreeSpinsStay", "FreeSpinsLeave"}));
    Tap("Spin");  // covered: no spin starts
    EXPECT_EQ(Spin().times_FreeSpin, 7);
    const std::string answer = c.answer;
    if (answer == "tap Stay") Tap("FreeSpinsStay");
    if (answer == "tap Leave") Tap("FreeSpinsLeave");
    if (answer == "Escape") Key(Key::Escape);
    if (answer == "Tab Leave") {
      for (int i = 0; i < 4 && input_.keyboardFocus() != "FreeSpinsLeave"; ++i) Key(Key::Tab);
      Key(Key::Return);
    }
    Steps(2);
    EXPECT_EQ(Scene(), c.leaves ? "GameSelect" : "Night");
    if (c.leaves) continue;
    EXPECT_FALSE(Asking());
    EXPECT_EQ(Spin().times_FreeSpin, 7) << "staying keeps them";
    PlaySpin();  // and play goes on with the next free spin
    EXPECT_EQ(Spin().times_FreeSpin, 6);
  }
}

TEST_F(LeavePromptTest, TheKeyboardGoesRoundTheAnswersOnly) {
  WinFreeSpins();
  Tap("Back");
  ASSERT_TRUE(Asking());
  EXPECT_EQ(TabRing(), (Names{"FreeSpinsStay", "FreeSpinsLeave"}));
  Key(Key::Escape);
  EXPECT_FALSE(Asking());
  EXPECT_EQ(Scene(), "Night");
}

TEST_F(LeavePromptTest, WithoutFreeSpinsBackLeavesAtOnce) {
  Load("Night");
  PlaySpin();
  Tap("Back");
  Steps(1);
  EXPECT_EQ(Scene(), "GameSelect");
}

// Back while the reels roll stops them and shows the spin for a second; the question counts
// the free spins after it: one fewer after a free spin, seven after the spin that won them.
TEST_F(LeavePromptTest, ARollingSpinStopsAndCountsBeforeTheQuestion) {
  struct Case {
    const char* name;
    bool won;  // free spins were won before: the rolling spin is one of them
    const char* question;
  };
  for (const Case c : {Case{"a free spin rolls", true, "Leave and lose 6 free spins?"},
                       Case{"the winning spin rolls", false, "Leave and lose 7 free spins?"}}) {
    SCOPED_TRACE(c.name);
    if (c.won) {
      WinFreeSpins();
    } else {
      Load("Night");
      auto* rng = GameManager::instance->RNG;
      rng->QueueGrid(kThreeWilds);
    }
    Tap("Spin");
    Seconds(0.5);
    ASSERT_TRUE(Spin().cyclePending());
    Tap("Back");
    EXPECT_FALSE(Spin().cyclePending()) << "the reels stopped at once";
    EXPECT_FALSE(Asking()) << "the spin is shown first";
    Seconds(1.1);
    ASSERT_EQ(Scene(), "Night");
    ASSERT_TRUE(Asking());
    EXPECT_EQ(Question(), c.question);
    Tap("FreeSpinsLeave");
    Steps(2);
    EXPECT_EQ(Scene(), "GameSelect");
  }
}

}  // namespace
}  // namespace slots
