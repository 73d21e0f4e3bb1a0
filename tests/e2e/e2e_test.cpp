// The real `slots` binary run headless from scripts, checked through its screenshots, its spin
// log, its debug lines and the save file as `slots-cli save show` reads it.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shell.h"
#include "account/AccountSide.h"
#include "machine/Registry.h"
#include "recall/RecallFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Result = slots::e2e::ShellResult;
using slots::e2e::ReadAll;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "data"); }

  Result Shell(const std::string& command) { return slots::e2e::RunShell(dir_, command); }
  // Runs the game headless on a script, with its own data folder, a fixed seed and locale.
  Result Game(const std::string& script, const std::string& args = "") {
    std::ofstream(dir_ / "script.txt") << script;
    return Shell(std::string("'") + SLOTS_BIN + "' --headless --data-dir '" + (dir_ / "data").string() +
                 "' --seed 3 --locale en_US --script script.txt " + args);
  }
  Result Cli(const std::string& args) { return Shell(std::string("'") + SLOTS_CLI_BIN + "' " + args); }

  // A field of the account record as `slots-cli save show` prints it.
  double SavedField(const std::string& field) {
    const Result r = Cli("save show '" + (dir_ / "data" / "savedGame.gd").string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string key = "\"" + field + "\":";
    const auto at = r.out.find(key);
    if (at == std::string::npos) {
      ADD_FAILURE() << field << " missing in " << r.out;
      return -1;
    }
    return std::stod(r.out.substr(at + key.size()));
  }
  // Data rows of the exported spin log (the header line not counted).
  int LogRows() {
    std::ifstream in(dir_ / "data" / "Saved_CSV.csv");
    int n = -1;
    for (std::string l; std::getline(in, l);) ++n;
    return n;
  }
  // The screenshot exists, is a full canvas and is not one flat colour.
  void ExpectPicture(const std::string& file) {
    const fs::path p = dir_ / file;
    ASSERT_TRUE(fs::exists(p)) << file;
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << file;
    cairo_surface_flush(s);
    EXPECT_EQ(cairo_image_surface_get_width(s), 720) << file;
    EXPECT_EQ(cairo_image_surface_get_height(s), 1280) << file;
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto first = *reinterpret_cast<const std::uint32_t*>(data);
    bool varied = false;
    for (int y = 0; y < cairo_image_surface_get_height(s) && !varied; y += 7)
      for (int x = 0; x < cairo_image_surface_get_width(s) && !varied; x += 5)
        varied = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) != first;
    EXPECT_TRUE(varied) << file << " is blank";
    cairo_surface_destroy(s);
  }

  slots::testing::TempDir dir_{"e2e"};
};

