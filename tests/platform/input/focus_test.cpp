// Keyboard-only play: Tab and Shift+Tab reach every control of every scene in a fixed order,
// Enter and Space use the focused one, the focus ring is drawn, focus moves onto a modal layer
// and back, and the bet field takes digits once focused. Stepped at 60 frames per second.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "account/Game.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "machine/Registry.h"
#include "platform/input/Input.h"
#include "render/Canvas.h"
#include "scenes/Keys.h"
#include "scenes/Scenes.h"
#include "settings/RealityCheck.h"
#include "settings/Settings.h"
#include "spin/SpinBtn.h"
#include "support/TempDir.h"

namespace slots::platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const Names kMachineOrder = {"Back", "Settings", "History", "Paytable", "Sound",
                             "Bet",  "Spin",     "Video",   "Export",   "ClearLog"};
const Names kSettingsOrder = {"SettingsSound", "SettingsMotion", "SettingsReminder", "SettingsDone"};

// The selection: Back, the cards of its first page (three), then the page buttons when the
// machines fill more than one.
Names SelectionOrder() {
  const MachineRegistry machines = MachineRegistry::Read(SLOTS_MACHINES_DIR);
  Names order{"Back"};
  for (std::size_t i = 0; i < machines.machines().size() && i < 3; ++i)
    order.push_back(machines.machines()[i].name);
  if (machines.machines().size() > 3) order.insert(order.end(), {"PrevPage", "NextPage"});
  return order;
}

class KeyboardOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Clear();  // a new player's folder, also for a case that starts over
    engine::Application::SetDataDir(dir_.string());
    engine::Culture::SetCurrent("en_US");
    engine::AudioListener::SetVolume(1.0f);
    engine::Random::InitState(7);
    detail::ResetAccountForTests();
    PlayerSettings::ResetForTests();
    Session::Current().Reset();
    AdManager::IsRewarded = false;
    RegisterScenes(rt_, ScenesOptions{SLOTS_MACHINES_DIR});
  }
  void TearDown() override {
    PlayerSettings::ResetForTests();
    engine::AudioListener::SetVolume(1.0f);
    engine::Application::SetDataDir("");
  }
  void Step() {
    rt_.Step(1.0f / 60.0f);
    input_.AfterFrame();
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) Step();
  }
  void Enter(const std::string& scene) {
    ASSERT_TRUE(rt_.LoadScene(scene));
    Seconds(0.3f);
  }
  // A key pressed and released, a frame each.
  void Key(platform::Key k, bool shift = false) {
    (void)input_.OnKey({k, {shift, false, false}, true, false});
    Step();
    (void)input_.OnKey({k, {shift, false, false}, false, false});
    Step();
  }
  // Where Tab goes from the focus now (or from none) until it comes round again; Shift+Tab the
  // other way.
  Names TabCycle(bool shift = false) {
    Names seen;
    if (!input_.keyboardFocus().empty()) seen.push_back(input_.keyboardFocus());
    for (int i = 0; i < 40; ++i) {
      Key(Key::Tab, shift);
      if (!seen.empty() && input_.keyboardFocus() == seen.front()) break;
      seen.push_back(input_.keyboardFocus());
    }
    return seen;
  }
  void TabTo(const std::string& name) {
    for (int i = 0; i < 40 && input_.keyboardFocus() != name; ++i) Key(Key::Tab);
    ASSERT_EQ(input_.keyboardFocus(), name);
  }
  engine::GameObject* Obj(const std::string& name) const { return rt_.ActiveScene()->Find(name); }
  std::string Scene() const { return rt_.ActiveScene()->name(); }
  const SpinBtn& Spin() const { return *Obj("Spin")->GetComponent<SpinBtn>(); }
  int SpinsCharged() const { return static_cast<int>(Spin()._betsCount / 25); }
  std::string Bet() const { return Obj("Bet")->GetComponent<engine::InputField>()->text(); }

  slots::testing::TempDir dir_{"focus"};
  engine::Runtime rt_;
  InputHooks hooks_ = [] {
    InputHooks h;
    h.sendsText = false;  // as the headless runner: the digit keys type
    h.keyTarget = KeyTarget;
    return h;
  }();
  Input input_{rt_, hooks_};
};

