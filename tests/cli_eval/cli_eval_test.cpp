// slots-cli eval, run as a program: grids on every machine, counters carried over a run,
// and bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Shell.h"
#include "machine/Registry.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The names the tools know, as their hint lists them.
std::string ToolMachineNames() {
  // The separator goes in only once the list holds a name, so the joined text has no leading comma
  // and can match eval's hint word for word.
  std::string names;
  for (const auto& m : slots::ToolMachines(std::string(SLOTS_SOURCE_DIR) + "/machines"))
    names += (names.empty() ? "" : ", ") + m.name;
  return names;
}

// What one run of eval left behind: stdout is split into lines, so a test can compare result lines
// and count them, while stderr stays one string for substring searches.
struct Outcome {
  int status;
  std::vector<std::string> out;
  std::string err;
};

// A scratch folder for the run's files, removed at exit.
fs::path TempDir() {
  static const slots::testing::TempDir scratch("cli-eval");
  return scratch.path();
}

// Starts a new process for each call, so counters carry over between the lines of one input but
// not between calls. The arguments are pasted in unquoted and the shell splits them at spaces;
// only the program's path is quoted.
Outcome Eval(const std::string& args, const std::string& input) {
  slots::e2e::ShellOptions o;
  o.input = input;
  const auto r = slots::e2e::RunShell(TempDir(), std::string("'") + SLOTS_CLI + "' eval " + args, o);
  return {r.status, slots::e2e::Lines(r.out), r.err};
}

// Builds the exact text of one result line, so field order and spacing are checked too. The
// multiplier is passed as text because its printed form is under test, and lines is pasted between
// the brackets: "0,16" becomes [0,16]. The defaults suit a result with no long icon progress.
std::string Json(std::int64_t payout, const char* mp, int hits, const char* jackpot, const char* lines,
                 int progress = 0, bool rewarded = false) {
  return std::string("{\"payout\":") + std::to_string(payout) + ",\"multiplier\":" + mp +
         ",\"hits\":" + std::to_string(hits) + ",\"jackpot\":\"" + jackpot + "\",\"lines\":[" + lines +
         "],\"progress\":" + std::to_string(progress) + ",\"rewarded\":" + (rewarded ? "true" : "false") +
         "}";
}

// Grids as 15 codes, reel 1 first.
const char* kTwoLinesOf2 = "2,7,11,2,13,17,2,2,19,2,7,11,2,13,17";
// Three codes make a reel, so the 2s here are the first cell of all five reels. This grid and
// kWildReel1 differ in separators as well: spaces here, commas there, and eval takes both.
const char* kOneLineOf2 = "2 7 11 2 13 17 2 11 19 2 7 11 2 13 17";
// The first cells read 2, 2, 2, 2, 3. AnyMix pays this as a five-cell line at 75, Evening as four
// 2s at 500, and both report the Mini jackpot.
const char* kMixedJackpot = "2,7,11,2,13,17,2,11,19,2,7,11,3,13,17";
const char* kNoWin = "13,17,19,3,5,7,11,23,2,17,19,23,5,7,11";
// The same codes as kNoWin: the 23s on reels 3 and 4 pay 1000 on the Star machine and nothing on
// Evening.
const char* kTwoStars = "13,17,19,3,5,7,11,23,2,17,19,23,5,7,11";
const char* kCounts = "2,2,2,3,3,5,11,11,11,11,13,17,19,23,1";
// Reels 1 and 2 hold only 0, and each such grid adds 2 to the progress: 2, 4, then the reward on
// the third, which sets it back to 0.
const char* kTwoCovered = "0,0,0,0,0,0,7,11,13,17,19,23,5,7,11";
const char* kWildReel1 = "1,7,11,2,13,17,2,11,19,2,7,11,2,13,17";
const char* kThree2s = "2,17,19,2,5,3,2,11,13,13,13,17,5,7,11";

