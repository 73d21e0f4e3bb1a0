// The settings panel of the title and the machines, and the reality check of a machine: the
// reminder appears once the interval of game time has passed, pauses auto-spin between spins,
// shows the session's time, spins and net result, and "Keep playing" and "Leave" act on it.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "SceneTest.h"
#include "presentation/IconSwitch.h"
#include "scenes/RealityCheckPanel.h"
#include "scenes/SceneParts.h"
#include "scenes/SettingsPanel.h"

namespace slots {
namespace {

using testing::kFrame;
using testing::SceneTest;

class SettingsPanelTest : public SceneTest {
 protected:
  std::string Caption(const std::string& row) { return Comp<engine::Button>(row).label; }
  [[nodiscard]] bool Open(const std::string& panel) { return Obj(panel).activeSelf(); }
  // The settings file as written, or empty.
  std::string File() {
    std::ifstream in(PlayerSettings::Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(SettingsPanelTest, EachRowChangesItsSettingAndTheFileAtOnce) {
  for (const auto* scene : {"Start", "Evening"}) {
    SCOPED_TRACE(scene);
    PlayerSettings::ResetForTests();
    engine::AudioListener::SetVolume(1.0f);
    Load(scene);
    EXPECT_FALSE(Open("SettingsPanel"));
    Tap("Settings");
    ASSERT_TRUE(Open("SettingsPanel"));
    EXPECT_EQ(Caption("SettingsSound"), "Sound: On");
    EXPECT_EQ(Caption("SettingsMotion"), "Reduced motion: Off");
    EXPECT_EQ(Caption("SettingsReminder"), "Reality check: 60 min");

    Tap("SettingsSound");
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    Tap("SettingsMotion");
    EXPECT_TRUE(PlayerSettings::ReducedMotion());
    const char* kReminders[] = {"Reality check: off", "Reality check: 15 min", "Reality check: 30 min"};
    for (const char* expected : kReminders) {
      Tap("SettingsReminder");
      EXPECT_EQ(Caption("SettingsReminder"), expected);
    }
    EXPECT_EQ(Caption("SettingsSound"), "Sound: Off");
    EXPECT_EQ(Caption("SettingsMotion"), "Reduced motion: On");
    EXPECT_EQ(File(), EncodeSettings({false, Settings::Motion::Reduced, 30}));
    Tap("SettingsDone");
    EXPECT_FALSE(Open("SettingsPanel"));
  }
}

// A change the disk refuses is said to the player at once (announced, and shown under the panel
// until a change is written), and the screen's notice tells of a file that could not be read.
TEST_F(SettingsPanelTest, SettingsThatCannotBeSavedOrReadAreToldToThePlayer) {
  std::ofstream(PlayerSettings::Path()) << "slots-settings 1\ndamaged";
  PlayerSettings::Load();
  Load("Evening");
  Steps(2);
  const auto& notices = Comp<ui::SaveNotices>("SaveNotices");
  EXPECT_EQ(notices.title(), "Settings");
  EXPECT_EQ(notices.detail(), "Your settings could not be read; the defaults are back.");

  std::ofstream(dir_ / "blocked") << "x";
  engine::Application::SetDataDir((dir_ / "blocked" / "data").string());
  Tap("Settings");
  a11y::Announcer::Clear();
  Tap("SettingsMotion");
  EXPECT_TRUE(PlayerSettings::ReducedMotion()) << "the change holds for this run";
  const std::string told = "Your settings could not be saved: Not a directory.";
  EXPECT_EQ(PlayerSettings::SaveProblem(), told);
  const auto said = a11y::Announcer::Take();
  EXPECT_NE(std::find(said.begin(), said.end(), told), said.end());
  engine::Application::SetDataDir(dir_.string());
  Tap("SettingsMotion");
  EXPECT_EQ(PlayerSettings::SaveProblem(), "");
  EXPECT_EQ(File(), EncodeSettings({true, Settings::Motion::Full, 60}));
}

TEST_F(SettingsPanelTest, InAMachineTheSoundRowAndTheSoundButtonAreOneSwitch) {
  Load("Night");
  Tap("Settings");
  Tap("SettingsSound");
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_FALSE(Comp<IconSwitch>("Sound").soundOnShown()) << "the button's picture follows";
  EXPECT_EQ(Comp<engine::Button>("Sound").label, "Sound: Off");
  Tap("SettingsDone");
  Tap("Sound");
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_TRUE(PlayerSettings::Current().sound) << "the button writes the setting too";
  EXPECT_EQ(File(), EncodeSettings({true, Settings::Motion::System, 60}));
}

TEST_F(SettingsPanelTest, NothingBeneathTheOpenPanelTakesInput) {
  Load("Evening");
  SetBet("1");
  Tap("Settings");
  Tap("Spin");
  Tap("Back");
  Seconds(5);
  EXPECT_EQ(rt_.ActiveScene()->name(), "Evening");
  EXPECT_EQ(Spin()._betsCount, 0.0f);
}

class RealityCheckTest : public SceneTest {
 protected:
  int SpinsCharged() { return static_cast<int>(Spin()._betsCount / 25); }
  bool Shown() { return Obj("RealityPanel").activeSelf(); }
  // Frames until the reminder shows, at most `seconds` of game time; the time it showed.
  double UntilShown(double seconds) {
    for (int f = 0, n = static_cast<int>(seconds * 60); f < n && !Shown(); ++f) Steps(1);
    return engine::Time::time();
  }
};

TEST_F(RealityCheckTest, TheReminderComesAfterTheIntervalOfGameTimeAndPausesAutoSpin) {
  Settings s;
  s.reminderMinutes = 15;
  Choose(s);
  Load("Evening");
  SetBet("1");
  StartAutoSpin();
  const double shownAt = UntilShown(16 * 60);
  ASSERT_TRUE(Shown());
  // Between spins, as soon as the interval has passed: within one spin cycle of it.
  EXPECT_GE(shownAt, 15 * 60.0);
  EXPECT_LT(shownAt, 15 * 60.0 + 4.0);
  const int spins = SpinsCharged();
  EXPECT_GT(spins, 100);
  EXPECT_TRUE(Spin()._timerON) << "the auto-spin is paused, not ended";
  EXPECT_FALSE(Spin()._timerDelay);
  const auto& view = Comp<ui::RealityPanel>("RealityPanel");
  const auto& session = Session::Current();
  EXPECT_EQ(view.lines[0], "Time played: 15 min");
  EXPECT_EQ(view.lines[1], "Spins: " + engine::Culture::Current().N0(static_cast<double>(spins)));
  EXPECT_EQ(session.spins(), spins);
  EXPECT_EQ(session.net(), static_cast<std::int64_t>(Spin()._totalBalance) - 10'000'000);
  EXPECT_EQ(view.lines[2], NetText(session.net(), engine::Culture::Current()));

  // Paused: ten more seconds, no spin, nothing charged; the buttons beneath take nothing.
  const float balance = Game::current().lv.balance;
  Tap("Spin");
  Seconds(10);
  EXPECT_EQ(SpinsCharged(), spins);
  EXPECT_EQ(Game::current().lv.balance, balance);
  EXPECT_TRUE(Shown());

  Tap("KeepPlaying");
  EXPECT_FALSE(Shown());
  Seconds(10);
  EXPECT_GT(SpinsCharged(), spins) << "the auto-spin goes on";
  // The next reminder one interval after "Keep playing".
  const double keptAt = shownAt + 10 + 2 * kFrame;
  EXPECT_GE(UntilShown(16 * 60), keptAt + 15 * 60);
  ASSERT_TRUE(Shown());
  Tap("Leave");
  Steps(2);
  EXPECT_EQ(rt_.ActiveScene()->name(), "GameSelect");
}

TEST_F(RealityCheckTest, AClickedSpinWaitsForTheAnswerAndOffMeansNoReminder) {
  Settings s;
  s.reminderMinutes = 15;
  Choose(s);
  Load("Night");
  SetBet("1");
  Session::Current().KeepPlaying(engine::Time::time() - 15 * 60 + 0.5);  // half a second to go
  Seconds(1);
  EXPECT_TRUE(Shown()) << "an idle machine shows it too";
  Tap("Spin");
  Seconds(4);
  EXPECT_EQ(SpinsCharged(), 0);
  Tap("KeepPlaying");
  Tap("Spin");
  Seconds(5);
  EXPECT_EQ(SpinsCharged(), 1);

  s.reminderMinutes = 0;
  Choose(s);
  Session::Current().KeepPlaying(engine::Time::time() - 24 * 3600);
  Tap("Spin");
  Seconds(5);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(SpinsCharged(), 2);
}

}  // namespace
}  // namespace slots