TEST_F(EndToEnd, FromTheTitleToAMachineForOneSpinAndBackKeepsTheAccount) {
  const Result r = Game(
      "0.2 screenshot start.png\n"
      "0.3 tap About\n"
      "0.6 screenshot about.png\n"
      "0.7 tap Back\n"
      "1.0 tap Play\n"
      "1.4 screenshot select.png\n"
      "1.5 tap Evening\n"
      "2.0 screenshot evening.png\n"
      "2.1 tap Spin\n"
      "7.0 tap Export\n"
      "7.2 tap Back\n"
      "7.6 screenshot back.png\n"
      "8 quit\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = ReadAll(dir_ / "data" / "slots.log");
  const auto evening = log.find("OnSceneLoaded: Evening");
  ASSERT_NE(evening, std::string::npos) << log;
  EXPECT_NE(log.find("OnSceneLoaded: GameSelect", evening), std::string::npos) << log;
  for (const char* shot : {"start.png", "about.png", "select.png", "evening.png", "back.png"})
    ExpectPicture(shot);
  EXPECT_EQ(LogRows(), 1);
  // One paid spin of 25 x 10000, its payout credited; Back saved it.
  EXPECT_EQ(SavedField("betsCount"), 250000);
  EXPECT_EQ(SavedField("balance"), 10000000 - 250000 + SavedField("totalWon"));
}

TEST_F(EndToEnd, EveryScenesScreenshotIsAPicture) {
  const auto machines = slots::MachineRegistry::Read(std::string(SLOTS_SOURCE_DIR) + "/machines");
  std::vector<std::string> scenes{"Start", "GameSelect", "About"};
  for (const auto& m : machines.machines()) scenes.push_back(m.name);
  for (const std::string& scene : scenes) {
    const Result r =
        Game("0.5 screenshot shots/" + std::string(scene) + ".png\n", std::string("--scene ") + scene);
    ASSERT_EQ(r.status, 0) << scene << ": " << r.err;
    ExpectPicture("shots/" + std::string(scene) + ".png");
  }
}

TEST_F(EndToEnd, AHoldStartsAutoSpinAndATapStopsItAfterTheRunningSpin) {
  // Held from 0.5 s to 2.5 s: auto-spin from 2.0 s, one spin about every 4 s; the tap at 11 s
  // asks the third spin to be the last.
  const Result r = Game(
      "0.1 type Bet 100\n"
      "0.5 press Spin\n"
      "2.5 release Spin\n"
      "11 tap Spin\n"
      "20 tap Export\n"
      "20.5 quit\n",
      "--scene Night");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LogRows(), 3);
}

// A finger on SPIN acts only if it comes up on SPIN: slid off, or taken away by the platform, it
// charges nothing, and a hold that leaves before 1.5 s starts no auto-spin; one that leaves
// after auto-spin began leaves it running.
TEST_F(EndToEnd, AFingerThatLeavesSpinOrIsCancelledChargesNothing) {
  struct Case {
    const char* name;
    const char* finger;       // and the leave, which saves; the run ends half a second later
    double minBets, maxBets;  // the total bet saved; a spin at a bet of 100 costs 2,500
  };
  // Back at 4 s is before a second spin could start; at 7.2 s auto-spin has started its second.
  const Case kCases[] = {
      {"a tap", "1 down Spin\n1.2 up Spin\n4 tap Back\n4.5 quit\n", 2500, 2500},
      {"cancelled", "1 down Spin\n1.2 cancel\n4 tap Back\n4.5 quit\n", 0, 0},
      {"held 1.2 s, then slid off", "1 down Spin\n2.2 move 5 5\n3 up 5 5\n4 tap Back\n4.5 quit\n", 0, 0},
      {"held into auto-spin, then slid off", "1 down Spin\n2.7 move 5 5\n2.8 up 5 5\n7.2 tap Back\n", 5000,
       1e9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "data");
    const Result r = Game(std::string("0.5 type Bet 100\n") + c.finger, "--scene Evening");
    ASSERT_EQ(r.status, 0) << r.err;
    const double bets = SavedField("betsCount");
    EXPECT_GE(bets, c.minBets);
    EXPECT_LE(bets, c.maxBets);
  }
}

TEST_F(EndToEnd, TheGamesExportPassesTheAuditAndATamperedCopyFailsIt) {
  // Auto-spin on Evening for about ten spins, then the export.
  const Result r = Game(
      "0.5 press Spin\n"
      "2.5 release Spin\n"
      "37 tap Spin\n"
      "45 tap Export\n"
      "45.5 quit\n",
      "--scene Evening");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_GE(LogRows(), 9);
  const fs::path log = dir_ / "data" / "Saved_CSV.csv";
  const Result ok = Cli("audit '" + log.string() + "' --machine Evening --sim-spins 200000");
  EXPECT_EQ(ok.status, 0) << ok.out << ok.err;

  // The same log with one row's payout raised: its running RTP no longer adds up.
  std::istringstream in(ReadAll(log));
  std::ostringstream out;
  int row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    if (row == 3) {
      const auto a = line.find(',', line.find(',') + 1), b = line.find(',', a + 1);
      line = line.substr(0, a + 1) + "99999999" + line.substr(b);
    }
    out << line << '\n';
  }
  std::ofstream(dir_ / "tampered.csv") << out.str();
  const Result bad = Cli("audit tampered.csv --machine Evening --sim-spins 200000");
  EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
}

