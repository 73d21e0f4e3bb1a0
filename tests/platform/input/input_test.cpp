// The input layer on the game's real scenes: raw event sequences, as a front-end delivers them,
// and the game actions they cause, stepped at a fixed 60 frames per second.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "account/Game.h"
#include "account/Nrbf.h"
#include "account/SaveLoad.h"
#include "ads/AdManager.h"
#include "ads/RewardedVideoService.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "scenes/Keys.h"
#include "scenes/SceneParts.h"
#include "scenes/Scenes.h"
#include "spin/SpinBtn.h"
#include "support/TempDir.h"

namespace slots::platform {
namespace {

namespace fs = std::filesystem;
// Sequences are timed in whole frames of this length, so a wait of half a second means 30 steps
// whatever the speed of the machine that runs the test.
constexpr float kFrame = 1.0f / 60.0f;

// One raw event (or a wait) of a sequence. Pointer events aim at the centre of the named
// object's rectangle as the scene lays it out.
struct Op {
  // The kind decides which other field is read: the object for Down, Move and Up, the key for
  // KeyDown and KeyUp, the text for Text and the seconds for Wait. Cancel reads none of them.
  enum Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, Text, Wait } kind;
  std::string object;  // pointer target
  Key key = Key::Unknown;
  std::string text;
  float seconds = 0;
};
// The builders fill the fields by position, so a change to the order of fields in Op has to be
// made in each of them too.
Op Down(std::string object) { return {Op::Down, std::move(object), Key::Unknown, {}, 0}; }
Op Move(std::string object) { return {Op::Move, std::move(object), Key::Unknown, {}, 0}; }
Op Up(std::string object) { return {Op::Up, std::move(object), Key::Unknown, {}, 0}; }
Op Cancel() { return {Op::Cancel, {}, Key::Unknown, {}, 0}; }
// Press and release are separate events, so a sequence can hold a key across a wait, or leave it
// down at the end.
Op Press(Key k) { return {Op::KeyDown, {}, k, {}, 0}; }
Op Release(Key k) { return {Op::KeyUp, {}, k, {}, 0}; }
Op Typed(std::string t) { return {Op::Text, {}, Key::Unknown, std::move(t), 0}; }
Op Wait(float s) { return {Op::Wait, {}, Key::Unknown, {}, s}; }

// Each test gets its own runtime and input layer, and plays its events through Play, which steps
// both. Tests that loop over a table keep the same runtime and input layer for all their cases.
// Fresh resets the account, sound, random seed and folder between cases but does not load a scene,
// so EnterMachine or LoadScene has to follow it.
class InputLayer : public ::testing::Test {
 protected:
  // Scenes are registered once per runtime here, while Fresh may run many times in one test.
  void SetUp() override {
    engine::Application::SetDataDir(dir_.string());
    engine::Culture::SetCurrent("en_US");
    RegisterScenes(rt_, ScenesOptions{SLOTS_MACHINES_DIR});
    Fresh();
  }
  // A new player with sound on, an empty data folder and a fixed seed.
  void Fresh() {
    dir_.Clear();
    engine::AudioListener::SetVolume(1.0f);
    // Seeding for each case, and not once per test, keeps a case's draws from depending on the
    // cases played before it.
    engine::Random::InitState(7);
    detail::ResetAccountForTests();
    AdManager::IsRewarded = false;
    InstallAds(nullptr);  // a new video service: none left playing by the case before
    engine::Debug::Clear();
    // The count starts again so that the expected number in a table row stands for that row alone.
    screenshots_ = 0;
  }
  // The data folder is set through a static call and would otherwise still point at this fixture's
  // temporary folder in later tests.
  void TearDown() override { engine::Application::SetDataDir(""); }

