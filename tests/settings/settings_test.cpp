// The settings file against damage and across a restart, the effective reduced-motion choice,
// and the reality check's clock and texts.
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "settings/RealityCheck.h"
#include "support/TempDir.h"

namespace slots {
namespace {

namespace fs = std::filesystem;

// Seals hand-made lines with the checksum line, so a test reaches the checks behind it.
std::string Sealed(const std::string& body) {
  // This is 32-bit FNV-1a: each byte is xored in first, then the sum is multiplied, wrapping
  // modulo 2^32. Swapping the two steps gives another sum, and the sealed lines below would then
  // be refused for their checksum instead of for the damage they are meant to show.
  std::uint32_t h = 2166136261u;
  for (const char c : body) {
    // The cast stops a byte above 0x7f from being sign-extended into the upper bits of the sum
    // where char is signed.
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  // Eight hex digits, padded with zeros, and the terminating null.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", h);
  // The sum covers the body with its last newline but not the check line itself.
  return body + "check " + buf + "\n";
}

// The encoding of {false, Reduced, 15}. The byte offsets used in the damage tests are counted on
// this text, so a change here moves them.
const std::string kGoodBody = "slots-settings 1\nsound off\nmotion reduced\nreminder 15\n";

TEST(SettingsFormat, EveryChoiceReadsBackAsWritten) {
  std::vector<Settings> cases;
  for (bool sound : {true, false})
    for (auto motion : {Settings::Motion::System, Settings::Motion::Full, Settings::Motion::Reduced})
      for (std::int32_t minutes : kReminderChoices) cases.push_back({sound, motion, minutes});
  // A decode that fails ends the test through the ASSERT, because the next check dereferences the
  // optional.
  for (const Settings& s : cases) {
    const std::string text = EncodeSettings(s);
    const SettingsDecode d = DecodeSettings(text);
    ASSERT_TRUE(d.settings) << text << d.error;
    EXPECT_EQ(*d.settings, s) << text;
  }
  // A round trip alone would pass if the encoder and the decoder changed together; this comparison
  // pins the exact bytes, and checks the hand-made sum above against the encoder's.
  EXPECT_EQ(EncodeSettings({false, Settings::Motion::Reduced, 15}), Sealed(kGoodBody));
  // The window's size once the player gave it one; a file without it still reads.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{450, 800}, {200, 16384}, {1920, 1080}}) {
    // 200 and 16384 are accepted here, while 199 and 16385 are refused in the damage cases, so the
    // two tests together fix both ends of the range.
    const Settings sized{true, Settings::Motion::Full, 30, w, h};
    const SettingsDecode d = DecodeSettings(EncodeSettings(sized));
    ASSERT_TRUE(d.settings) << d.error;
    EXPECT_EQ(*d.settings, sized);
  }
  // The window line stands after the reminder and before the check line, and so is covered by the
  // sum.
  EXPECT_EQ(EncodeSettings({false, Settings::Motion::Reduced, 15, 844, 390}),
            Sealed(kGoodBody + "window 844x390\n"));
}

struct Damage {
  const char* name;
  std::string text;
};

TEST(SettingsFormat, DamagedTextIsRefused) {
  const std::string good = Sealed(kGoodBody);
  std::string flipped = good;
  // The first line takes 17 bytes with its newline, so index 20 falls in the sound line. The check
  // line still carries the sum of the unchanged text.
  flipped[20] = 'x';  // "sound off" -> "sound xff"
  // The check line is 15 bytes long: 6 for its word and space, 8 digits and a newline. Dropping 12
  // leaves the body whole and just "che" of that line.
  std::string torn = good.substr(0, good.size() - 12);
  // Cases built with Sealed carry a matching sum, so they must be refused for their content. The
  // others are damaged around a fixed sum, and the last is longer than the size limit because the
  // limit's worth of newlines follows a good text.
  const std::vector<Damage> cases = {
      {"empty", ""},
      {"no final newline", good.substr(0, good.size() - 1)},
      {"torn before the checksum", torn},
      {"a changed byte", flipped},
      {"carriage returns", Sealed("slots-settings 1\r\nsound off\r\nmotion reduced\r\nreminder 15\r\n")},
      {"another version", Sealed("slots-settings 2\nsound off\nmotion reduced\nreminder 15\n")},
      {"a sound that is neither on nor off",
       Sealed("slots-settings 1\nsound 1\nmotion reduced\nreminder 15\n")},
      {"an unknown motion", Sealed("slots-settings 1\nsound on\nmotion slow\nreminder 15\n")},
      {"an interval not offered", Sealed("slots-settings 1\nsound on\nmotion full\nreminder 45\n")},
      {"an interval with a sign", Sealed("slots-settings 1\nsound on\nmotion full\nreminder +15\n")},
      {"lines out of order", Sealed("slots-settings 1\nmotion full\nsound on\nreminder 15\n")},
      {"a line more", Sealed(kGoodBody + "sound on\n")},
      {"a window too small", Sealed(kGoodBody + "window 199x800\n")},
      {"a window too large", Sealed(kGoodBody + "window 800x16385\n")},
      {"a window with a sign", Sealed(kGoodBody + "window +450x800\n")},
      {"a window of one number", Sealed(kGoodBody + "window 450\n")},
      {"a window with a leading zero", Sealed(kGoodBody + "window 0450x800\n")},
      {"two window lines", Sealed(kGoodBody + "window 450x800\nwindow 450x800\n")},
      {"far too large", good + std::string(kMaxSettingsFile, '\n')},
  };
  for (const auto& c : cases) {
    const SettingsDecode d = DecodeSettings(c.text);
    EXPECT_FALSE(d.settings) << c.name;
    EXPECT_FALSE(d.error.empty()) << c.name;
  }
}

TEST(SettingsChoices, TheReminderCyclesThroughTheOfferedIntervals) {
  EXPECT_EQ(NextReminderChoice(0), 15);
  EXPECT_EQ(NextReminderChoice(15), 30);
  EXPECT_EQ(NextReminderChoice(30), 60);
  EXPECT_EQ(NextReminderChoice(60), 0);
  // A value that is not offered leads back to 0 instead of sticking.
  EXPECT_EQ(NextReminderChoice(45), 0);
  EXPECT_EQ(Settings{}.reminderMinutes, 60);
}

// The settings, the data folder, the volume and the log are shared by the whole process, so they
// are put back around each test. The folder is a member: it exists before SetUp and outlasts
// TearDown.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetDataDir(dir_.string());
    PlayerSettings::ResetForTests();
    engine::AudioListener::SetVolume(1.0f);
    engine::Debug::Clear();
  }
  void TearDown() override {
    PlayerSettings::ResetForTests();
    engine::AudioListener::SetVolume(1.0f);
    engine::Application::SetDataDir("");
  }
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    // The iteration order is unspecified, so a caller should check the count before relying on the
    // first entry.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("settings.cfg.damaged-")) out.push_back(e.path());
    return out;
  }
  slots::testing::TempDir dir_{"settings"};
};