// From a balance a float cannot step through by stakes (300,000,000), eight spins of the real game
// keep every chip: each recalled balance follows from the one before, the side file holds the
// newest exactly, the save holds float(exact), and the export passes the audit against the save.
TEST_F(EndToEnd, FromALargeBalanceEveryChipIsKeptExactly) {
  ASSERT_EQ(Cli("save write data/savedGame.gd balance=300000000").status, 0);
  const Result r =
      Game("0.5 press Spin\n2.5 release Spin\n30 tap Spin\n38 tap Export\n38.5 quit\n", "--scene Evening");
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path data = dir_ / "data";
  const slots::recall::RecallRead read =
      slots::recall::ReadRecall(slots::recall::RecallPath(data.string(), "Evening"), "Evening", false);
  ASSERT_TRUE(read.error.empty()) << read.error;
  const auto& rows = read.log.records();  // newest first
  ASSERT_GE(rows.size(), 7u);
  std::int64_t balance = 300'000'000, won = 0;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    balance += it->payout - std::int64_t{it->bet} * 25;
    won += it->payout;
    EXPECT_EQ(it->account.balance, balance) << "spin " << (it - rows.rbegin());
    EXPECT_EQ(it->balance, balance) << "as shown";
    EXPECT_EQ(it->account.totalWon, won);
  }
  EXPECT_EQ(rows.back().account.balance, 300'000'000 - 250'000 + rows.back().payout) << "the first spin";
  std::string error;
  const std::string sideText = ReadAll(data / "savedGame.side");
  const auto side = slots::DecodeSide(std::vector<std::uint8_t>(sideText.begin(), sideText.end()), error);
  ASSERT_TRUE(side) << error;
  EXPECT_EQ(side->account.balance, balance);
  EXPECT_EQ(side->account.totalWon, won);
  EXPECT_EQ(SavedField("balance"), static_cast<double>(static_cast<float>(balance)));
  const Result audit =
      Cli("audit data/Saved_CSV.csv --machine Evening --sim-spins 200000 --save data/savedGame.gd");
  EXPECT_EQ(audit.status, 0) << audit.out << audit.err;
}

// A returning player's log: its running RTP goes on from the account's earlier spins, which the
// account saved after the log gives back.
TEST_F(EndToEnd, AReturningPlayersExportPassesTheAuditWithTheSavedAccount) {
  const char* autoSpin = "0.5 press Spin\n2.5 release Spin\n20 tap Spin\n";
  ASSERT_EQ(Game(std::string(autoSpin) + "28 quit\n", "--scene Evening").status, 0);
  ASSERT_GT(SavedField("totalWon"), 0) << "the first visit won nothing to carry over";
  ASSERT_EQ(Game(std::string(autoSpin) + "28 tap Export\n28.5 quit\n", "--scene Evening").status, 0);
  ASSERT_GE(LogRows(), 3);

  const std::string audit = "audit data/Saved_CSV.csv --machine Evening --sim-spins 200000";
  const Result fresh = Cli(audit);
  EXPECT_EQ(fresh.status, 1) << fresh.out;
  EXPECT_NE(fresh.err.find("give --save with the account saved after it"), std::string::npos) << fresh.err;
  const Result saved = Cli(audit + " --save data/savedGame.gd");
  EXPECT_EQ(saved.status, 0) << saved.out << saved.err;
  EXPECT_NE(saved.out.find("consistent (row numbers and running RTP)"), std::string::npos) << saved.out;

  // A save from before the log cannot give its start.
  ASSERT_EQ(Cli("save write data/old.gd totalWon=5 betsCount=250").status, 0);
  const Result old = Cli(audit + " --save data/old.gd");
  EXPECT_EQ(old.status, 2) << old.out;
  EXPECT_NE(old.err.find("below the log's own"), std::string::npos) << old.err;
}

