// Every charged spin is kept: the real game auto-spins on a machine and is ended mid-play in
// each way a session ends (Back or quit mid-roll, SIGTERM, SIGKILL at a seeded instant, a crash
// at each step of a spin's commit), then started again. The account it keeps must be the one
// after the newest recalled spin, each recalled balance must follow from the one before, every
// charged spin must be in the history and no temporary file may be left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Shell.h"
#include "account/AccountSide.h"
#include "account/Level.h"
#include "account/Nrbf.h"
#include "recall/RecallFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using slots::ExactAccount;
using slots::recall::SpinRecord;

enum class End { Back, Quit, Term, Kill, Crash };

struct Case {
  const char* name;
  End end;
  std::uint32_t seed;
  const char* crashAt = "";  // SLOTS_CRASH_AT for End::Crash, "%M" standing for the machine
  // Whether the next start tells of a spin whose reels never stopped: -1 either way (a kill
  // at a random instant), else 0 or 1.
  int told = -1;
};

// Auto-spin at a bet of 7 per line; Back or quit at the seeded time, else quit at the end.
std::string Script(End end, double at) {
  std::string s = "0.2 type Bet 7\n0.5 press Spin\n2.5 release Spin\n";
  if (end == End::Back) s += std::to_string(at) + " key Escape\n" + std::to_string(at + 2) + " quit\n";
  if (end == End::Quit) s += std::to_string(at) + " quit\n";
  return s + "18 quit\n";
}

// Where a kill lands: once the run has kept this many spins, and a few milliseconds later. It is
// counted in the run's play rather than on the wall clock, so it lands mid-run however quickly
// the headless frames pass.
struct KillPoint {
  std::size_t spins = 0;
  int jitterMs = 0;
};

// Starts the game in dir, ends it as the case says, and waits for it. True when it ended as
// expected: by itself for Back and quit, by the signal otherwise.
bool RunGame(const fs::path& dir, const std::string& machine, std::uint32_t seed, End end,
             const std::string& crashAt, double at, KillPoint kill) {
  std::ofstream(dir / "script.txt") << Script(end, at);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open((dir / "game.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((dir / "game.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(dir.string().c_str()) != 0) ::_exit(127);
    ::setenv("XDG_DATA_HOME", (dir / "user-data").c_str(), 1);
    if (!crashAt.empty()) ::setenv("SLOTS_CRASH_AT", crashAt.c_str(), 1);
    const std::string seedText = std::to_string(seed);
    ::execl(SLOTS_BIN, SLOTS_BIN, "--headless", "--verbose", "--data-dir", "data", "--seed", seedText.c_str(),
            "--locale", "en_US", "--scene", machine.c_str(), "--script", "script.txt",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (end == End::Term || end == End::Kill) {
    const std::string recall = slots::recall::RecallPath((dir / "data").string(), machine);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A SIGTERM is meant for the running game: its handler is up once it has kept a spin.
    if (end == End::Term) kill.spins = std::max<std::size_t>(kill.spins, 1);
    while (kill.spins > 0 && std::chrono::steady_clock::now() < giveUp &&
           slots::recall::ReadRecall(recall, machine, false).log.records().size() < kill.spins)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(kill.jitterMs));
    ::kill(pid, end == End::Term ? SIGTERM : SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (end == End::Kill) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (end == End::Crash) return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class KeepEndToEnd : public ::testing::TestWithParam<std::tuple<const char*, Case>> {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "data"); }
  slots::testing::TempDir dir_{"keep-e2e"};
};

TEST_P(KeepEndToEnd, TheAccountIsTheOneAfterTheNewestRecalledSpin) {
  const std::string machine = std::get<0>(GetParam());
  const Case& c = std::get<1>(GetParam());
  std::mt19937 rng(c.seed);
  const double at = std::uniform_real_distribution<double>(4.0, 14.0)(rng);
  const KillPoint kill{std::uniform_int_distribution<std::size_t>(0, 3)(rng),
                       std::uniform_int_distribution<int>(0, 40)(rng)};
  std::string crashAt = c.crashAt;
  if (const auto m = crashAt.find("%M"); m != std::string::npos) crashAt.replace(m, 2, machine);

  ASSERT_TRUE(RunGame(dir_, machine, c.seed, c.end, crashAt, at, kill))
      << slots::e2e::ReadAll(dir_ / "game.err");
  const std::string ended = slots::e2e::ReadAll(dir_ / "game.err");
  // The start after it: the game loads, shows what it must and quits.
  std::ofstream(dir_ / "script.txt") << "1 quit\n";
  const slots::e2e::ShellResult again = slots::e2e::RunShell(
      dir_, std::string("'") + SLOTS_BIN + "' --headless --verbose --data-dir data --locale en_US --scene " +
                machine + " --script script.txt");
  ASSERT_EQ(again.status, 0) << again.err;

  const fs::path data = dir_ / "data";
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << "left: " << e.path();

  const auto read =
      slots::recall::ReadRecall(slots::recall::RecallPath(data.string(), machine), machine, false);
  ASSERT_TRUE(read.error.empty()) << read.error;
  const auto& rows = read.log.records();  // newest first
  if (rows.empty()) {
    // Ended before its first spin was kept: nothing was charged, the account is a new player's.
    const auto save = slots::detail::DecodeSave(Bytes(data / "savedGame.gd"));
    if (save.level) {
      EXPECT_EQ(save.level->balance, 10000000.0f);
    }
    return;
  }
  ASSERT_LT(rows.size(), slots::recall::RecallLog::kKept) << "the history must hold every spin of the run";

  // Each balance follows from the one before, from a new player's 10,000,000 chips; so do the
  // totals, so no charged spin is missing from the history.
  ExactAccount before{0, 0, 0, 10'000'000, 0, 0};
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
    const std::int64_t stake = r->free() ? 0 : static_cast<std::int64_t>(r->bet) * 25;
    EXPECT_GT(r->account.generation, before.generation);
    EXPECT_EQ(r->account.balance, before.balance - stake + r->payout);
    EXPECT_EQ(r->account.bets, before.bets + stake);
    EXPECT_EQ(r->account.totalWon, before.totalWon + r->payout);
    EXPECT_EQ(r->balance, static_cast<float>(r->account.balance));
    before = r->account;
  }

  // The save and the side file hold the account after the newest recalled spin.
  const ExactAccount newest = rows.front().account;
  const auto save = slots::detail::DecodeSave(Bytes(data / "savedGame.gd"));
  ASSERT_TRUE(save.level) << save.error;
  EXPECT_TRUE(slots::SaveAgrees(slots::detail::FromStored(*save.level), newest))
      << "save balance " << save.level->balance << ", newest recalled " << newest.balance;
  std::string error;
  const auto side = slots::DecodeSide(Bytes(data / "savedGame.side"), error);
  ASSERT_TRUE(side) << error;
  ExactAccount sideAccount = side->account;
  sideAccount.generation = newest.generation;
  EXPECT_EQ(sideAccount, newest);
  EXPECT_GE(side->shown, newest.generation) << "the newest spin was shown, or told of at the start";

  const bool told = (ended + again.err).find("never stopped on screen; told") != std::string::npos;
  if (c.told >= 0) {
    EXPECT_EQ(told, c.told == 1) << again.err;
  }
  if (c.end == End::Back || c.end == End::Quit) {
    EXPECT_EQ(ended.find("the game was not saved"), std::string::npos) << ended;
  }
}

const Case kCases[] = {
    {"back", End::Back, 11, "", 0},  // leaving stops the reels and shows the spin first
    {"quit", End::Quit, 12},
    {"sigterm", End::Term, 13},
    {"sigkill_a", End::Kill, 14},
    {"sigkill_b", End::Kill, 15},
    {"sigkill_c", End::Kill, 16},
    // The steps of a commit: recall row, save, side file; before each, and with a temporary
    // file written but not yet renamed.
    // The side file is written twice a spin: at its commit and once its reels stopped.
    {"crash_before_recall", End::Crash, 17, "recall-%M.bin:3:begin", 0},
    {"crash_before_save", End::Crash, 18, "savedGame.gd:3:begin", 1},
    {"crash_before_first_save", End::Crash, 19, "savedGame.gd:1:begin", 1},
    {"crash_before_side", End::Crash, 20, "savedGame.side:3:begin", 1},
    {"crash_renaming_recall", End::Crash, 21, "recall-%M.bin:2:rename", 0},
    {"crash_renaming_save", End::Crash, 22, "savedGame.gd:2:rename", 1},
};

INSTANTIATE_TEST_SUITE_P(Ends, KeepEndToEnd,
                         ::testing::Combine(::testing::Values("Evening", "Night", "DayRPG"),
                                            ::testing::ValuesIn(kCases)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param).name;
                         });