  // The input layer's AfterFrame belongs to every frame and comes after the runtime's step, so
  // tests advance time through here and not through rt_ directly.
  void Step() {
    rt_.Step(kFrame);
    input_.AfterFrame();
  }
  void Seconds(float s) {
    // Adding a half rounds to the nearest frame: 1.6 s gives 96 steps and 1.3 s gives 78. Without
    // it, a product that lands just under a whole number would lose a frame.
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) Step();
  }
  engine::GameObject* Obj(const std::string& name) const {
    // The result is also null while no scene is active. Callers that use it without a check need a
    // scene that holds the object.
    return rt_.ActiveScene() ? rt_.ActiveScene()->Find(name) : nullptr;
  }
  engine::Vec2 At(const std::string& name) const {
    const engine::GameObject* o = Obj(name);
    // A missing object is recorded as a failure but does not stop the test, since a fatal
    // assertion cannot return from a function with a value. The point (-1, -1) stands in for its
    // centre.
    EXPECT_NE(o, nullptr) << name;
    return o ? o->rect.Center() : engine::Vec2{-1, -1};
  }
  // Enters a machine with a bet of 1 per line.
  void EnterMachine(const std::string& scene) {
    // A fatal assertion leaves only this helper. The calling test carries on unless it checks for
    // the failure itself.
    ASSERT_TRUE(rt_.LoadScene(scene));
    Seconds(0.5f);
    // The bet is set on the field directly, so the sequence under test starts with no typing and
    // no focus left over from the setup. Without this the field would hold the scene's own bet,
    // 10000.
    Obj("Bet")->GetComponent<engine::InputField>()->SetText("1");
  }
  // Each event is one frame apart, as separate platform events would be.
  void Play(const std::vector<Op>& ops) {
    for (const Op& op : ops) {
      switch (op.kind) {
        case Op::Down:
          // The position is looked up when the event is played, in the scene active at that
          // moment. All pointer events share one pointer id, so a sequence describes a single
          // pointer going down, moving and coming up.
          input_.OnPointerDown(kMouse, At(op.object));
          break;
        case Op::Move:
          input_.OnPointerMove(kMouse, At(op.object));
          break;
        case Op::Up:
          input_.OnPointerUp(kMouse, At(op.object));
          break;
        case Op::Cancel:
          input_.OnPointerCancel(kMouse);
          break;
        case Op::KeyDown:
          (void)input_.OnKey({op.key, {}, true, false});
          break;
        case Op::KeyUp:
          (void)input_.OnKey({op.key, {}, false, false});
          break;
        case Op::Text:
          input_.OnText(op.text);
          break;
        case Op::Wait:
          Seconds(op.seconds);
          // The wait has already stepped its own frames, so the step after the switch is skipped.
          // Wait(0.5f) is 30 frames and not 31.
          continue;
      }
      Step();
    }
  }
  std::string Scene() const { return rt_.ActiveScene() ? rt_.ActiveScene()->name() : ""; }
  SpinBtn* Spin() const {
    engine::GameObject* o = Obj("Spin");
    // Null when the scene has no "Spin" object, as in the menus. Callers that read the
    // controller's fields must be in a machine.
    return o ? o->GetComponent<SpinBtn>() : nullptr;
  }
  // Spins charged at a bet of 1 per line (25 a spin), from the controller's total bet.
  int SpinsCharged() const {
    const SpinBtn* s = Spin();
    // The total is counted in units of 25, so it equals the number of spins only at a bet of 1.
    // One spin at 3 per line adds 75 and counts as 3. The -1 here means there is no controller,
    // unlike the -1 in a MachineCase, which asks for two or more.
    return s ? static_cast<int>(s->_betsCount / 25) : -1;
  }
  std::string BetText() const {
    engine::GameObject* o = Obj("Bet");
    // Empty when there is no "Bet" object, which is what the rows that end in "GameSelect" expect.
    return o ? o->GetComponent<engine::InputField>()->text() : "";
  }
  [[nodiscard]] static bool Muted() { return engine::AudioListener::volume() == 0.0f; }