TEST_F(SettingsFile, TheSettingsSurviveARestart) {
  const Settings chosen{false, Settings::Motion::Reduced, 30};
  ASSERT_TRUE(PlayerSettings::Apply(chosen));
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  // A new run: nothing in memory, the volume at its start.
  PlayerSettings::ResetForTests();
  // With the volume back at 1, the 0 expected below can come only from Load applying the stored
  // choice.
  engine::AudioListener::SetVolume(1.0f);
  PlayerSettings::Load();
  EXPECT_EQ(PlayerSettings::Current(), chosen);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_TRUE(PlayerSettings::ReducedMotion());
  EXPECT_EQ(fs::path(PlayerSettings::Path()).parent_path(), dir_.path());
}

TEST_F(SettingsFile, NoFileGivesTheDefaultsAndWritesNothing) {
  PlayerSettings::Load();
  EXPECT_EQ(PlayerSettings::Current(), Settings{});
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(fs::exists(PlayerSettings::Path()));
  // A missing file is a normal first start, so it is not logged.
  EXPECT_TRUE(engine::Debug::Lines().empty());
}

TEST_F(SettingsFile, ADamagedFileFallsBackToTheDefaultsAndIsKeptAside) {
  // 17 bytes of header and 10 of the sound line leave "mot" of the third line, with no check line
  // at all.
  const std::string damaged = Sealed(kGoodBody).substr(0, 30);
  { std::ofstream(PlayerSettings::Path(), std::ios::binary) << damaged; }
  // Starting from silence shows that the fallback sets the default volume and does not merely
  // leave it as it was.
  engine::AudioListener::SetVolume(0.0f);
  PlayerSettings::Load();
  EXPECT_EQ(PlayerSettings::Current(), Settings{});
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(fs::exists(PlayerSettings::Path()));
  const auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside.front(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
  // Taking back() of an empty list is undefined, so an empty log has to end the test here.
  ASSERT_FALSE(engine::Debug::Lines().empty());
  EXPECT_NE(engine::Debug::Lines().back().find("the defaults hold"), std::string::npos);
  EXPECT_EQ(PlayerSettings::TakeNotice(), "Your settings could not be read; the defaults are back.");
  EXPECT_EQ(PlayerSettings::TakeNotice(), std::nullopt) << "told once";
  // The next change writes a good file again.
  ASSERT_TRUE(PlayerSettings::Apply({true, Settings::Motion::Full, 0}));
  PlayerSettings::ResetForTests();
  PlayerSettings::Load();
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(PlayerSettings::Current(), (Settings{true, Settings::Motion::Full, 0}));
}

TEST_F(SettingsFile, AFolderOrAPipeInThePlaceOfTheFileIsRefusedAtOnceAndLeftAlone) {
  fs::create_directories(PlayerSettings::Path());
  PlayerSettings::Load();
  EXPECT_EQ(PlayerSettings::Current(), Settings{});
  EXPECT_TRUE(fs::is_directory(PlayerSettings::Path()));
  EXPECT_EQ(PlayerSettings::TakeNotice(), "Your settings could not be read; the defaults are back.");
  EXPECT_FALSE(PlayerSettings::Apply({false, Settings::Motion::Full, 15}));
  EXPECT_EQ(PlayerSettings::Current().reminderMinutes, 15);  // still holds for this run
  // This removes a directory only while it is empty, so it also relies on the failed save having
  // left nothing inside.
  fs::remove(PlayerSettings::Path());
  ASSERT_EQ(::mkfifo(PlayerSettings::Path().c_str(), 0644), 0);  // read, it would wait forever
  PlayerSettings::Load();
  // The 15 minutes held in memory a moment ago must give way to the defaults when a load fails.
  EXPECT_EQ(PlayerSettings::Current(), Settings{});
  EXPECT_TRUE(PlayerSettings::TakeNotice().has_value());
}

// A change that cannot be written holds for the run, says why in the player's words, and is
// written at the next change once the folder takes it again.
TEST_F(SettingsFile, AChangeThatCannotBeSavedSaysWhyAndTheNextChangeTriesAgain) {
  // A regular file used as a parent folder fails with "Not a directory" whatever the user's
  // rights, which a folder without write permission would not do for root.
  std::ofstream(dir_ / "blocked") << "x";
  engine::Application::SetDataDir((dir_ / "blocked").string() + "/data");
  EXPECT_FALSE(PlayerSettings::Apply({false, Settings::Motion::Full, 15}));
  EXPECT_EQ(PlayerSettings::SaveProblem(), "Your settings could not be saved: Not a directory.");
  EXPECT_EQ(PlayerSettings::Current().reminderMinutes, 15);
  engine::Application::SetDataDir(dir_.string());
  ASSERT_TRUE(PlayerSettings::Apply({false, Settings::Motion::Full, 30}));
  // A save that succeeds clears the earlier problem.
  EXPECT_EQ(PlayerSettings::SaveProblem(), "");
  PlayerSettings::ResetForTests();
  PlayerSettings::Load();
  EXPECT_EQ(PlayerSettings::Current(), (Settings{false, Settings::Motion::Full, 30}));
}

TEST_F(SettingsFile, ReducedMotionFollowsThePlatformUnlessThePlayerChose) {
  struct Case {
    Settings::Motion motion;
    bool system;
    bool reduced;
  };
  const Case cases[] = {
      {Settings::Motion::System, false, false}, {Settings::Motion::System, true, true},
      {Settings::Motion::Full, true, false},    {Settings::Motion::Full, false, false},
      {Settings::Motion::Reduced, false, true}, {Settings::Motion::Reduced, true, true},
  };
  for (const auto& c : cases) {
    PlayerSettings::ResetForTests();
    Settings s;
    s.motion = c.motion;
    ASSERT_TRUE(PlayerSettings::Apply(s));
    // The platform's flag is set after Apply, so the effective choice has to follow a later change
    // and cannot be fixed when the settings are applied.
    PlayerSettings::SetSystemReducedMotion(c.system);
    EXPECT_EQ(PlayerSettings::ReducedMotion(), c.reduced)
        << "motion " << static_cast<int>(c.motion) << ", system " << c.system;
  }
}

TEST(RealityCheck, TheReminderComesOneIntervalAfterTheLastKeepPlaying) {
  Session s;
  // The clock is in seconds and the interval in minutes: 59 minutes are 3540 s, short of 3600, and
  // exactly 3600 is already due.
  EXPECT_FALSE(s.ReminderDue(59.0 * 60, 60));
  EXPECT_TRUE(s.ReminderDue(60.0 * 60, 60));
  EXPECT_TRUE(s.ReminderDue(15.0 * 60, 15));
  // An interval of 0 turns the reminder off, however long the session.
  EXPECT_FALSE(s.ReminderDue(1e9, 0));
  // The count restarts at the moment of the answer, not at the moment the reminder fell due: 61 +
  // 60 gives 121 minutes, so 120 is still too early.
  s.KeepPlaying(61.0 * 60);
  EXPECT_FALSE(s.ReminderDue(120.0 * 60, 60));
  EXPECT_TRUE(s.ReminderDue(121.0 * 60, 60));
  EXPECT_TRUE(s.ReminderDue(91.0 * 60, 30));  // a shorter interval counts from the same start
}

TEST(RealityCheck, SpinsAndNetResultAddUp) {
  Session s;
  s.CountSpin(250'000, 0);
  s.CountSpin(250'000, 1'000'000);
  s.CountSpin(0, 20'000);  // a free spin costs nothing
  EXPECT_EQ(s.spins(), 3);
  // The cost is subtracted and the win added: -250,000, then +750,000, then +20,000 make 520,000.
  EXPECT_EQ(s.net(), 520'000);
  // Each cost fits in 32 bits, but the two together, 4,000,000,000, do not.
  s.CountSpin(2'000'000'000, 0);
  s.CountSpin(2'000'000'000, 0);  // no 32-bit overflow
  EXPECT_EQ(s.net(), 520'000 - 4'000'000'000LL);
}

TEST(RealityCheck, TheTextsOfThePanel) {
  // The culture is set before its reference is taken, since the expected texts depend on its digit
  // grouping.
  engine::Culture::SetCurrent("en_US");
  const auto& c = engine::Culture::Current();
  EXPECT_EQ(PlayedText(0), "Time played: 0 min");
  // Seconds are dropped, not rounded: 959 s is 15 minutes and 59 seconds.
  EXPECT_EQ(PlayedText(15 * 60 + 59), "Time played: 15 min");
  EXPECT_EQ(PlayedText(60 * 60), "Time played: 1 h 00 min");
  // 7500 s is 2 hours and 5 minutes; after an hour count the minutes take two digits.
  EXPECT_EQ(PlayedText(125 * 60), "Time played: 2 h 05 min");
  EXPECT_EQ(SpinsText(1234, c), "Spins: 1,234");
  EXPECT_EQ(NetText(-25000, c), "Net result: -25,000 chips");
  EXPECT_EQ(NetText(25000, c), "Net result: +25,000 chips");
  // Zero carries no sign, while a gain shows its plus.
  EXPECT_EQ(NetText(0, c), "Net result: 0 chips");
}

}  // namespace
}  // namespace slots