struct OrderCase {
  const char* name;
  const char* scene;
  const char* open;  // a control pressed before tabbing, or ""
  Names order;
};

TEST_F(KeyboardOnly, TabReachesEveryControlOfEverySceneInOrder) {
  const OrderCase kCases[] = {
      {"title", "Start", "", {"Settings", "Play", "About"}},
      {"selection", "GameSelect", "", SelectionOrder()},
      {"about", "About", "", {"Back"}},
      {"Evening", "Evening", "", kMachineOrder},
      {"Night", "Night", "", kMachineOrder},
      {"DayRPG", "DayRPG", "", kMachineOrder},
      {"settings over the title", "Start", "Settings", kSettingsOrder},
      {"settings over a machine", "Night", "Settings", kSettingsOrder},
      // An open overlay hides the controls beneath it: Tab reaches only the overlay, which
      // Enter closes, and nothing unseen is pressed.
      {"the pay table open", "Evening", "Paytable", {"PaytableOverlay"}},
      {"the history open", "DayRPG", "History", {"HistoryOverlay"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Enter(c.scene);
    if (*c.open) {
      ASSERT_TRUE(input_.PressObject(c.open));
      ASSERT_TRUE(input_.ReleaseObject(c.open));
      Step();
    }
    EXPECT_EQ(TabCycle(), c.order);
    Names back = c.order;
    std::reverse(back.begin(), back.end());
    Enter(c.scene);
    if (*c.open) {
      ASSERT_TRUE(input_.PressObject(c.open));
      ASSERT_TRUE(input_.ReleaseObject(c.open));
      Step();
    }
    EXPECT_EQ(TabCycle(true), back) << "Shift+Tab goes the other way";
    for (const auto& name : c.order) {
      const engine::GameObject* o = Obj(name);
      ASSERT_NE(o, nullptr) << name;
      const auto* b = o->GetComponent<engine::Button>();
      const auto* f = o->GetComponent<engine::InputField>();
      EXPECT_FALSE(b ? b->label.empty() : (!f || f->label.empty())) << name << " has no accessible name";
    }
  }
}

TEST_F(KeyboardOnly, TheReminderAndTheVideoTakeTheFocusWhileTheyBlock) {
  Enter("Evening");
  TabTo("Spin");
  Settings s;
  s.reminderMinutes = 15;
  ASSERT_TRUE(PlayerSettings::Apply(s));
  Session::Current().KeepPlaying(engine::Time::time() - 15 * 60);  // the interval has passed
  Step();
  ASSERT_TRUE(Obj("RealityPanel")->activeSelf());
  EXPECT_EQ(input_.keyboardFocus(), "KeepPlaying") << "focus moves onto the reminder";
  EXPECT_EQ(TabCycle(), (Names{"KeepPlaying", "Leave"}));
  TabTo("KeepPlaying");
  Key(Key::Return);
  EXPECT_FALSE(Obj("RealityPanel")->activeSelf());
  EXPECT_EQ(input_.keyboardFocus(), "Spin") << "and back to where it was";

  Seconds(1.5f);  // the demo video has loaded
  TabTo("Video");
  Key(Key::Return);
  ASSERT_TRUE(Obj("CloseVideo")->activeSelf());
  EXPECT_EQ(input_.keyboardFocus(), "CloseVideo");
  EXPECT_EQ(TabCycle(), (Names{"CloseVideo"}));
  Key(Key::Return);
  Step();
  EXPECT_FALSE(Obj("CloseVideo")->activeSelf());
  EXPECT_EQ(input_.keyboardFocus(), "Video");
}

// An overlay opened from the keyboard takes the focus while it is up, whichever way it closes,
// and gives it back to the control that opened it.
TEST_F(KeyboardOnly, AnOverlayOpenedByKeysTakesTheFocusAndGivesItBack) {
  struct Case {
    const char* control;
    const char* overlay;
    platform::Key close;
  };
  for (const Case& c :
       {Case{"Paytable", "PaytableOverlay", Key::Return}, Case{"Paytable", "PaytableOverlay", Key::Escape},
        Case{"History", "HistoryOverlay", Key::Space}, Case{"History", "HistoryOverlay", Key::Escape}}) {
    SCOPED_TRACE(::testing::Message() << c.overlay << " closed by key " << static_cast<int>(c.close));
    Enter("Evening");
    TabTo(c.control);
    Key(Key::Return);
    ASSERT_TRUE(Obj(c.overlay)->activeSelf());
    EXPECT_EQ(input_.keyboardFocus(), c.overlay) << "focus moves onto the overlay";
    EXPECT_EQ(TabCycle(), (Names{c.overlay})) << "and stays there";
    Key(c.close);
    EXPECT_FALSE(Obj(c.overlay)->activeSelf());
    EXPECT_EQ(Scene(), "Evening");
    EXPECT_EQ(input_.keyboardFocus(), c.control) << "and back to where it was";
  }
}

struct UseCase {
  const char* name;
  const char* scene;
  const char* control;  // tabbed to
  std::vector<Key> keys;
  float hold;         // > 0: the last key is held this long instead
  const char* after;  // the scene afterwards
  int spins;          // spins charged in a machine (-1: two or more, auto-spin)
  bool muted;
  const char* bet;  // the bet afterwards ("" when not a machine)
};

TEST_F(KeyboardOnly, EnterAndSpaceUseTheFocusedControl) {
  const UseCase kCases[] = {
      {"enter on play", "Start", "Play", {Key::Return}, 0, "GameSelect", 0, false, ""},
      {"space on about", "Start", "About", {Key::Space}, 0, "About", 0, false, ""},
      {"enter on a machine card", "GameSelect", "Night", {Key::Return}, 0, "Night", 0, false, "10000"},
      {"enter on back in the selection", "GameSelect", "Back", {Key::Return}, 0, "Start", 0, false, ""},
      {"space on spin spins once", "Evening", "Spin", {Key::Space}, 0, "Evening", 1, false, "1"},
      {"enter on spin spins once", "Evening", "Spin", {Key::Return}, 0, "Evening", 1, false, "1"},
      {"space held on spin is auto-spin", "Evening", "Spin", {Key::Space}, 1.6f, "Evening", -1, false, "1"},
      {"enter on sound mutes", "Evening", "Sound", {Key::Return}, 0, "Evening", 0, true, "1"},
      {"enter on back leaves", "Evening", "Back", {Key::Return}, 0, "GameSelect", 0, false, ""},
      {"space on the focused bet is the field's",
       "Evening",
       "Bet",
       {Key::Space},
       0,
       "Evening",
       0,
       false,
       "1"},
      {"digits replace the focused bet",
       "Evening",
       "Bet",
       {Key::Digit4, Key::Digit2},
       0,
       "Evening",
       0,
       false,
       "42"},
      {"backspace clears the focused bet", "Evening", "Bet", {Key::Backspace}, 0, "Evening", 0, false, ""},
      {"escape still goes back", "Evening", "Spin", {Key::Escape}, 0, "GameSelect", 0, false, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Enter(c.scene);
    if (Obj("Bet")) Obj("Bet")->GetComponent<engine::InputField>()->SetText("1");
    TabTo(c.control);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      if (c.hold > 0 && i + 1 == c.keys.size()) {
        (void)input_.OnKey({c.keys[i], {}, true, false});
        Seconds(c.hold);
        (void)input_.OnKey({c.keys[i], {}, false, false});
        Step();
      } else {
        Key(c.keys[i]);
      }
    }
    Seconds(8);
    EXPECT_EQ(Scene(), c.after);
    EXPECT_EQ(engine::AudioListener::volume() == 0.0f, c.muted);
    if (IsMachineScene(Scene()) && Scene() == c.scene) {
      if (c.spins < 0)
        EXPECT_GE(SpinsCharged(), 2);
      else
        EXPECT_EQ(SpinsCharged(), c.spins);
      EXPECT_EQ(Bet(), c.bet);
    }
  }
}

TEST(KeyboardOnlyTyping, ABetFieldEnteredByTabTakesWhatIsTypedInPlaceOfTheOldBet) {
  // A front-end that sends typed text, and one whose own text box reports its whole value.
  for (const bool box : {false, true}) {
    SCOPED_TRACE(box ? "a platform text box" : "typed text");
    const slots::testing::TempDir data("typing");
    engine::Runtime rt;
    engine::Application::SetDataDir(data.string());
    RegisterScenes(rt, ScenesOptions{SLOTS_MACHINES_DIR});
    Input input(rt, InputHooks{});
    ASSERT_TRUE(rt.LoadScene("Evening"));
    rt.Step(1.0f / 60.0f);
    auto& bet = *rt.ActiveScene()->Find("Bet")->GetComponent<engine::InputField>();
    for (int i = 0; i < 6; ++i) (void)input.OnKey({Key::Tab, {}, true, false});
    ASSERT_EQ(input.keyboardFocus(), "Bet");
    ASSERT_EQ(input.focusedField(), "Bet");
    const auto type = [&](const std::string& t) {
      if (box)
        input.OnFieldText(bet.text() + t);
      else
        input.OnText(t);
    };
    type("5");
    EXPECT_EQ(bet.text(), "5");
    type("0");
    EXPECT_EQ(bet.text(), "50") << "then it types on";
    input.OnPointerDown(kMouse, rt.ActiveScene()->Find("Bet")->rect.Center());
    type("7");
    EXPECT_EQ(bet.text(), "7") << "a tap selects the whole bet, as Tab does";
    type("5");
    EXPECT_EQ(bet.text(), "75") << "then it types on";
    engine::Application::SetDataDir("");
  }
}

TEST_F(KeyboardOnly, TheSettingsPanelIsPlayedByKeysAndEscapeClosesIt) {
  Enter("Start");
  TabTo("Settings");
  Key(Key::Return);
  ASSERT_TRUE(Obj("SettingsPanel")->activeSelf());
  EXPECT_EQ(input_.keyboardFocus(), "SettingsSound");
  Key(Key::Space);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  TabTo("SettingsMotion");
  Key(Key::Return);
  EXPECT_TRUE(PlayerSettings::ReducedMotion());
  TabTo("SettingsReminder");
  Key(Key::Return);
  EXPECT_EQ(PlayerSettings::Current().reminderMinutes, 0) << "60 -> off";
  Key(Key::Escape);
  EXPECT_FALSE(Obj("SettingsPanel")->activeSelf());
  EXPECT_EQ(Scene(), "Start");
  EXPECT_EQ(input_.keyboardFocus(), "Settings");
  EXPECT_EQ(PlayerSettings::Current(), (Settings{false, Settings::Motion::Reduced, 0}));
}

TEST_F(KeyboardOnly, TheRingShowsOnlyWhileTheKeyboardHasFocus) {
  render::Canvas canvas;
  rt_.SetBackend(&canvas);
  Enter("GameSelect");
  const engine::Rect back = Obj("Back")->rect;
  // A point on the white ring, left of the control's middle.
  const int x = static_cast<int>(back.x - 7), y = static_cast<int>(back.y + back.h / 2);
  const auto white = [&] { return canvas.Pixel(x, y) == 0xFFFFFFFFu; };
  EXPECT_FALSE(white());
  Key(Key::Tab);
  ASSERT_EQ(input_.keyboardFocus(), "Back");
  EXPECT_TRUE(white());
  input_.OnPointerDown(kMouse, {360, 1270});  // a pointer press anywhere ends keyboard focus
  input_.OnPointerUp(kMouse, {360, 1270});
  Step();
  EXPECT_EQ(input_.keyboardFocus(), "");
  EXPECT_FALSE(white());
  // A full-screen control (the open pay table) has its ring just inside the screen's edge.
  Enter("Evening");
  ASSERT_TRUE(input_.PressObject("Paytable"));
  ASSERT_TRUE(input_.ReleaseObject("Paytable"));
  Step();
  TabTo("PaytableOverlay");
  Step();
  EXPECT_EQ(canvas.Pixel(12, 640), 0xFFFFFFFFu);
  rt_.SetBackend(nullptr);
}

}  // namespace
}  // namespace slots::platform