TEST_F(EndToEnd, ASpinThePlayerCannotPayIsRefusedAndChargesNothing) {
  ASSERT_EQ(Cli("save write data/savedGame.gd balance=100 lv_current=1").status, 0);
  const Result r = Game("0.5 tap Spin\n2 tap Back\n2.5 quit\n", "--scene DayRPG");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadAll(dir_ / "data" / "slots.log").find("Not enough. Tap below to get free chips!"),
            std::string::npos);
  EXPECT_EQ(SavedField("balance"), 100);
  EXPECT_EQ(SavedField("betsCount"), 0);
  EXPECT_EQ(SavedField("lv_current"), 1);

  const Result huge = Game("0.2 type Bet 999999999\n0.5 tap Spin\n1 quit\n", "--scene Evening");
  ASSERT_EQ(huge.status, 0) << huge.err;
  EXPECT_NE(ReadAll(dir_ / "data" / "slots.log").find("Bet must be a whole number from 1 to 85,899,345."),
            std::string::npos);
}

// A first run is quiet: the debug lines go to slots.log in the data folder, to the terminal only
// with --verbose; a warning (here a damaged settings file) reaches the terminal either way.
TEST_F(EndToEnd, AFirstRunIsQuietAndWarningsStillReachTheTerminal) {
  const std::string script = "0.3 tap Play\n0.6 tap Evening\n1.0 tap Spin\n4 quit\n";
  const Result quiet = Game(script);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  const std::string log = ReadAll(dir_ / "data" / "slots.log");
  EXPECT_NE(log.find("OnSceneLoaded: Evening"), std::string::npos) << log;
  // The debug lines a first run used to print stay off the terminal (where a sanitizer's own
  // report may be).
  for (const char* line : {"OnEnable called", "OnDisable", "OnSceneLoaded: ", "ANIM "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(quiet.err.find(line), std::string::npos) << line;
  }

  const Result verbose = Game(script, "--verbose");
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("OnSceneLoaded: Evening"), std::string::npos) << verbose.err;

  std::ofstream(dir_ / "data" / "settings.cfg") << "slots-settings 1\nsound of";
  const Result warned = Game(script);
  ASSERT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("Settings: "), std::string::npos) << warned.err;
  EXPECT_EQ(warned.err.find("OnSceneLoaded"), std::string::npos) << warned.err;
}

