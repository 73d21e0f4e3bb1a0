#include "scenes/Scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "SceneTest.h"
#include "a11y/Announcer.h"
#include "account/Game.h"
#include "account/Nrbf.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "ads/DemoRewardedVideo.h"
#include "ads/RewardedVideoService.h"
#include "engine/Animator.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "machine/Machine.h"
#include "machine/Registry.h"
#include "navigation/SceneControl.h"
#include "payout/Payout.h"
#include "presentation/IconPool.h"
#include "presentation/IconSwitch.h"
#include "presentation/RewardLineDraw.h"
#include "reels/RandomGenerator.h"
#include "render/Artwork.h"
#include "render/Canvas.h"
#include "scenes/Keys.h"
#include "scenes/Layout.h"
#include "scenes/SceneParts.h"
#include "spin/GameManager.h"
#include "spin/SpinBtn.h"

namespace slots {
namespace {

namespace fs = std::filesystem;
using testing::kFrame;

class Scenes : public testing::SceneTest {
 protected:
  static int Count(const std::string& line) {
    int n = 0;
    for (const auto& l : engine::Debug::Lines()) n += l == line ? 1 : 0;
    return n;
  }
  template <class T>
  static int CountComponents(const engine::Scene& s) {
    int n = 0;
    for (auto* c : s.AllComponents()) n += dynamic_cast<T*>(c) ? 1 : 0;
    return n;
  }
};

const std::vector<std::string> kMachineObjects{"Spin", "Bet",    "Sound",    "Video",
                                               "Back", "Export", "ClearLog", "Paytable"};

TEST_F(Scenes, EverySceneLoadsWithItsNamedObjectsAndDrawsAPicture) {
  const std::map<std::string, std::vector<std::string>> kObjects{
      {"Start", {"Play", "About"}}, {"GameSelect", {"Evening", "Night", "DayRPG", "Back"}},
      {"About", {"Back"}},          {"Evening", kMachineObjects},
      {"Night", kMachineObjects},   {"DayRPG", kMachineObjects},
  };
  render::Canvas canvas;
  rt_.SetBackend(&canvas);
  for (const auto& [scene, objects] : kObjects) {
    auto& s = Enter(scene);
    EXPECT_EQ(CountComponents<SceneControl>(s), 1) << scene;
    for (const auto& name : objects) {
      auto* o = s.Find(name);
      ASSERT_NE(o, nullptr) << name << " in " << scene;
      if (name != "Bet") {
        EXPECT_NE(o->GetComponent<engine::Button>(), nullptr) << name << " in " << scene;
      }
    }
    Steps(2);
    EXPECT_FALSE(canvas.Blank()) << scene;
  }
  EXPECT_TRUE(IsMachineScene("Night"));
  EXPECT_FALSE(IsMachineScene("GameSelect"));
}

TEST_F(Scenes, ArrivingReloadsTheSaveOncePerSceneControlExceptOnStartAndAbout) {
  Game::current().lv.balance = 4321.0f;
  ASSERT_TRUE(SaveLoad::Save());
  const std::pair<std::string, bool> kCases[] = {{"Start", false},  {"About", false}, {"GameSelect", true},
                                                 {"Evening", true}, {"Night", true},  {"DayRPG", true}};
  for (const auto& [scene, reloads] : kCases) {
    Game::current().lv.balance = 1.0f;
    engine::Debug::Clear();
    Enter(scene);
    EXPECT_EQ(Count("OnSceneLoaded: " + scene), 1) << scene;
    EXPECT_EQ(Game::current().lv.balance, reloads ? 4321.0f : 1.0f) << scene;
    Steps(1);
  }
}

TEST_F(Scenes, AMachineEnteredWithASavedGameShowsItsAccount) {
  const fs::path fixture = fs::path(SLOTS_FIXTURES_DIR) / "save" / "level3.gd";
  ASSERT_TRUE(fs::is_regular_file(fixture)) << "the save fixture " << fixture << " is missing";
  fs::copy_file(fixture, dir_ / "savedGame.gd");
  for (const MachineEntry& entry : RegisteredMachines().machines()) {
    const std::string& machine = entry.name;
    Enter(machine);
    Steps(2);
    EXPECT_EQ(Label("Balance"), "Your Chips: 1,234,567") << machine;
    EXPECT_EQ(Label("WonTotal"), "Won Total: 60,000,000") << machine;
    EXPECT_EQ(Label("RTP"), "RTP:  85.71%") << machine;
    EXPECT_EQ(Label("LevelNumber"), "3") << machine;
  }
  Enter("GameSelect");
  Steps(1);
  EXPECT_EQ(Label("Balance"), "Your Chips: 1,234,567");
  EXPECT_EQ(Label("Level"), "3");
}

// The level rings show how far the account is on its way to the next level in every scene, from
// a save whose stored fraction is stale (a run saved before any win of its own writes 0).
TEST_F(Scenes, TheLevelRingsShowTheAccountsProgressInEveryScene) {
  detail::StoredLevel s = detail::ToStored(Level());
  s.lv_current = 3;
  s.exp_current = 6;
  s.balance = 5000000;
  s.totalWon = 70000000;  // a quarter of the way from 60,000,000 to 100,000,000
  const std::vector<std::uint8_t> bytes = detail::EncodeSave(s);
  std::ofstream(dir_ / "savedGame.gd", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::pair<const char*, const char*> kVisits[] = {
      {"GameSelect", "LevelRing"}, {"Evening", "ProgressBar"}, {"GameSelect", "LevelRing"},
      {"Night", "ProgressBar"},    {"DayRPG", "ProgressBar"},  {"GameSelect", "LevelRing"}};
  for (const auto& [scene, ring] : kVisits) {
    Enter(scene);
    Steps(2);
    EXPECT_FLOAT_EQ(Comp<engine::RadialProgress>(ring).percent, 25.0f) << scene;
    if (IsMachineScene(scene)) Tap("Back");
  }
  EXPECT_EQ(Game::current().lv.exp_percent, 0.0f);  // what the file holds is as the game keeps it
}

// A damaged save and saves that cannot be written are told on screen, once, and play goes on.
TEST_F(Scenes, SaveTroubleIsToldOnScreenOnceAndPlayGoesOn) {
  std::ofstream(dir_ / "savedGame.gd") << "not a saved game";
  Enter("GameSelect");
  Steps(2);
  auto* notices = &Comp<ui::SaveNotices>("SaveNotices");
  EXPECT_EQ(notices->title(), "Your saved game could not be read");
  EXPECT_EQ(notices->detail(), "It was kept aside, and you start again with a new account.");
  Seconds(4.0f);
  Enter("Evening");  // the notice goes on in the next scene for the rest of its time
  Steps(2);
  notices = &Comp<ui::SaveNotices>("SaveNotices");
  EXPECT_EQ(notices->title(), "Your saved game could not be read");
  Seconds(4.5f);
  EXPECT_EQ(notices->title(), "");

  // The data folder becomes one where nothing can be written (its path runs through a file).
  std::ofstream(dir_ / "blocked") << "x";
  engine::Application::SetDataDir((dir_ / "blocked" / "data").string());
  Tap("Back");  // the back button saves
  Steps(1);
  ASSERT_EQ(rt_.ActiveScene()->name(), "GameSelect");
  notices = &Comp<ui::SaveNotices>("SaveNotices");
  EXPECT_EQ(notices->title(), "Your progress could not be saved");
  Seconds(9.0f);
  Enter("Night");
  Steps(2);
  Tap("Spin");
  Seconds(5.0f);
  EXPECT_EQ(Game::current().lv.betsCount, 250000.0f) << "the spin was played";
  Game::current().lv.BalanceUpdate(0, 100);  // a credited payout saves, and fails again
  Tap("Back");
  Steps(2);
  EXPECT_EQ(Comp<ui::SaveNotices>("SaveNotices").title(), "") << "told once";
}

// A spin is under way from the tap until it has settled on screen, and a hold's run of spins
// until a tap has stopped it and its last spin has settled; the menus never have one.
TEST_F(Scenes, SpinUnderWayFromTheTapToTheSettledSpin) {
  struct Case {
    const char* name;
    bool hold;  // auto-spin, stopped by a tap while a spin of it rolls
  };
  for (const Case c : {Case{"a tap", false}, Case{"a hold stopped by a tap", true}}) {
    SCOPED_TRACE(c.name);
    Enter("Start");
    Steps(2);
    EXPECT_FALSE(SpinUnderWay(*rt_.ActiveScene()));
    Enter("Evening");
    Steps(2);
    EXPECT_FALSE(SpinUnderWay(*rt_.ActiveScene()));
    if (c.hold) {
      StartAutoSpin();
      Seconds(0.3f);
      EXPECT_TRUE(SpinUnderWay(*rt_.ActiveScene())) << "auto-spin";
    }
    Tap("Spin");
    Steps(1);
    EXPECT_TRUE(SpinUnderWay(*rt_.ActiveScene())) << "reels rolling";
    Seconds(0.3f);
    EXPECT_TRUE(SpinUnderWay(*rt_.ActiveScene()));
    int frames = 0;
    while (SpinUnderWay(*rt_.ActiveScene()) && frames < 60 * 10) {
      Steps(1);
      ++frames;
    }
    EXPECT_FALSE(SpinUnderWay(*rt_.ActiveScene())) << "settled within 10 s";
    const int settled = Spin()._betTimes;
    if (!c.hold) {
      EXPECT_EQ(settled, 1) << "at rest only once the spin settled";
    }
    Seconds(3.0f);
    EXPECT_EQ(Spin()._betTimes, settled) << "no spin after the rest";
  }
}

// Back while the reels roll: the reels stop at once and the spin settles on screen, it stays
// shown a second, then the scene is left. Back between spins leaves at once.
TEST_F(Scenes, LeavingMidRollShowsTheSpinFirst) {
  Enter("Evening");
  Steps(2);
  Tap("Spin");
  Seconds(0.3f);
  auto* spin = &Comp<SpinBtn>("Spin");
  ASSERT_TRUE(spin->cyclePending());
  Tap("Back");
  Steps(1);
  ASSERT_EQ(rt_.ActiveScene()->name(), "Evening");
  EXPECT_FALSE(spin->cyclePending());
  EXPECT_EQ(spin->_betTimes, 1) << "the spin settled";
  EXPECT_EQ(spin->_totalBalance, Game::current().lv.balance) << "its result is shown";
  Tap("Spin");  // no spin starts while leaving
  Seconds(1.1f);
  EXPECT_EQ(rt_.ActiveScene()->name(), "GameSelect");
  EXPECT_EQ(Game::current().lv.betsCount, 250000.0f) << "one spin was played";

  Enter("Evening");
  Steps(2);
  Tap("Back");
  Steps(1);
  EXPECT_EQ(rt_.ActiveScene()->name(), "GameSelect");
}

TEST_F(Scenes, MachinesAreWiredFromTheirMachineFiles) {
  struct Flags {
    const char* scene;
    bool single, multi, scatter, collection, freeMode;
    std::int32_t scatterIndex;
  };
  const Flags kMachines[] = {{"Evening", false, true, false, false, false, 0},
                             {"Night", true, false, true, false, true, 1},
                             {"DayRPG", false, true, false, true, false, 0}};
  for (const auto& m : kMachines) {
    SCOPED_TRACE(m.scene);
    auto& s = Enter(m.scene);
    Steps(1);
    ASSERT_NE(GameManager::instance, nullptr);
    auto& hub = *GameManager::instance;
    EXPECT_EQ(hub.IsSingleJackpot, m.single);
    EXPECT_EQ(hub.IsMultiJackpot, m.multi);
    EXPECT_EQ(hub.IsScatter, m.scatter);
    EXPECT_EQ(hub.IsCollection, m.collection);
    EXPECT_EQ(hub.IsFreeMode, m.freeMode);
    EXPECT_EQ(hub.ScatterIndex, m.scatterIndex);
    EXPECT_EQ(hub.payout, s.Find("Payout")->GetComponent<Payout>());
    EXPECT_EQ(hub.RNG, s.Find("RandomGenerator")->GetComponent<RandomGenerator>());
    ASSERT_TRUE(hub.IA && hub.TA && hub.csv && hub.SFX_Spin && hub.SFX_ReelStop && hub.SFX_Win && hub.BGM);
    EXPECT_EQ(hub.SFX_Spin->clip, "spin");
    EXPECT_EQ(hub.SFX_ReelStop->clip, "reelstop");
    EXPECT_EQ(hub.SFX_Win->clip, "win");
    EXPECT_EQ(hub.BGM->clip, std::string("bgm_") + m.scene);
    EXPECT_TRUE(hub.BGM->loop);
    EXPECT_EQ(hub.BGM->playCount(), 1);

    ASSERT_NE(IconPool::instance, nullptr);
    const auto& art = render::ArtFor(m.scene);
    EXPECT_EQ(IconPool::instance->Gold,
              std::vector<engine::SpritePtr>(art.symbols.begin(), art.symbols.end()));
    EXPECT_EQ(IconPool::instance->Sound.size(), 2u);

    auto& spin = Comp<SpinBtn>("Spin");
    EXPECT_EQ(spin._spinTime, 4.0f);
    EXPECT_EQ(spin._reelStopInterval, 0.5f);
    std::set<engine::Image*> cells(spin._imgs.begin(), spin._imgs.end());
    EXPECT_EQ(cells.size(), 15u);
    EXPECT_FALSE(cells.count(nullptr));
    for (int i = 0; i < 15; ++i) {
      const auto r = spin._imgs[static_cast<std::size_t>(i)]->gameObject().rect.Center();
      EXPECT_EQ(r.x, layout::CellRect(i).Center().x);
      EXPECT_EQ(r.y, layout::CellRect(i).Center().y);
    }
    ASSERT_TRUE(spin._balance && spin._wontoday && spin.RTP_ && spin._progress && spin._betInfoText &&
                spin._testLevel && spin._btnText && spin._hintText && spin._wonText && spin.ProgressBar);
    auto& bet = Comp<engine::InputField>("Bet");
    EXPECT_EQ(spin._myInput, &bet);
    EXPECT_EQ(bet.contentType, engine::InputField::ContentType::IntegerNumber);
    EXPECT_EQ(bet.text(), "10000");

    auto& lines = Comp<RewardLineDraw>("RewardLine");
    ASSERT_NE(lines.AnimatedLine, nullptr);
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(lines.IconCoord(i).x, layout::CellRect(i).Center().x);
      EXPECT_EQ(lines.IconCoord(i).y, layout::CellRect(i).Center().y);
    }
    EXPECT_NE(Comp<AdManager>("AdManager")._rewardText, nullptr);
  }
}

// A machine file with a value that would break the game is refused as a whole: the scene says
// why, the spin controller keeps its own timing, and a spin still ends.
TEST_F(Scenes, AMachineFileValueOutOfRangeIsRefusedAndSpinsStillEnd) {
  const fs::path machines = dir_ / "machines";
  fs::create_directories(machines);
  std::ofstream(machines / "Evening.toml")
      << "[GameManager]\nIsMultiJackpot = true\n[SpinBtn]\n_spinTime = nan\n";
  RegisterScenes(rt_, ScenesOptions{machines.string()});
  Enter("Evening");
  Steps(2);
  EXPECT_NE(Label("Notice").find(":4: key '_spinTime' in [SpinBtn] must be a time in seconds"),
            std::string::npos)
      << Label("Notice");
  auto& spin = Comp<SpinBtn>("Spin");
  EXPECT_EQ(spin._spinTime, MachineConfig::SpinBtnFields{}._spinTime);
  Tap("Spin");
  Seconds(5);
  EXPECT_FALSE(spin._timerON);
  EXPECT_EQ(spin._betTimes, 1);
}

TEST_F(Scenes, MenuButtonsGoWhereTheySay) {
  const std::tuple<std::string, std::string, std::string> kCases[] = {
      {"Start", "Play", "GameSelect"},      {"Start", "About", "About"},
      {"About", "Back", "Start"},           {"GameSelect", "Back", "Start"},
      {"GameSelect", "Evening", "Evening"}, {"GameSelect", "Night", "Night"},
      {"GameSelect", "DayRPG", "DayRPG"},
  };
  for (const auto& [from, button, to] : kCases) {
    Enter(from);
    Steps(1);
    Tap(button);
    EXPECT_EQ(rt_.ActiveScene()->name(), to) << from << " / " << button;
  }
}

TEST_F(Scenes, MachineControlsDoTheirJobs) {
  Enter("Evening");
  Steps(1);
  auto& spin = Comp<SpinBtn>("Spin");

  // Spin: press and release reach the controller; one click plays one spin.
  rt_.QueuePointerDown(Obj("Spin"));
  Steps(1);
  EXPECT_TRUE(spin._btnTimerON);
  rt_.QueuePointerUp(Obj("Spin"));
  Steps(1);
  EXPECT_TRUE(spin._timerON);
  Seconds(4.5f);
  EXPECT_FALSE(spin._timerON);
  EXPECT_EQ(spin._betTimes, 1);

  // Sound: picture and volume flip together.
  auto& icon = Comp<IconSwitch>("Sound");
  EXPECT_TRUE(icon.soundOnShown());
  Tap("Sound");
  EXPECT_FALSE(icon.soundOnShown());
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  Tap("Sound");
  EXPECT_TRUE(icon.soundOnShown());
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

  // Pay table: the button shows and hides it, a tap on it hides it.
  auto& table = Obj("PaytableOverlay");
  EXPECT_FALSE(table.activeSelf());
  Tap("Paytable");
  EXPECT_TRUE(table.activeSelf());
  Tap("Paytable");
  EXPECT_FALSE(table.activeSelf());
  Tap("Paytable");
  Tap("PaytableOverlay");
  EXPECT_FALSE(table.activeSelf());

  // Export writes the header and the one spin; ClearLog leaves the header alone.
  const fs::path log = SpinBtn::getPath();
  auto lines = [&] {
    std::ifstream in(log);
    int n = 0;
    for (std::string l; std::getline(in, l);) ++n;
    return n;
  };
  Tap("Export");
  EXPECT_EQ(lines(), 2);
  EXPECT_NE(Label("Notice").find("Spin log written"), std::string::npos);
  a11y::Announcer::Clear();
  Tap("ClearLog");
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(Label("Notice"), "Spin log cleared: " + log.string() + " holds the header line only");
  const auto heard = a11y::Announcer::Take();  // what the notice says is heard too
  EXPECT_NE(std::find(heard.begin(), heard.end(), Label("Notice")), heard.end());

  // Back saves the account and goes to the selection.
  fs::remove(SaveLoad::SavePath());
  Tap("Back");
  EXPECT_TRUE(fs::exists(SaveLoad::SavePath()));
  EXPECT_EQ(rt_.ActiveScene()->name(), "GameSelect");
}

TEST_F(Scenes, AWinLightsItsCellsAndDrawsItsLinesUntilTheNextSpin) {
  Enter("Evening");
  Steps(1);
  // Line 0 (top row) holds five 7s; nothing else can win.
  const Grid win{0, 7, 11, 13, 7, 13, 17, 7, 19, 23, 7, 11, 13, 7, 23, 19};
  const Grid lose{0, 2, 11, 13, 3, 13, 17, 5, 19, 23, 7, 11, 13, 7, 23, 19};
  auto* rng = GameManager::instance->RNG;
  rng->QueueGrid(win);
  rng->QueueGrid(lose);
  auto& cells = Comp<ui::WinCells>("IconAnim");
  auto& lines = Comp<RewardLineDraw>("RewardLine");
  Tap("Spin");
  Seconds(2.7f);  // past the fifth stop
  const auto lit = cells.Lit();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(lit[static_cast<std::size_t>(i)], i % 3 == 0) << i;
  ASSERT_EQ(lines.queuedLines().size(), 1u);
  EXPECT_EQ(lines.queuedLines()[0], (std::vector<std::int32_t>{0, 3, 6, 9, 12}));
  Seconds(2.0f);  // the highlight ends, the cycle settles
  for (bool b : cells.Lit()) EXPECT_FALSE(b);
  EXPECT_EQ(lines.queuedLines().size(), 1u);  // the line stays until the next spin
  Tap("Spin");
  Steps(1);
  EXPECT_TRUE(lines.queuedLines().empty());
}

TEST(WinCells, LightsTheFirstCellsOfEachLitLineWhileBlended) {
  struct Case {
    std::map<std::string, float> params;
    std::vector<int> lit;  // reel image indices
  };
  const Case kCases[] = {
      {{{"Blend", 0.2f}, {"L0", 1}, {"C3", 1}, {"C4", 1}}, {0, 3, 6, 9}},
      {{{"Blend", 0.2f}, {"L24", 1}}, {2, 5}},
      {{{"Blend", 0.2f}, {"L1", 1}, {"L3", 1}, {"C3", 1}, {"C4", 1}, {"C5", 1}}, {0, 2, 4, 6, 8, 10, 12, 14}},
      {{{"Blend", 0.0f}, {"L0", 1}, {"C3", 1}}, {}},
      {{{"Blend", 0.2f}}, {}},
  };
  for (const auto& c : kCases) {
    engine::Scene s("test");
    auto& o = s.CreateObject("IconAnim");
    auto& anim = o.AddComponent<engine::Animator>();
    auto& cells = o.AddComponent<ui::WinCells>();
    cells.anim = &anim;
    for (const auto& [k, v] : c.params) anim.SetFloat(k, v);
    std::vector<int> lit;
    const auto got = cells.Lit();
    for (int i = 0; i < 15; ++i)
      if (got[static_cast<std::size_t>(i)]) lit.push_back(i);
    EXPECT_EQ(lit, c.lit);
  }
}

TEST_F(Scenes, ThePayTableShowsEachMachinesTablesJackpotsAndFeatures) {
  struct Case {
    const char* scene;
    std::string firstRow;
    std::vector<std::string> features;  // each must appear in the feature lines
  };
  const Case kCases[] = {
      {"Evening",
       "5x 1,500   4x 500   3x 100",
       {"Collosal jackpot: five on a line add 10 x 1,500", "Mega jackpot: five on a line add 2 x 500"}},
      {"Night",
       "5x 1,000   4x 200   3x 100",
       {"Collosal jackpot: five on a line add 4.875 x 1,000",
        "Free spins: 3 / 4 / 5 wilds anywhere give 7 / 35 / 70"}},
      {"DayRPG", "5x 3,000   4x 600   3x 150", {"Quests: winning lines fill the three symbol groups"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.scene);
    Enter(c.scene);
    Steps(1);
    auto& table = Comp<ui::PaytableView>("PaytableOverlay");
    const auto rows = table.Rows();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], c.firstRow);
    EXPECT_NE(rows[8].find("2x 1"), std::string::npos);
    std::string all;
    for (const auto& f : table.Features()) all += f + "\n";
    for (const auto& f : c.features) EXPECT_NE(all.find(f), std::string::npos) << f << " in\n" << all;
  }
}

TEST_F(Scenes, OnlyTheCollectionMachineShowsItsQuestsAndTheyFollowTheCounters) {
  for (const char* scene : {"Evening", "Night"}) {
    Enter(scene);
    EXPECT_EQ(rt_.ActiveScene()->Find("Quests"), nullptr) << scene;
  }
  Enter("DayRPG");
  Steps(1);
  auto& bars = Comp<ui::QuestBars>("Quests");
  auto& payout = Comp<Payout>("Payout");
  EXPECT_EQ(bars.Captions(), (std::array<std::string, 3>{"Treasure 0/40", "Arms 0/60", "Supplies 0/80"}));
  payout.count3[1] = 3;  // three-cell wins of code 3
  payout.count5[4] = 2;  // five-cell wins of code 11
  payout.count2 = 5;     // two-cell wins of code 23
  payout._countRemain[2] = 7;
  Steps(1);
  EXPECT_EQ(bars.Captions(), (std::array<std::string, 3>{"Treasure 3/40", "Arms 2/60", "Supplies 12/80"}));
  EXPECT_EQ(payout.GetCollection(2), 12);  // the bars show what the award check will count
}

TEST_F(Scenes, TheRewardedVideoCoversTheScreenUntilClosed) {
  Enter("Night");
  Seconds(1.5f);  // the demo video has loaded
  auto& overlay = Comp<ui::VideoOverlay>("VideoOverlay");
  EXPECT_FALSE(overlay.showing());
  EXPECT_FALSE(Obj("CloseVideo").activeSelf());
  Tap("Video");
  Steps(1);
  EXPECT_TRUE(overlay.showing());
  EXPECT_TRUE(Obj("CloseVideo").activeSelf());
  Tap("CloseVideo");
  Steps(1);
  EXPECT_FALSE(overlay.showing());
  EXPECT_FALSE(Obj("CloseVideo").activeSelf());
}

// The video's close control sits on no other control of a machine scene, so a tap meant for
// one (the sound button during a video) never closes the video; full-screen overlays aside.
TEST_F(Scenes, TheVideosCloseControlCoversNoOtherControl) {
  const auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  for (const MachineEntry& entry : RegisteredMachines().machines()) {
    const std::string& machine = entry.name;
    auto& s = Enter(machine);
    const engine::Rect close = Obj("CloseVideo").rect;
    EXPECT_GE(close.x, 0) << machine;
    EXPECT_GE(close.y, 0) << machine;
    EXPECT_LE(close.x + close.w, layout::kCanvasW) << machine;
    EXPECT_LE(close.y + close.h, layout::kCanvasH) << machine;
    for (auto* c : s.AllComponents()) {
      if (!dynamic_cast<engine::Button*>(c) && !dynamic_cast<engine::InputField*>(c)) continue;
      const auto& o = c->gameObject();
      if (o.name() == "CloseVideo") continue;
      if (o.rect.w >= layout::kCanvasW && o.rect.h >= layout::kCanvasH) continue;
      EXPECT_FALSE(overlaps(close, o.rect)) << o.name() << " in " << machine;
    }
  }
}

// A video whose scene is left (a load the game did not get from the player: a script, the
// system) runs on the game's clock: it pays once when it ends, wherever the player is then, and
// is never put over a scene that did not ask for it.
TEST_F(Scenes, AVideoWhoseSceneIsLeftGoesOnUnseenAndPaysOnce) {
  auto demo = std::make_shared<DemoRewardedVideoService>(AdSettings{});
  InstallAds(demo);
  Enter("Evening");
  Seconds(1.5f);
  Tap("Video");
  Seconds(1.0f);
  ASSERT_TRUE(demo->Video().playing);
  const float before = Game::current().lv.balance;

  // Frame by frame: one second on the selection screen, then into another machine.
  Enter("GameSelect");
  const float end = demo->Video().secondsLeft;
  float t = 0;
  int credits = 0;
  float last = before;
  for (int frame = 0; t < end + 1.0f; ++frame, t += kFrame) {
    if (frame == 60) Enter("Night");
    rt_.Step(kFrame);
    const float now = Game::current().lv.balance;
    if (now != last) ++credits;
    last = now;
    if (rt_.ActiveScene()->name() == "Night") {
      ASSERT_FALSE(Comp<ui::VideoOverlay>("VideoOverlay").showing()) << "frame " << frame;
      ASSERT_EQ(rt_.Modal(), nullptr) << "frame " << frame;
    }
    if (t + kFrame < end - 0.05f) {
      ASSERT_EQ(now, before) << "paid early, frame " << frame;
    }
  }
  EXPECT_FALSE(demo->Video().playing);
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(Game::current().lv.balance, before + 50000.0f);
  EXPECT_EQ(Count("HandleRewardBasedVideoRewarded event received for 50000 chips"), 1);
  EXPECT_EQ(Label("RewardText"), "Watch a video for chips") << "Night did not ask for it";

  // Night's own video works as ever.
  Seconds(1.5f);
  Tap("Video");
  Steps(1);
  EXPECT_TRUE(Comp<ui::VideoOverlay>("VideoOverlay").showing());
  InstallAds(nullptr);
}

TEST(Keys, MapToTheControlsOfTheScene) {
  const std::tuple<const char*, const char*, const char*> kCases[] = {
      {"Start", "Return", "Play"},      {"Start", "a", "About"},     {"GameSelect", "2", "Night"},
      {"GameSelect", "escape", "Back"}, {"About", "Escape", "Back"}, {"DayRPG", "Space", "Spin"},
      {"Evening", "p", "Paytable"},     {"Night", "S", "Sound"},     {"Night", "v", "Video"},
      {"Start", "Space", "Play"},       {"Evening", "1", ""},        {"Start", "Escape", ""},
      {"Elsewhere", "Space", ""},       {"GameSelect", "9", ""},     {"GameSelect", "Right", "NextPage"},
  };
  const MachineRegistry machines = MachineRegistry::Read(SLOTS_MACHINES_DIR);
  for (const auto& [scene, key, object] : kCases)
    EXPECT_EQ(KeyTargetIn(scene, key, machines), object) << scene << " " << key;
}

}  // namespace
}  // namespace slots