// Two games on one data folder: the second is told the first holds it, plays nothing and writes
// nothing there; the first's history and account stay one story.
TEST(KeepOneGamePerFolder, ASecondGameOnAHeldFolderNeitherPlaysNorWrites) {
  slots::testing::TempDir dir{"keep-e2e-two"};
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "second");
  const pid_t first = ::fork();
  if (first == 0) {
    const int out = ::open((dir / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 2);
    if (::chdir(dir.string().c_str()) != 0) ::_exit(127);
    // Auto-spin for long enough in game time that it still plays when the second game is done.
    std::ofstream("first.txt") << "0.2 type Bet 7\n0.5 press Spin\n2.5 release Spin\n120 quit\n";
    ::execl(SLOTS_BIN, SLOTS_BIN, "--headless", "--data-dir", "data", "--seed", "5", "--locale", "en_US",
            "--scene", "Evening", "--script", "first.txt", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The second starts once the first holds the folder and has kept a spin.
  const std::string recall = slots::recall::RecallPath((dir / "data").string(), "Evening");
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < giveUp &&
         slots::recall::ReadRecall(recall, "Evening", false).log.records().empty())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::ofstream(dir / "second" / "s.txt") << "0.2 type Bet 9\n0.5 tap Spin\n4 tap Spin\n8 quit\n";
  const slots::e2e::ShellResult second = slots::e2e::RunShell(
      dir / "second", std::string("'") + SLOTS_BIN +
                          "' --headless --data-dir ../data --locale en_US --scene Evening"
                          " --script s.txt");
  int status = 0;
  ::waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slots::e2e::ReadAll(dir / "first.err");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("another game holds the data folder"), std::string::npos) << second.err;

  const std::string data = (dir / "data").string();
  const auto read = slots::recall::ReadRecall(slots::recall::RecallPath(data, "Evening"), "Evening", false);
  ASSERT_TRUE(read.error.empty()) << read.error;
  ASSERT_FALSE(read.log.empty());
  for (const SpinRecord& r : read.log.records()) EXPECT_EQ(r.bet, 7) << "a spin of the second game";
  const auto save = slots::detail::DecodeSave(Bytes(data + "/savedGame.gd"));
  ASSERT_TRUE(save.level) << save.error;
  EXPECT_TRUE(slots::SaveAgrees(slots::detail::FromStored(*save.level), read.log.records().front().account));
}

}  // namespace