// Two losing spins (seed 3, a bet of 1: 25 each) from a saved 1,000, then the game ends without
// BACK: by the script's `quit`, by its last line, or by the system's SIGTERM or SIGINT while it
// runs. The next start must find the lowered balance.
TEST_F(EndToEnd, LossesAreSavedWhenTheGameEndsWithoutGoingBack) {
  const std::string spins = "0.3 type Bet 1\n0.5 tap Spin\n6 tap Spin\n";
  const std::pair<const char*, std::string> kEndings[] = {
      {"quit", "12 quit\n"},
      {"end of the script", "12 tap Paytable\n"},
      {"SIGTERM", "12 screenshot spun.png\n100000 quit\n"},
      {"SIGINT", "12 screenshot spun.png\n100000 quit\n"},
  };
  for (const auto& [ending, last] : kEndings) {
    SCOPED_TRACE(ending);
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    fs::remove(dir_ / "spun.png");
    ASSERT_EQ(Cli("save write data/savedGame.gd balance=1000 lv_current=1").status, 0);
    Result r;
    const std::string signal = ending == std::string("SIGTERM")  ? "TERM"
                               : ending == std::string("SIGINT") ? "INT"
                                                                 : "";
    if (signal.empty()) {
      r = Game(spins + last, "--scene Evening");
    } else {
      // Started in the background and sent the signal once the spins are past (the screenshot
      // at 12 s is written); the 100000 s script would otherwise run for hours. The wait has no
      // limit of its own, however slow a busy machine makes the game: it ends when the game does.
      std::ofstream(dir_ / "script.txt") << spins + last;
      // (`true;` ends the `cd ... &&` before the `&`, so the loop runs in the test's folder.)
      r = Shell(std::string("true; '") + SLOTS_BIN +
                "' --headless --data-dir data --seed 3 --locale en_US --scene Evening --script script.txt " +
                "2>game.txt & pid=$!; " +
                "while [ ! -e spun.png ] && kill -0 $pid 2>/dev/null; do sleep 0.1; done; " + "kill -" +
                signal + " $pid; wait $pid");
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(SavedField("balance"), 950);
    EXPECT_EQ(SavedField("betsCount"), 50);
    EXPECT_EQ(SavedField("totalWon"), 0) << "both spins lost, so no payout saved the account";
  }
}

TEST_F(EndToEnd, AGameEndedBeforeAnyAccountSceneLeavesTheSaveFileAlone) {
  ASSERT_EQ(Cli("save write data/savedGame.gd balance=1000 lv_current=1").status, 0);
  const std::string before = ReadAll(dir_ / "data" / "savedGame.gd");
  const Result r = Game("0.3 tap About\n1 quit\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(dir_ / "data" / "savedGame.gd"), before);
}

TEST_F(EndToEnd, BadScriptsAndOptionsStopWithStatusTwoAndSayWhy) {
  const std::tuple<std::string, std::string, std::string> kCases[] = {
      {"0.5 tap Nowhere\n", "", "script line 1: the scene \"Start\" holds no object \"Nowhere\""},
      {"# title\n0.5 tap Spin\n", "", "script line 2: the scene \"Start\" holds no object \"Spin\""},
      {"0.5 type Play 5\n", "", "\"Play\" in scene \"Start\" is not an input field"},
      {"0.5 tap Play\n1.5 tap Evening\n3 tap Evening\n", "",
       "script line 3: the scene \"Evening\" holds no object \"Evening\""},
      {"0.5 key F9\n", "", "script line 1: the key \"F9\" does nothing in scene \"Start\""},
      {"soon tap Play\n", "", "script line 1"},
      {"0.5 quit\n", "--scene Casino", "unknown scene \"Casino\""},
      {"0.5 quit\n", "--size 844", "the size is WIDTHxHEIGHT in pixels"},
      {"0.5 quit\n", "--size 0x390", "the size is WIDTHxHEIGHT in pixels"},
      {"0.5 quit\n", "--size 100x16384", "neither more than four times the other"},
  };
  for (const auto& [script, args, why] : kCases) {
    const Result r = Game(script, args);
    EXPECT_EQ(r.status, 2) << script;
    EXPECT_NE(r.err.find(why), std::string::npos) << script << " gave:\n" << r.err;
  }
  const Result missing = Shell(std::string("'") + SLOTS_BIN + "' --headless --script nothing-here.txt");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the script \"nothing-here.txt\""), std::string::npos)
      << missing.err;
}

