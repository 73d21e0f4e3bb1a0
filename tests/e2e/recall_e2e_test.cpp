// Game recall through the real binaries: scripted sessions of the game, then `slots-cli
// recall` reads what each machine kept and `slots-cli eval` pays every recalled grid again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Shell.h"
#include "machine/Registry.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::vector<std::string> lines;  // stdout, line by line
  std::string err;
};

class RecallEndToEnd : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "data"); }

  Result Shell(const std::string& command) {
    const slots::e2e::ShellResult r = slots::e2e::RunShell(dir_, command);
    return {r.status, slots::e2e::Lines(r.out), r.err};
  }
  // Auto-spin on the machine at a small bet for about `seconds` of game time, then the script's
  // `after` lines (timed from the stop) and quit.
  void Play(int seed, int seconds, const std::string& after = "") {
    std::ofstream(dir_ / "script.txt") << "0.2 type Bet 7\n0.5 press Spin\n2.5 release Spin\n"
                                       << seconds << " tap Spin\n"
                                       << after << seconds + 8 << " quit\n";
    const Result r =
        Shell(std::string("'") + SLOTS_BIN + "' --headless --data-dir data --seed " + std::to_string(seed) +
              " --locale en_US --scene " + GetParam() + " --script script.txt");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  Result Cli(const std::string& args) { return Shell(std::string("'") + SLOTS_CLI_BIN + "' " + args); }
  Result Recall(const std::string& args) {
    return Cli("recall data --machine " + std::string(GetParam()) + args);
  }

  slots::testing::TempDir dir_{"recall-e2e"};
};

// The text of a field in a one-line JSON object: a number, a string or an array.
std::string Field(const std::string& json, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const auto at = json.find(k);
  if (at == std::string::npos) return "(missing)";
  const auto from = at + k.size();
  const auto end = json[from] == '[' ? json.find(']', from) + 1 : json.find_first_of(",}", from + 1);
  return json.substr(from, end - from);
}

// A record's JSON without its place in the listing.
std::string WithoutNumber(const std::string& json) {
  const auto at = json.find("\"number\":");
  const auto end = json.find(',', at);
  return at == std::string::npos ? json : json.substr(0, at) + json.substr(end + 1);
}

TEST_P(RecallEndToEnd, SpinsAreKeptAcrossARestartAndEvalPaysEveryOneAgain) {
  Play(5, 30);
  const Result first = Recall(" --json");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_GE(first.lines.size(), 5u);
  ASSERT_LE(first.lines.size(), 9u) << "the first session should leave room in the ring";

  // A second run of the game with the same data folder adds its spins in front.
  // Its History panel, opened by a script, is on the screenshot.
  Play(6, 18, "23 screenshot reels.png\n23.5 tap History\n24 screenshot history.png\n");
  ASSERT_TRUE(fs::exists(dir_ / "reels.png") && fs::exists(dir_ / "history.png"));
  EXPECT_NE(fs::file_size(dir_ / "reels.png"), fs::file_size(dir_ / "history.png"))
      << "the panel did not open";
  const Result kept = Recall(" --json");
  ASSERT_EQ(kept.status, 0) << kept.err;
  ASSERT_EQ(kept.lines.size(), 10u) << "the ring holds the ten newest";
  // Some m spins of the second run come first, then the first run's newest 10 - m unchanged.
  std::size_t m = 0;
  for (std::size_t tried = 1; tried < kept.lines.size() && m == 0; ++tried) {
    bool same = kept.lines.size() - tried <= first.lines.size();
    for (std::size_t k = tried; k < kept.lines.size() && same; ++k)
      same = WithoutNumber(kept.lines[k]) == WithoutNumber(first.lines[k - tried]);
    if (same) m = tried;
  }
  EXPECT_NE(m, 0u) << "the first run's spins were not kept behind the second run's";
  for (std::size_t k = 1; k < kept.lines.size(); ++k)
    EXPECT_GE(std::stoll(Field(kept.lines[k - 1], "playedAt")), std::stoll(Field(kept.lines[k], "playedAt")))
        << "newest first";

  // Every recalled spin, paid again by eval from the grid lines alone.
  const Result paid = Shell(std::string("'") + SLOTS_CLI_BIN + "' recall data --machine " + GetParam() +
                            " --grids | '" + SLOTS_CLI_BIN + "' eval --machine " + GetParam());
  ASSERT_EQ(paid.status, 0) << paid.err;
  ASSERT_EQ(paid.lines.size(), kept.lines.size());
  int won = 0;
  for (std::size_t k = 0; k < kept.lines.size(); ++k) {
    SCOPED_TRACE(kept.lines[k]);
    EXPECT_EQ(Field(paid.lines[k], "payout"), Field(kept.lines[k], "payout"));
    EXPECT_EQ(Field(paid.lines[k], "lines"), Field(kept.lines[k], "lines"));
    EXPECT_EQ(Field(paid.lines[k], "jackpot"), Field(kept.lines[k], "jackpot"));
    won += Field(kept.lines[k], "payout") != "0" ? 1 : 0;
  }
  EXPECT_GE(won, 1) << "no recalled spin won: the round trip proved little";

  const Result text = Recall("");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.lines.front().rfind(std::string(GetParam()) + " #1  ", 0), 0u) << text.lines.front();
}

std::vector<std::string> MachineNames() {
  const auto registry = slots::MachineRegistry::Read(std::string(SLOTS_SOURCE_DIR) + "/machines");
  std::vector<std::string> names;
  for (const auto& m : registry.machines()) names.push_back(m.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Machines, RecallEndToEnd, ::testing::ValuesIn(MachineNames()),
                         [](const auto& p) { return p.param; });

TEST(RecallCli, BadRequestsExitWithStatus2) {
  const slots::testing::TempDir dir("recall-cli");
  std::ofstream(dir / "recall-Night.bin") << "not a recall file";
  ASSERT_EQ(::mkfifo((dir / "recall-Evening.bin").c_str(), 0644), 0);  // read, it would wait forever
  fs::create_directories(dir / "recall-DayRPG.bin");
  struct Case {
    const char* name;
    std::string args;
    std::string message;
  };
  const std::vector<Case> cases{
      {"no folder", "recall " + (dir / "missing").string(), "missing: No such file or directory"},
      {"a machine the game does not have", "recall " + dir.string() + " --machine Nope",
       "no machine \"Nope\""},
      {"a pipe in place of a recall file", "recall " + dir.string() + " --machine Evening",
       "recall-Evening.bin: it is not a regular file"},
      {"a folder in place of a recall file", "recall " + dir.string() + " --machine DayRPG",
       "recall-DayRPG.bin: Is a directory"},
      {"grids of every machine", "recall " + dir.string() + " --grids", "--grids needs --machine"},
      {"a path for a machine", "recall " + dir.string() + " --machine ../x", "not a machine name"},
      {"a damaged file", "recall " + dir.string() + " --machine Night", "bad magic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const slots::e2e::ShellResult r = slots::e2e::RunShell(std::string("'") + SLOTS_CLI_BIN + "' " + c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::exists(dir / "recall-Night.bin")) << "the tool moved a file it only reads";
}

}  // namespace