// The fields agree with the payout: payout = bet x multiplier (plus a collection's award), and
// hits counts the cells of each winning line, 0 when no line won.
TEST(CliEval, GridsOnEveryMachine) {
  // One run of eval: expected holds one string for each grid in input, in order. A blank input
  // line gives no result, as the first case shows.
  struct Case {
    const char* name;
    std::string args;
    std::string input;
    std::vector<std::string> expected;
  };
  // In the largest-bet case single precision rounds twice: 85,899,345 becomes 85,899,344, and its
  // product with 18000 goes to the nearest multiple of 131,072, which is 1,546,188,226,560. In the
  // collection case 38 plus the grid's 2 hits makes 40, so 300 + 11000 = 11300 is paid; the next
  // grid pays 300 again. A bet= setting holds for its own line only: 5 x 18000 = 90000, then 2 x
  // 18000 = 36000.
  const std::vector<Case> cases{
      {"multi jackpot",
       "--machine Evening --bet 2",
       std::string(kTwoLinesOf2) + "\n\n" + kNoWin + "\n",
       {Json(36000, "18000", 5, "Collosal", "0,16"), Json(0, "0", 0, "", "")}},
      // The largest bet: float(85,899,345) x 18000 in single precision, paid in full past 2^31.
      {"a payout past the int range",
       "--machine Evening",
       std::string(kTwoLinesOf2) + " bet=85899345\n",
       {Json(1546188226560, "18000", 5, "Collosal", "0,16")}},
      {"single jackpot on the scatter tables",
       "--machine Night --bet 3",
       std::string(kOneLineOf2) + "\n",
       {Json(17625, "5875", 5, "Collosal", "0")}},
      {"mixed jackpot pays with any-mix",
       "--machine AnyMix",
       std::string(kMixedJackpot) + "\n",
       {Json(75, "75", 5, "Mini", "0")}},
      {"mixed jackpot then four 2s on the standard tables",
       "--machine Evening",
       std::string(kMixedJackpot) + "\n",
       {Json(500, "500", 4, "Mini", "0")}},
      {"two stars", "--machine Star --bet 2", std::string(kTwoStars) + "\n", {Json(2000, "1000", 0, "", "")}},
      {"count mode",
       "--machine CountMode --bet 2",
       std::string(kCounts) + "\n",
       {Json(340, "170", 0, "", "")}},
      {"long icon reward on the third spin",
       "--machine LongIcon9 --bet 2",
       std::string(kTwoCovered) + "\n" + kTwoCovered + "\n" + kTwoCovered + "\n" + kNoWin + "\n",
       {Json(0, "0", 0, "", "", 2), Json(0, "0", 0, "", "", 4), Json(1200, "600", 0, "", "", 0, true),
        Json(0, "0", 0, "", "", 0, false)}},
      {"long icon 10 tables",
       "--machine LongIcon10",
       std::string(kOneLineOf2) + "\n",
       {Json(1750, "1750", 5, "Collosal", "0")}},
      {"nine lines evaluate a reel-1 wild",
       "--machine Evening --lines 9",
       std::string(kWildReel1) + "\n",
       {Json(1500, "1500", 5, "Collosal", "0")}},
      {"collection tables",
       "--machine DayRPG --bet 2",
       std::string(kThree2s) + "\n",
       {Json(600, "300", 3, "", "0,20")}},
      {"a line's own bet",
       "--machine Evening --bet 2",
       std::string(kTwoLinesOf2) + " bet=5\n" + kTwoLinesOf2 + "\n",
       {Json(90000, "18000", 5, "Collosal", "0,16"), Json(36000, "18000", 5, "Collosal", "0,16")}},
      {"a line's collection sums reach the award, then the run goes on from the award",
       "--machine DayRPG",
       std::string(kThree2s) + " collection=38/0/0\n" + kThree2s + "\n",
       {Json(11300, "300", 3, "", "0,20"), Json(300, "300", 3, "", "0,20")}},
      {"a line's long icon progress reaches the reward",
       "--machine LongIcon9 --bet 2",
       std::string(kTwoCovered) + " progress=4\n",
       {Json(1200, "600", 0, "", "", 0, true)}},
      {"single jackpot fraction",
       "--machine Night",
       std::string("2,7,11,2,13,17,2,11,19,2,7,11,2,13,17\n"),
       {Json(5875, "5875", 5, "Collosal", "0")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Eval(c.args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing whole vectors also catches a missing, extra or reordered result line.
    EXPECT_EQ(r.out, c.expected);
  }
}

TEST(CliEval, AMachineNameInAnyCaseIsThatMachine) {
  const std::string grid = std::string(kThree2s) + "\n";
  const Outcome named = Eval("--machine DayRPG", grid), lower = Eval("--machine dayrpg", grid);
  ASSERT_EQ(lower.status, 0) << lower.err;
  EXPECT_EQ(lower.out, named.out);
}

TEST(CliEval, OneEvaluatorForTheWholeRun) {
  // Two counted hits of group 0 per spin: the 20th spin reaches 40 and adds the 11000 award.
  std::string input;
  for (int i = 0; i < 20; ++i) input += std::string(kThree2s) + "\n";
  const Outcome r = Eval("--machine DayRPG", input);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.size(), 20u);
  // After 19 spins the sum is 38, still short of the award. The 20th pays 300 + 11000, and the
  // multiplier stays 300 because the award is added to the payout alone.
  EXPECT_EQ(r.out[18], Json(300, "300", 3, "", "0,20"));
  EXPECT_EQ(r.out[19], Json(11300, "300", 3, "", "0,20"));
}

TEST(CliEval, FractionalMultiplierInShortestForm) {
  const fs::path file = TempDir() / "Half.toml";
  // The temporary stream closes at the end of this statement, so the file is complete before eval
  // opens it.
  std::ofstream(file) << "[GameManager]\nIsSingleJackpot = true\n";
  const Outcome r = Eval("--machine " + file.string() + " --bet 3", std::string(kOneLineOf2) + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // 3 x 8812.5 is 26437.5, and the payout drops the fraction while the multiplier keeps it.
  EXPECT_EQ(r.out, std::vector<std::string>{Json(26437, "8812.5", 5, "Collosal", "0")});
}

TEST(CliEval, BadInputExitsWithStatus2) {
  const fs::path bad = TempDir() / "Bad.toml";
  // The misspelt key sits on the file's second line, which the expected message names as ":2:".
  std::ofstream(bad) << "[Payout]\nProgres = 1\n";
  const fs::path endless = TempDir() / "Endless.toml";
  std::ofstream(endless) << "[GameManager]\nIsMultiJackpot = true\n[SpinBtn]\n_spinTime = inf\n";
  struct Case {
    const char* name;
    std::string args, input;
    // How many result lines are on stdout when eval stops: grids before the bad line have already
    // been evaluated and printed.
    std::size_t printed;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a code that is no symbol", "--machine Evening",
       std::string(kNoWin) + "\n" + "4,7,11,2,13,17,2,11,19,2,7,11,2,13,17\n", 1, "line 2:"},
      {"fourteen codes", "--machine Evening", "\n2,7,11,2,13,17,2,11,19,2,7,11,2,13\n", 0, "line 2:"},
      {"a word", "--machine Evening", "two,7,11,2,13,17,2,11,19,2,7,11,2,13,17\n", 0, "line 1:"},
      {"a bet of 0 on a line", "--machine Evening", std::string(kNoWin) + " bet=0\n", 0, "line 1: bet="},
      {"two collection sums", "--machine DayRPG", std::string(kNoWin) + " collection=1/2\n", 0,
       "line 1: collection="},
      {"an unknown setting", "--machine Evening", std::string(kNoWin) + " colour=3\n", 0,
       "unknown setting \"colour\""},
      {"settings without a grid", "--machine Evening", "bet=3\n", 0, "line 1: expected 15"},
      {"unknown machine", "--machine Nowhere", "", 0,
       "Nowhere: no such machine file\nthe machines are " + ToolMachineNames() +
           ", or give a machine file\n"},
      {"bad machine file", "--machine " + bad.string(), "", 0,
       bad.string() + ":2: unknown key 'Progres' in [Payout]"},
      {"machine file value out of range", "--machine " + endless.string(), std::string(kNoWin) + "\n", 0,
       endless.string() + ":4: key '_spinTime' in [SpinBtn] must be a time in seconds"},
      {"bet of 0", "--machine Evening --bet 0", "", 0, "--bet"},
      {"lines other than 25 or 9", "--machine Evening --lines 10", "", 0, "lines"},
      {"a line longer than any grid line", "--machine Evening",
       std::string(kNoWin) + "\n" + std::string(5000, ' ') + kNoWin + "\n", 1,
       "line 2: longer than 4096 characters"},
      {"control characters echoed", "--machine Evening", std::string(kNoWin) + " \x1b[31m=3\n", 0,
       "unknown setting \"\\e[31m\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Eval(c.args, c.input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.size(), c.printed);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Checked for every case, though only the last one feeds in a raw escape; its message must
    // show the byte as the two characters \e.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
  }
}

// An endless line is refused once it passes the limit; eval never waits for its end.
TEST(CliEval, AnEndlessLineIsRefusedWithoutReadingItWhole) {
  // tr removes the newlines, so eval sees one line of 2s that never ends. The shell returns the
  // status of the pipeline's last command, and timeout passes on eval's own status, or gives 124
  // if it had to stop eval after 60 seconds.
  const std::string cmd = "yes 2 | tr -d '\\n' | timeout 60 " + std::string(SLOTS_CLI) +
                          " eval --machine Evening >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  // system returns a wait status, and WEXITSTATUS has a meaning only if the shell exited normally.
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 2) << "124 means it kept reading";
}

}  // namespace
