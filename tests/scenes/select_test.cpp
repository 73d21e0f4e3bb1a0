// A machine added by its file alone: a fourth machine file in the machines folder is a scene of
// its own and a card of the selection, reached by pointer, Tab ring, Enter and its digit, on
// the selection's second page; the title and about screens count and list it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "machine/Registry.h"
#include "platform/input/Input.h"
#include "scenes/Keys.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using platform::Key;

class FourthMachine : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    const fs::path machines = dir_ / "machines";
    fs::create_directories(machines / "examples");
    for (const char* m : {"Evening", "Night", "DayRPG"})
      fs::copy_file(fs::path(SLOTS_MACHINES_DIR) / (std::string(m) + ".toml"),
                    machines / (std::string(m) + ".toml"));
    std::ofstream(machines / "Dusk.toml") << "order = 4\ntheme = \"Evening\"\ntitle = \"DUSK\"\n"
                                             "tagline = \"Late classics - free spins\"\nrtp = 0.95\n"
                                             "[GameManager]\nIsScatter = true\nScatterIndex = 1\n";
    RegisterScenes(rt_, ScenesOptions{machines.string()});
  }
  void Key(Key k) {
    (void)input_.OnKey({k, {}, true, false});
    Steps(1);
    (void)input_.OnKey({k, {}, false, false});
    Steps(2);
    input_.AfterFrame();
  }
  // The Tab ring from the focus now (or from none) round to where it began.
  Names TabRing() {
    Names seen;
    if (!input_.keyboardFocus().empty()) seen.push_back(input_.keyboardFocus());
    for (int i = 0; i < 20; ++i) {
      Key(Key::Tab);
      if (!seen.empty() && input_.keyboardFocus() == seen.front()) break;
      seen.push_back(input_.keyboardFocus());
    }
    return seen;
  }
  bool Shown(const std::string& name) { return Obj(name).activeInHierarchy(); }
  std::string Scene() { return rt_.ActiveScene()->name(); }

  platform::Input input_{rt_, [] {
                           platform::InputHooks h;
                           h.sendsText = false;
                           h.keyTarget = KeyTarget;
                           return h;
                         }()};
};

TEST_F(FourthMachine, IsOnTheSelectionsSecondPage) {
  EXPECT_EQ(RegisteredMachines().machines().size(), 4u);
  Load("GameSelect");
  for (const char* m : {"Evening", "Night", "DayRPG"}) EXPECT_TRUE(Shown(m)) << m;
  EXPECT_FALSE(Shown("Dusk"));
  EXPECT_FALSE(Shown("DuskTitle"));
  EXPECT_EQ(Label("Page"), "1 / 2");
  Tap("NextPage");
  EXPECT_EQ(Label("Page"), "2 / 2");
  EXPECT_TRUE(Shown("Dusk"));
  EXPECT_EQ(Label("DuskTitle"), "DUSK");
  EXPECT_EQ(Label("DuskTagline"), "Late classics - free spins");
  EXPECT_EQ(Obj("Dusk").rect.y, Obj("Evening").rect.y) << "the first place of its page";
  EXPECT_FALSE(Shown("Evening"));
  Tap("NextPage");  // round to the first page
  EXPECT_EQ(Label("Page"), "1 / 2");
  Tap("PrevPage");
  EXPECT_EQ(Label("Page"), "2 / 2");
  Tap("Dusk");
  Steps(2);
  ASSERT_EQ(Scene(), "Dusk");
  EXPECT_EQ(Label("Title"), "DUSK");
  EXPECT_TRUE(GameManager::instance->IsScatter) << "the scene plays its own file";
  EXPECT_TRUE(IsMachineScene("Dusk"));
}

TEST_F(FourthMachine, TheKeyboardReachesItAsItReachesTheOthers) {
  Load("GameSelect");
  EXPECT_EQ(TabRing(), (Names{"Back", "Evening", "Night", "DayRPG", "PrevPage", "NextPage"}));
  Key(Key::Digit4);  // its card is not in sight: a key presses only what a tap could
  EXPECT_EQ(Scene(), "GameSelect");
  Key(Key::Right);
  EXPECT_EQ(Label("Page"), "2 / 2");
  EXPECT_EQ(TabRing(), (Names{"Back", "Dusk", "PrevPage", "NextPage"}));
  Key(Key::Digit1);
  EXPECT_EQ(Scene(), "GameSelect");
  for (int i = 0; i < 8 && input_.keyboardFocus() != "Dusk"; ++i) Key(Key::Tab);
  Key(Key::Return);
  EXPECT_EQ(Scene(), "Dusk");
  Load("GameSelect");
  Key(Key::PageDown);
  Key(Key::Digit4);
  EXPECT_EQ(Scene(), "Dusk");
}

TEST_F(FourthMachine, TheTitleCountsItAndTheAboutScreenListsItsReturn) {
  Load("Start");
  EXPECT_EQ(Label("Subtitle"), "Four machines - 25 lines - big jackpots");
  EXPECT_TRUE(Shown("DuskPreview"));
  EXPECT_LE(Obj("DuskPreview").rect.y + Obj("DuskPreview").rect.h, Obj("Play").rect.y);
  Load("About");
  EXPECT_EQ(Label("DuskRtp"), "DUSK   95.00%");
  EXPECT_LE(Obj("DuskRtp").rect.y + Obj("DuskRtp").rect.h, Obj("RtpPanel").rect.y + Obj("RtpPanel").rect.h);
}

}  // namespace
}  // namespace slots