  slots::testing::TempDir dir_{"input"};
  engine::Runtime rt_;
  int screenshots_ = 0;
  // It is built from rt_, so rt_ must stay declared above it. The screenshot hook takes no picture
  // and only counts the requests.
  Input input_{rt_, InputHooks{[this] { ++screenshots_; }, {}, {}, true, KeyTarget}};
};

// This checks the helper the other cases count with: without a controller on "Spin", SpinsCharged
// gives -1 and their spin checks would fail with a less clear message.
TEST_F(InputLayer, SpinControllerFindsItsObject) {
  EnterMachine("Evening");
  ASSERT_NE(Spin(), nullptr) << "the machine scene's spin controller sits on \"Spin\"";
  EXPECT_EQ(SpinsCharged(), 0);
}

struct MachineCase {
  const char* name;
  std::vector<Op> ops;
  const char* scene;  // scene after the sequence
  int spins;          // spins charged (-1: at least two, auto-spin)
  const char* bet;    // the bet field's text, "" when the scene has none
  bool muted;
  int screenshots;
};

// Holds are placed on both sides of the 1.5 s that starts auto-spin: 1.6 s is 96 frames, past the
// limit of 90, while 1.3 s is 78 frames and still a tap. The long waits after a release give a
// spin that should not happen time to show up in the count.
TEST_F(InputLayer, RawEventSequencesInAMachineGiveTheirGameActions) {
  // The bet rows differ by whether the field is being edited. Without editing, digit keys append:
  // "1" becomes "12", two backspaces empty it, and 7 and 5 give "75". A tap selects the whole bet,
  // so the first text typed replaces it: "2", "e", ".", "5" leaves "25". While editing, characters
  // come from Typed events, so Press(Key::Digit9) after Typed("3") adds nothing and the bet stays
  // "3".
  const MachineCase kCases[] = {
      {"space tap spins once",
       {Press(Key::Space), Release(Key::Space), Wait(8)},
       "Evening",
       1,
       "1",
       false,
       0},
      {"space held 1.6 s is auto-spin",
       {Press(Key::Space), Wait(1.6f), Release(Key::Space), Wait(10)},
       "Evening",
       -1,
       "1",
       false,
       0},
      {"space held 1.3 s is still a tap",
       {Press(Key::Space), Wait(1.3f), Release(Key::Space), Wait(8)},
       "Evening",
       1,
       "1",
       false,
       0},
      {"click on spin spins once", {Down("Spin"), Up("Spin"), Wait(8)}, "Evening", 1, "1", false, 0},
      {"pointer held on spin is auto-spin",
       {Down("Spin"), Wait(1.6f), Up("Spin"), Wait(10)},
       "Evening",
       -1,
       "1",
       false,
       0},
      {"a press on spin released over back acts nowhere",
       {Down("Spin"), Move("Back"), Up("Back"), Wait(8)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"a press that slides off spin and back acts nowhere",
       {Down("Spin"), Move("Back"), Move("Spin"), Up("Spin"), Wait(8)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"a move within spin keeps the press",
       {Down("Spin"), Move("Spin"), Up("Spin"), Wait(8)},
       "Evening",
       1,
       "1",
       false,
       0},
      {"a press the platform cancels acts nowhere",
       {Down("Spin"), Cancel(), Wait(8)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"a press on back that slides off stays in the machine",
       {Down("Back"), Move("Spin"), Up("Spin"), Wait(1)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"a hold that leaves spin before 1.5 s starts nothing",
       {Down("Spin"), Wait(1.2f), Move("Back"), Wait(1), Up("Back"), Wait(8)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"a hold cancelled before 1.5 s starts nothing",
       {Down("Spin"), Wait(1.2f), Cancel(), Wait(8)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"a hold that leaves spin after auto-spin began keeps it",
       {Down("Spin"), Wait(1.6f), Move("Back"), Up("Back"), Wait(10)},
       "Evening",
       -1,
       "1",
       false,
       0},
      {"space, m and letters while the bet is edited are the field's",
       {Down("Bet"), Up("Bet"), Typed("42"), Press(Key::Space), Release(Key::Space), Press(Key::M),
        Release(Key::M), Press(Key::Q), Wait(8)},
       "Evening",
       0,
       "42",
       false,
       0},
      {"escape ends the editing and puts the bet back",
       {Down("Bet"), Up("Bet"), Typed("42"), Press(Key::Escape), Release(Key::Escape), Wait(1)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"escape after the editing ended goes back",
       {Down("Bet"), Up("Bet"), Typed("42"), Press(Key::Return), Press(Key::Escape), Release(Key::Escape),
        Wait(0.2f)},
       "GameSelect",
       0,
       "",
       false,
       0},
      {"enter keeps what was typed and space spins again",
       {Down("Bet"), Up("Bet"), Typed("\xEF\xBC\x93"), Press(Key::Return), Press(Key::Space),
        Release(Key::Space), Wait(8)},
       "Evening",
       3,
       "3",
       false,
       0},
      {"a letter typed into the bet is refused and the bet stays",
       {Down("Bet"), Up("Bet"), Typed("2"), Typed("e"), Typed("."), Typed("5"), Press(Key::Return)},
       "Evening",
       0,
       "25",
       false,
       0},
      {"digits and backspace edit the bet",
       {Press(Key::Digit2), Release(Key::Digit2), Press(Key::Backspace), Press(Key::Backspace),
        Press(Key::Digit7), Press(Key::Digit5)},
       "Evening",
       0,
       "75",
       false,
       0},
      {"a tap on the bet field selects it: what is typed replaces the bet, a letter is refused",
       {Down("Bet"), Up("Bet"), Typed("3"), Press(Key::Digit9), Typed("x"), Press(Key::Return)},
       "Evening",
       0,
       "3",
       false,
       0},
      {"escape goes back",
       {Press(Key::Escape), Release(Key::Escape), Wait(0.2f)},
       "GameSelect",
       0,
       "",
       false,
       0},
      {"a click on back goes back", {Down("Back"), Up("Back"), Wait(0.2f)}, "GameSelect", 0, "", false, 0},
      {"m mutes", {Press(Key::M), Release(Key::M)}, "Evening", 0, "1", true, 0},
      {"m twice unmutes",
       {Press(Key::M), Release(Key::M), Press(Key::M), Release(Key::M)},
       "Evening",
       0,
       "1",
       false,
       0},
      {"f12 takes a screenshot", {Press(Key::F12), Release(Key::F12)}, "Evening", 0, "1", false, 1},
      {"an unbound key does nothing", {Press(Key::Q), Release(Key::Q), Wait(1)}, "Evening", 0, "1", false, 0},
  };
  for (const MachineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The reset comes before the scene is loaded, so the machine starts with the new account and
    // seed.
    Fresh();
    EnterMachine("Evening");
    Play(c.ops);
    EXPECT_EQ(Scene(), c.scene);
    // Rows that end in the selection skip the spin count, because that scene has no controller and
    // the helper would return -1.
    if (std::string(c.scene) == "Evening") {
      // Auto-spin rows ask only for two or more spins, which a single tap cannot produce, so they
      // do not depend on how many fit into the wait.
      if (c.spins < 0)
        EXPECT_GE(SpinsCharged(), 2);
      else
        EXPECT_EQ(SpinsCharged(), c.spins);
    }
    EXPECT_EQ(BetText(), c.bet);
    EXPECT_EQ(Muted(), c.muted);
    EXPECT_EQ(screenshots_, c.screenshots);
  }
}

// Escape (the phone's back) closes an open overlay first, as a tap on it would; the next one
// leaves the machine.
TEST_F(InputLayer, EscapeClosesAnOpenOverlayBeforeLeavingTheMachine) {
  const std::pair<Key, const char*> kOverlays[] = {{Key::P, "PaytableOverlay"}, {Key::H, "HistoryOverlay"}};
  for (const auto& [key, overlay] : kOverlays) {
    SCOPED_TRACE(overlay);
    Fresh();
    EnterMachine("Evening");
    Play({Press(key), Release(key)});
    // Fatal, because with no overlay open the next escape would leave the machine and the rest
    // would test something else.
    ASSERT_TRUE(Obj(overlay)->activeSelf());
    // The 12 frames after the release give a scene change time to happen, so the check below would
    // notice if the first escape had also left the machine.
    Play({Press(Key::Escape), Release(Key::Escape), Wait(0.2f)});
    ASSERT_EQ(Scene(), "Evening");
    EXPECT_FALSE(Obj(overlay)->activeSelf());
    Play({Press(Key::Escape), Release(Key::Escape), Wait(0.2f)});
    EXPECT_EQ(Scene(), "GameSelect");
  }
}

// A key reaches what a tap on its control would: under an open pay table or history nothing is
// pressed unseen (no spin charged behind it, no video, no log written); the overlay takes the
// press and closes. The mute key still mutes.
TEST_F(InputLayer, KeysDoNotPressControlsHiddenUnderAnOpenOverlay) {
  const std::pair<Key, const char*> kOverlays[] = {{Key::P, "PaytableOverlay"}, {Key::H, "HistoryOverlay"}};
  const Key kKeys[] = {Key::Space, Key::Return, Key::V, Key::E, Key::C};
  for (const auto& [open, overlay] : kOverlays) {
    for (const Key key : kKeys) {
      SCOPED_TRACE(std::string(overlay) + " " + std::string(KeyName(key)));
      Fresh();
      EnterMachine("Evening");
      // Without a loaded video, V could open nothing and its row would pass even if the key got
      // through to the hidden button.
      Seconds(1.5f);  // the demo video has loaded
      Play({Press(open), Release(open)});
      ASSERT_TRUE(Obj(overlay)->activeSelf());
      // Two seconds is past the 1.5 s of auto-spin, so one sequence covers both the press and the
      // hold.
      Play({Press(key), Wait(2), Release(key), Wait(1)});
      EXPECT_EQ(Scene(), "Evening");
      EXPECT_EQ(SpinsCharged(), 0);
      EXPECT_FALSE(Obj("VideoOverlay")->GetComponent<ui::VideoOverlay>()->showing());
      EXPECT_EQ(Obj("Notice")->GetComponent<engine::Text>()->text, "") << "no log written or cleared";
      EXPECT_FALSE(Obj(overlay)->activeSelf()) << "the overlay took the press";
    }
    // The loop above closed the overlay, so this half starts from a new machine with the overlay
    // opened again. Unlike the keys above, mute must leave it open.
    Fresh();
    EnterMachine("Evening");
    Play({Press(open), Release(open), Press(Key::M), Release(Key::M)});
    EXPECT_TRUE(Muted());
    EXPECT_TRUE(Obj(overlay)->activeSelf());
    // If the keys reached the field they would append to the bet and give "157".
    Play({Press(Key::Digit5), Release(Key::Digit5), Press(Key::Digit7), Release(Key::Digit7)});
    EXPECT_EQ(BetText(), "1") << "the hidden bet is not typed into";
  }
}

struct MenuCase {
  const char* name;
  const char* start;
  std::vector<Op> ops;
  const char* scene;
};

// The rows need no reset between them, because each loads its own start scene and checks only the
// scene it ends in.
TEST_F(InputLayer, KeysAndPointersMoveBetweenMenuScenes) {
  const MenuCase kCases[] = {
      {"return on the title plays", "Start", {Press(Key::Return), Release(Key::Return)}, "GameSelect"},
      {"space on the title plays", "Start", {Press(Key::Space), Release(Key::Space)}, "GameSelect"},
      {"a click on play", "Start", {Down("Play"), Up("Play")}, "GameSelect"},
      {"a on the title opens about", "Start", {Press(Key::A), Release(Key::A)}, "About"},
      {"escape on the title does nothing", "Start", {Press(Key::Escape), Release(Key::Escape)}, "Start"},
      {"2 in the selection picks the second machine",
       "GameSelect",
       {Press(Key::Digit2), Release(Key::Digit2)},
       "Night"},
      {"escape in the selection goes back",
       "GameSelect",
       {Press(Key::Escape), Release(Key::Escape)},
       "Start"},
      {"a key only pressed does not click", "GameSelect", {Press(Key::Digit3), Wait(1)}, "GameSelect"},
      {"escape on about goes back", "About", {Press(Key::Escape), Release(Key::Escape)}, "Start"},
  };
  for (const MenuCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rt_.LoadScene(c.start));
    // One frame runs before the first event, so that the loaded scene has been stepped once when
    // input arrives.
    Step();
    Play(c.ops);
    // The row's last release is followed by 12 more frames, so the scene is read after a change
    // has had time to take effect.
    Seconds(0.2f);
    EXPECT_EQ(Scene(), c.scene);
  }
}

// OnKey returns whether the press meant something in the active scene. The same key can differ by
// scene, so each row loads its own. The release after the check keeps a key from staying down into
// the next row.
TEST_F(InputLayer, AKeyMeansSomethingOnlyWhereItHasAControl) {
  struct Case {
    const char* scene;
    Key key;
    bool means;
  };
  const Case kCases[] = {
      {"Start", Key::Return, true},      {"Start", Key::Escape, false}, {"Start", Key::F12, true},
      {"GameSelect", Key::Digit1, true}, {"GameSelect", Key::Q, false}, {"Evening", Key::Digit4, true},
      {"Evening", Key::Backspace, true}, {"Evening", Key::Tab, true},   {"Night", Key::V, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::string(KeyName(c.key)));
    ASSERT_TRUE(rt_.LoadScene(c.scene));
    Step();
    EXPECT_EQ(input_.OnKey({c.key, {}, true, false}), c.means);
    (void)input_.OnKey({c.key, {}, false, false});
  }
}

// The rewarded video is modal: while it plays, every sequence below leaves the machine as it
// was, and only the close control and the mute key still act.
class WhileTheVideoPlays : public InputLayer {
 protected:
  // The assertions here end only this helper, so a test that must not go on without the video has
  // to check HasFatalFailure after calling it.
  void OpenVideo() {
    EnterMachine("Night");
    Seconds(1.5f);  // the demo video has loaded
    Play({Down("Video"), Up("Video")});
    ASSERT_TRUE(Overlay().showing());
  }
  // Looked up on each call, because loading the scene again for the next case replaces its objects
  // and a kept reference would point at the old one. It needs an active scene that has a
  // "VideoOverlay".
  ui::VideoOverlay& Overlay() { return *Obj("VideoOverlay")->GetComponent<ui::VideoOverlay>(); }
};

TEST_F(WhileTheVideoPlays, NothingBeneathTheOverlayGetsInput) {
  const std::pair<const char*, std::vector<Op>> kCases[] = {
      {"a click where SPIN sits", {Down("Spin"), Up("Spin"), Wait(0.5f)}},
      {"a pointer held where SPIN sits", {Down("Spin"), Wait(2), Up("Spin")}},
      {"space tapped", {Press(Key::Space), Release(Key::Space), Wait(0.5f)}},
      {"space held", {Press(Key::Space), Wait(2), Release(Key::Space)}},
      {"return", {Press(Key::Return), Release(Key::Return), Wait(0.5f)}},
      {"escape", {Press(Key::Escape), Release(Key::Escape), Wait(0.5f)}},
      {"a click where BACK sits", {Down("Back"), Up("Back"), Wait(0.5f)}},
      {"digits and backspace", {Press(Key::Digit5), Press(Key::Backspace), Press(Key::Backspace)}},
      {"a tap on the bet field and text", {Down("Bet"), Up("Bet"), Typed("9"), Press(Key::Backspace)}},
      {"a click on the pay table button", {Down("Paytable"), Up("Paytable")}},
      {"the pay table key", {Press(Key::P), Release(Key::P)}},
  };
  for (const auto& [name, ops] : kCases) {
    SCOPED_TRACE(name);
    Fresh();
    OpenVideo();
    // A video that did not open is a failed setup, and the checks below would blame the sequence
    // for it.
    if (HasFatalFailure()) return;
    // Read once the video is showing, so a difference afterwards can only come from the sequence
    // played over it.
    const float balance = Game::current().lv.balance;
    Play(ops);
    // The helpers below dereference objects of the machine scene, so a case that has left it is
    // reported and skipped before they are called.
    if (Scene() != "Night") {
      ADD_FAILURE() << "the machine was left for " << Scene();
      continue;
    }
    EXPECT_TRUE(Overlay().showing());
    EXPECT_EQ(Game::current().lv.balance, balance);
    EXPECT_EQ(SpinsCharged(), 0);
    EXPECT_FALSE(Spin()->_timerON) << "no spin runs behind the overlay";
    EXPECT_EQ(BetText(), "1");
    EXPECT_FALSE(Muted());
    // A tap on the covered bet field must not start typing either, or later text would go into it.
    EXPECT_EQ(input_.focusedField(), "");
    EXPECT_FALSE(Obj("PaytableOverlay")->activeSelf());

    // Closing the video and spinning once shows that the overlay held the input back: the zero
    // counts above do not come from a machine that takes no input at all.
    Play({Down("CloseVideo"), Up("CloseVideo")});
    EXPECT_FALSE(Overlay().showing()) << "the close control still works";
    Play({Press(Key::Space), Release(Key::Space), Wait(0.5f)});
    EXPECT_EQ(SpinsCharged(), 1) << "once closed, the machine takes input again";
  }
}

TEST_F(WhileTheVideoPlays, TheMuteKeyStillActs) {
  OpenVideo();
  Play({Press(Key::M), Release(Key::M)});
  EXPECT_TRUE(Muted());
  EXPECT_TRUE(Overlay().showing());
  // The screenshot key gets through as well, since it presses no control of the machine.
  Play({Press(Key::F12), Release(Key::F12)});
  EXPECT_EQ(screenshots_, 1);
}

TEST_F(WhileTheVideoPlays, AHoldBegunBeforeTheVideoNeitherSpinsNorStartsAutoSpin) {
  EnterMachine("Night");
  Seconds(1.5f);
  // Space goes down first and stays down while V opens the video, which is why this test does not
  // use OpenVideo. The press therefore began on the machine and has to end when the overlay
  // appears.
  Play({Press(Key::Space), Press(Key::V), Release(Key::V)});
  ASSERT_TRUE(Overlay().showing());
  // Two seconds would carry the hold past the 1.5 s limit if it were still being counted.
  Seconds(2);
  Play({Release(Key::Space), Wait(1)});
  EXPECT_EQ(SpinsCharged(), 0);
  // The wait after closing would show a spin that had only been put off by the video.
  Play({Down("CloseVideo"), Up("CloseVideo"), Wait(2)});
  EXPECT_EQ(SpinsCharged(), 0) << "the held press was taken away, so nothing runs on after the close";
  EXPECT_FALSE(Spin()->_timerON);
}

TEST_F(InputLayer, TypingEndsWithTheSceneEvenWhenTheSameSceneIsLoadedAgain) {
  // One scene differs from the machine left behind and one is the same machine loaded again. The
  // second has a new "Bet" field under the old name, so a focus remembered by name alone would
  // wrongly carry over.
  for (const char* next : {"Night", "Evening"}) {
    SCOPED_TRACE(next);
    Fresh();
    EnterMachine("Evening");
    Play({Down("Bet"), Up("Bet")});
    ASSERT_EQ(input_.focusedField(), "Bet");
    ASSERT_TRUE(rt_.LoadScene(next));
    Step();
    input_.OnText("7");
    EXPECT_EQ(input_.focusedField(), "");
    // The reload does not go through EnterMachine, so the field shows the scene's own bet of
    // 10000. A 7 that got through would have changed it.
    EXPECT_EQ(BetText(), "10000") << "typing went nowhere";
  }
}

// The balance in the save file, or -1 when there is none.
float SavedBalance() {
  std::ifstream in(SaveLoad::SavePath(), std::ios::binary);
  // An unreadable save also gives -1, but the failed decode is then recorded as a test failure, so
  // the two cases can be told apart.
  if (!in) return -1;
  // The stream is read byte by byte through istreambuf_iterator, which keeps every byte. Formatted
  // reading would skip those that look like white space.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const detail::DecodeResult r = detail::DecodeSave(bytes);
  EXPECT_TRUE(r.level.has_value()) << r.error;
  return r.level ? r.level->balance : -1;
}

TEST_F(InputLayer, LifecycleReachesTheGameOnceAStateAndSavesTheAccountInPlay) {
  std::vector<std::string> calls;
  rt_.applicationPaused.Subscribe([&](bool paused) { calls.push_back(paused ? "pause" : "resume"); });
  rt_.applicationQuitting.Subscribe([&] { calls.push_back("quit"); });
  // The six seconds after the tap are 360 frames, so the balance is read well after the spin was
  // charged.
  const auto spin = [&] { Play({Press(Key::Space), Release(Key::Space), Wait(6)}); };

  ASSERT_TRUE(rt_.LoadScene("Start"));
  Step();
  // The title scene has no account in play, so nothing is written, but the pause still reaches the
  // game and is the first entry in calls.
  input_.OnLifecycle(Lifecycle::Background);
  EXPECT_EQ(SavedBalance(), -1) << "no account in play yet: nothing to save";
  input_.OnLifecycle(Lifecycle::Foreground);

  EnterMachine("Evening");
  spin();
  const float afterOne = Game::current().lv.balance;
  // Both balances must differ from the one before. If the spin had changed nothing, the comparison
  // with the save file could not tell a new save from an old value.
  ASSERT_NE(afterOne, 10'000'000.0f) << "the spin was charged";
  input_.OnLifecycle(Lifecycle::Background);
  EXPECT_EQ(SavedBalance(), afterOne);
  input_.OnLifecycle(Lifecycle::Background);  // about to, then did, enter the background
  input_.OnLifecycle(Lifecycle::Foreground);
  input_.OnLifecycle(Lifecycle::Foreground);

  spin();
  const float afterTwo = Game::current().lv.balance;
  ASSERT_NE(afterTwo, afterOne);
  input_.OnLifecycle(Lifecycle::Quit);
  // Quitting saves by itself: no Background event comes between the second spin and this check.
  EXPECT_EQ(SavedBalance(), afterTwo);
  input_.OnLifecycle(Lifecycle::Quit);

  // Eight lifecycle events were sent: three Background, three Foreground and two Quit. The repeats
  // of a state already entered add nothing, which leaves five calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "pause", "resume", "quit"}));
}

TEST(KeyNames, EveryKeyReadsBackFromItsNameWhateverTheCase) {
  // The loop relies on the key values running without a gap from 1 up to F12. A key added after
  // F12 would not be visited until this bound is moved.
  for (int i = 1; i <= static_cast<int>(Key::F12); ++i) {
    const Key k = static_cast<Key>(i);
    const std::string name(KeyName(k));
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(KeyNamed(name), k) << name;
    std::string lower = name;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(KeyNamed(lower), k) << lower;
  }
  // A second name for the same key, checked apart from the loop, which tries only the names
  // KeyName gives.
  EXPECT_EQ(KeyNamed("Enter"), Key::Return);
  // The refused names include near misses: "F13" is one past the last function key, and "10" is
  // made of digits that each name a key but does not name one itself.
  for (const char* bad : {"", "Spacebar", "F13", "10", "Ä"}) EXPECT_EQ(KeyNamed(bad), Key::Unknown) << bad;
}

}  // namespace
}  // namespace slots::platform