// Names the system refuses (longer than a file name may be, a symbolic link to itself, a folder
// where a file belongs) end every command with status 2 and the reason, never an abort.
TEST_F(EndToEnd, PathsTheSystemRefusesGetAClearErrorInEveryCommand) {
  fs::create_symlink("loop", dir_ / "loop");
  fs::create_directories(dir_ / "folder");
  const std::string tooLong(300, 'a');
  const std::string game = std::string("'") + SLOTS_BIN + "' --headless --data-dir data --script ";
  auto shot = [&](const std::string& name, const char* file) {
    std::ofstream(dir_ / file) << "0.5 screenshot " << name << "\n1 quit\n";
    return game + file;
  };
  struct Case {
    std::string command, says;
  };
  const std::vector<Case> table{
      {"eval --machine " + tooLong + " </dev/null", "File name too long"},
      {"eval --machine loop </dev/null", "Too many levels of symbolic links"},
      {"eval --machine folder </dev/null", "is a folder"},
      {"simulate --spins 10 --machine " + tooLong, "File name too long"},
      {"simulate --spins 10 --machine loop", "Too many levels of symbolic links"},
      {"audit x.csv --machine " + tooLong, "File name too long"},
      {"audit x.csv --machine loop", "Too many levels of symbolic links"},
      {"audit " + tooLong + " --machine Evening", "cannot open"},
      {"audit loop --machine Evening", "cannot open"},
      {"audit folder --machine Evening", "cannot open"},
      {"simulate --spins 10 --machine Evening --log loop/x.csv", "cannot write"},
      {"save show " + tooLong, "File name too long"},
      {"save show loop", "Too many levels of symbolic links"},
  };
  for (const auto& c : table) {
    const Result r = Cli(c.command);
    EXPECT_EQ(r.status, 2) << c.command.substr(0, 60) << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.command.substr(0, 60) << " gave:\n" << r.err;
  }
  const std::vector<Case> games{
      {shot(tooLong + ".png", "long.txt"),
       "script line 1: the screenshot \"" + tooLong + ".png\" cannot be written: File name too long"},
      {shot("loop/x.png", "loop-dir.txt"),
       "script line 1: the screenshot \"loop/x.png\" cannot be written: Too many levels of symbolic links"},
      {shot("loop", "loop.txt"), "script line 1: the screenshot \"loop\" cannot be written: Too many levels"},
      {shot("folder", "folder.txt"),
       "script line 1: the screenshot \"folder\" cannot be written: it is a folder"},
      {shot("/proc/slots-shot.png", "proc.txt"),
       "script line 1: the screenshot \"/proc/slots-shot.png\" could not be written"},
      {std::string("'") + SLOTS_BIN + "' --headless --data-dir loop/data --script long.txt",
       "--data-dir \"loop/data\": Too many levels"},
      {std::string("'") + SLOTS_BIN + "' --headless --data-dir " + tooLong + " --script long.txt",
       "File name too long"},
      {std::string("'") + SLOTS_BIN + "' --headless --data-dir long.txt --script long.txt",
       "Not a directory"},
      {game + "folder", "cannot read the script \"folder\""},
  };
  for (const auto& c : games) {
    const Result r = Shell(c.command);
    EXPECT_EQ(r.status, 2) << c.command.substr(0, 80) << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.command.substr(0, 80) << " gave:\n" << r.err;
  }
}

// A player starting the game again meets new spins; --seed repeats a run exactly.
TEST_F(EndToEnd, WithoutASeedEachRunPlaysSpinsOfItsOwn) {
  std::ofstream(dir_ / "spin.txt") << "0.5 tap Spin\n6 quit\n";
  auto grids = [this](const std::string& data, const std::string& seed) {
    const Result run = Shell(std::string("'") + SLOTS_BIN + "' --headless --scene Evening --data-dir " +
                             data + " --script spin.txt " + seed);
    EXPECT_EQ(run.status, 0) << run.err;
    const Result recalled = Cli("recall " + data + " --machine Evening --grids");
    EXPECT_EQ(recalled.status, 0) << recalled.err;
    EXPECT_FALSE(recalled.out.empty()) << "no spin was recorded";
    return recalled.out;
  };
  EXPECT_NE(grids("first", ""), grids("second", ""));
  EXPECT_EQ(grids("third", "--seed 5"), grids("fourth", "--seed 5"));
}

TEST_F(EndToEnd, WithoutADisplayTheGameSaysHowToRunIt) {
  const Result r =
      Shell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") + SLOTS_BIN + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no display found: run `slots --headless --script FILE`"), std::string::npos) << r.err;
}

TEST_F(EndToEnd, TheBenchReportsFrameTimeAndPeakMemory) {
  const Result r = Shell(std::string("'") + SLOTS_BIN + "' --headless --data-dir data --bench-frames 30");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("30 frames in auto-spin, average frame "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" kB"), std::string::npos) << r.out;
}

}  // namespace
