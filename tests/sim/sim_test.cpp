/*
 * Checks the simulator from a single draw up to the finished command-line tool. The first tests
 * call the library directly: grids against the reel pools, outcomes written by hand through Stats,
 * whole runs through Simulate, and log texts through ReadSpinLog. The later ones share the SimTool
 * fixture, which writes a machine file and starts the built program through a shell, so they see
 * just its exit status, its output and the files it leaves. There status 0 means success, 1 a log
 * that fails its audit, and 2 input that was refused. Where outcomes are added to a Stats by hand,
 * Finish is called before the figures are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Draw.h"
#include "core/Round.h"
#include "core/SpinBlock.h"
#include "e2e/Shell.h"
#include "sim/Audit.h"
#include "sim/Report.h"
#include "sim/SimMachine.h"
#include "sim/Simulate.h"
#include "sim/Stats.h"
#include "support/TempDir.h"

namespace slots::sim {
namespace {

namespace fs = std::filesystem;

// Machines by their hub flags.
const Configure kMulti = [](core::MachineFlags& h, core::FeatureState&) { h.IsMultiJackpot = true; };
// The free-spin test expects awards of 7, 35 or 70 from this configuration and no other size, so a
// change to these flags may need a change to that list.
const Configure kScatter = [](core::MachineFlags& h, core::FeatureState&) {
  h.IsScatter = true;
  h.ScatterIndex = 1;
  h.IsSingleJackpot = true;
  h.IsFreeMode = true;
};
// Unlike the scatter above, this one may award just 15 free spins at a time, which gives the
// free-spin test a second rule to check.
const Configure kStarScatter = [](core::MachineFlags& h, core::FeatureState&) {
  h.IsScatter = true;
  h.ScatterIndex = 23;
  h.IsStar = true;
};

// ---- the draw through the simulated machine ----

TEST(SimDraw, PerReelCodeFrequenciesFollowThePools) {
  SimMachine m(kMulti, 7, 0);
  // The order matters: pools[r] is compared with the cells of reel r, so two pools swapped here
  // would fail the comparison.
  const std::array<std::span<const std::int32_t>, 5> pools{core::kPool1, core::kPool2, core::kPool3,
                                                           core::kPool4, core::kPool5};
  constexpr int kGrids = 100000;
  std::array<std::map<std::int32_t, double>, 5> seen;
  for (int g = 0; g < kGrids; ++g) {
    // The grid is drawn straight from the machine's source, with no evaluation in between. Cell 0
    // is a filler that stays 0; reel r, counted from 0, holds cells 1 + 3r to 3 + 3r, so the
    // second reel is cells 4, 5 and 6.
    const Grid grid = core::DrawGrid(m.source());
    ASSERT_EQ(grid[0], 0);
    for (std::size_t r = 0; r < 5; ++r)
      for (std::size_t c = 0; c < 3; ++c) seen[r][grid[1 + 3 * r + c]] += 1;
  }
  for (std::size_t r = 0; r < 5; ++r) {
    // A code may stand in a pool several times, and its number of copies sets how often it should
    // be drawn.
    std::map<std::int32_t, double> copies;
    for (const auto code : pools[r]) copies[code] += 1;
    double chi2 = 0;
    for (const auto& [code, n] : copies) {
      // Each grid shows three cells of a reel. A code filling 1 place in 10 is thus expected 3 *
      // 100000 / 10 = 30000 times, and a count that is 300 off adds 300 * 300 / 30000 = 3 to chi2.
      const double expected = 3.0 * kGrids * n / static_cast<double>(pools[r].size());
      // Indexing the map adds a zero for a code that was never drawn, so such a code adds its
      // whole expected count to chi2 instead of being passed over.
      const double d = seen[r][code] - expected;
      chi2 += d * d / expected;
    }
    // The sum above visits just the codes of the pool, so a drawn code that the pool lacks has to
    // be looked for separately.
    for (const auto& [code, n] : seen[r])
      EXPECT_TRUE(copies.count(code)) << "reel " << r + 1 << " code " << code;
    // At most 9 degrees of freedom: 27.9 is the 0.1% point.
    EXPECT_LT(chi2, 27.9) << "reel " << r + 1;
  }
}

// ---- the figures of a run ----

TEST(SimStats, BucketsWinClassesAndTrials) {
  constexpr std::int32_t stake = 250;
  struct Case {
    std::int32_t payout;
    std::size_t bucket;
    int winClass;
  };
  // The payouts sit on both sides of each limit. In stakes, the buckets after zero begin above 0
  // and at 1, 2, 5, 10, 50 and 100, while the win classes begin at 3, 5 and 10. So 749 and 750
  // share bucket 3, but only 750, exactly three stakes, has a class.
  const std::vector<Case> cases{{0, 0, -1},    {1, 1, -1},    {249, 1, -1},  {250, 2, -1},
                                {499, 2, -1},  {500, 3, -1},  {749, 3, -1},  {750, 3, 0},
                                {1249, 3, 0},  {1250, 4, 1},  {2499, 4, 1},  {2500, 5, 2},
                                {12499, 5, 2}, {12500, 6, 2}, {24999, 6, 2}, {25000, 7, 2}};
  for (const auto& c : cases) {
    // A new Stats for each payout keeps the expected arrays down to a single 1.
    Stats s(stake);
    s.Add({c.payout, false, 0, 0, core::Jackpot::None, 0});
    s.Finish();
    std::array<std::uint64_t, 8> want{};
    want[c.bucket] = 1;
    EXPECT_EQ(s.distribution(), want) << c.payout;
    std::array<std::uint64_t, 3> classes{};
    // A winClass of -1 stands for no class and must not reach the cast, where it would become a
    // huge index.
    if (c.winClass >= 0) classes[static_cast<std::size_t>(c.winClass)] = 1;
    EXPECT_EQ(s.winClasses(), classes) << c.payout;
    EXPECT_EQ(s.hits(), c.payout >= 1 ? 1u : 0u);
  }

  // Trials: paid 0 + free 500 + free 0, then paid 250: trial payouts 2 and 1 stakes.
  Stats s(stake);
  // The fields are payout, free, free spins left before, free spins awarded, jackpot and
  // collection award. This paid spin wins nothing but awards 7, so the free spins after it belong
  // to its trial.
  s.Add({0, false, 0, 7, core::Jackpot::None, 0});
  s.Add({500, true, 7, 0, core::Jackpot::Collosal, 0});
  s.Add({0, true, 6, 0, core::Jackpot::None, 0});
  // The last field counts as one collection award, but its 11000 stays out of the total won, which
  // is 500 + 250 = 750.
  s.Add({250, false, 0, 0, core::Jackpot::Mega, 11000});
  s.Finish();
  EXPECT_EQ(s.spins(), 4u);
  EXPECT_EQ(s.paidSpins(), 2u);
  EXPECT_EQ(s.freeSpins(), 2u);
  // Only the two paid spins add a stake, so the bet is 2 * 250 and the RTP is 750 / 500 = 1.5.
  EXPECT_EQ(s.totalBet(), 500);
  EXPECT_EQ(s.totalWon(), 750);
  EXPECT_DOUBLE_EQ(s.rtp(), 1.5);
  EXPECT_NEAR(s.trialSd(), std::sqrt(0.5), 1e-12);  // sample sd of {2, 1}
  // The interval is built on the two trials and not on the four spins: 1.96 * 0.7071 / 1.4142 =
  // 0.98.
  EXPECT_NEAR(s.rtpCi95(), 1.96 * std::sqrt(0.5) / std::sqrt(2.0), 1e-12);
  // Per spin: {0, 2, 0, 1} stakes.
  EXPECT_NEAR(s.sd(), std::sqrt((0 + 4 + 0 + 1 - 4 * 0.75 * 0.75) / 3.0), 1e-12);
  // The largest payout is given in stakes: 500 / 250.
  EXPECT_DOUBLE_EQ(s.maxWin(), 2.0);
  // A trigger counts once, however many spins it awards; the next figure holds the 7.
  EXPECT_EQ(s.freeSpinTriggers(), 1u);
  EXPECT_EQ(s.freeSpinsAwarded(), 7u);
  EXPECT_EQ(s.jackpots(), (std::array<std::uint64_t, 4>{0, 1, 0, 1}));
  EXPECT_EQ(s.collectionAwards(), 1u);
}

TEST(SimRun, SameSeedAndThreadsGiveTheSameFigures) {
  RunOptions o;
  // 40001 leaves a remainder of 2 over three threads, so the shares are uneven and repeatability
  // is checked for that case too.
  o.spins = 40001;
  o.threads = 3;
  o.seed = 99;
  const Stats a = Simulate(kScatter, o), b = Simulate(kScatter, o);
  EXPECT_EQ(a.spins(), 40001u);
  // A report points to its Stats, so a and b must outlive it. The other fields are equal in both,
  // which leaves the run's own figures as the only thing that can make the JSON differ.
  SimReport ra{"m", o.bet, 0, &a, {}}, rb{"m", o.bet, 0, &b, {}};
  EXPECT_EQ(ToJson(ra), ToJson(rb));
  o.seed = 100;
  const Stats c = Simulate(kScatter, o);
  SimReport rc{"m", o.bet, 0, &c, {}};
  EXPECT_NE(ToJson(ra), ToJson(rc));
  // The total won is compared as well, so the difference is shown to lie in the play itself.
  EXPECT_NE(a.totalWon(), c.totalWon());
}

TEST(SimRun, ThreadsSplitTheSpinsExactly) {
  for (const unsigned threads : {1u, 2u, 7u}) {
    std::uint64_t sum = 0;
    // 1003 leaves a remainder of 1 over two threads and of 2 over seven; a share that just rounded
    // down would lose those spins.
    for (unsigned t = 0; t < threads; ++t) sum += ShareOf(1003, threads, t);
    EXPECT_EQ(sum, 1003u);
    RunOptions o;
    o.spins = 1003;
    o.threads = threads;
    EXPECT_EQ(Simulate(kMulti, o).spins(), 1003u);
  }
}

TEST(SimRun, RtpConfidenceIntervalsCoverTheLongRunValue) {
  RunOptions big;
  // The long run has 80 times the spins of a short one, so its own error is about a ninth of
  // theirs and it can stand in for the true RTP.
  big.spins = 4'000'000;
  // hardware_concurrency may return 0 when the count is unknown, so the maximum also guards
  // against a run with no threads.
  big.threads = std::max(2u, std::thread::hardware_concurrency());
  big.seed = 1;
  const double truth = Simulate(kMulti, big).rtp();
  int covered = 0;
  constexpr int kRuns = 20;
  for (int i = 0; i < kRuns; ++i) {
    RunOptions o;
    o.spins = 50'000;
    o.threads = 1;
    // The seeds run from 1000 to 1019, apart from each other and from the long run's seed 1, so
    // that no run repeats another's draws.
    o.seed = 1000 + static_cast<std::uint64_t>(i);
    const Stats s = Simulate(kMulti, o);
    if (std::fabs(s.rtp() - truth) <= s.rtpCi95()) ++covered;
  }
  // About 19 of the 20 intervals should hold the value; 16 leaves room for chance but still
  // catches intervals that are clearly too narrow.
  EXPECT_GE(covered, 16) << "95% intervals should hold the long-run RTP " << truth << " in most runs";
}

// ---- free spins ----

TEST(SimFreeSpins, OnlyScatterMachinesPlayThemAndTheyAreAccountedFor) {
  struct Case {
    const char* name;
    Configure configure;
    bool scatter;
    // The sizes an award may have. With an empty list, an award of any size fails the test.
    std::vector<std::int32_t> awards;
  };
  const std::vector<Case> cases{{"lines only", kMulti, false, {}},
                                {"wild scatter", kScatter, true, {7, 35, 70}},
                                {"star scatter", kStarScatter, true, {15}}};
  for (const auto& c : cases) {
    SimMachine m(c.configure, 5, 0);
    // Stats takes the whole stake, 25 times the bet, while Spin below takes the bet itself.
    Stats s(10000 * 25);
    std::uint64_t awarded = 0, played = 0;
    for (int i = 0; i < 60000; ++i) {
      // Read before the spin, because playing it changes the count: a free spin uses one up and an
      // award adds more.
      const std::int32_t pending = m.pendingFreeSpins();
      const SpinOutcome o = m.Spin(10000);
      s.Add(o);
      // The test works both ways: a waiting free spin must be played before the next paid one, and
      // no spin is free without one waiting.
      EXPECT_EQ(o.free, pending >= 1) << c.name;
      EXPECT_EQ(o.freeLeftBefore, pending);
      if (o.free) ++played;
      if (o.freeSpinsAwarded) {
        awarded += static_cast<std::uint64_t>(o.freeSpinsAwarded);
        EXPECT_NE(std::find(c.awards.begin(), c.awards.end(), o.freeSpinsAwarded), c.awards.end()) << c.name;
      }
    }
    s.Finish();
    // The loop may stop in the middle of a free run, so the spins still waiting are counted in.
    // With 14 awarded and 10 played, 4 must be left.
    EXPECT_EQ(awarded, played + static_cast<std::uint64_t>(m.pendingFreeSpins())) << c.name;
    EXPECT_EQ(s.freeSpins(), played);
    EXPECT_EQ(s.freeSpinsAwarded(), awarded);
    // The balance above would also hold at zero on both sides, so a scatter machine must be seen
    // to play at least one free spin.
    if (c.scatter)
      EXPECT_GT(played, 0u) << c.name;
    else
      EXPECT_EQ(played, 0u) << c.name;
  }
}

// ---- reading spin logs ----

LogReadResult ReadText(const std::string& text, LogStart start = {}) {
  // The name passed here has no file behind it; it is what error messages begin with, as in
  // "log.csv:3:".
  std::istringstream in(text);
  return ReadSpinLog(in, "log.csv", start);
}

TEST(SpinLogRead, ReplaysTheRunningRtpAsTheGameComputesIt) {
  // A free spin with no bets yet counts the total bet as 1; a space before % is accepted.
  const auto r = ReadText(
      "No,Bet,Payout,RTP(Till now)\n"
      "0,10,5,500.00%,0.020,Free Spin:  7,\n"
      "1,10,250,101.59 %,1.000,,\n"
      "2,10,0,50.90%,0.000,,\n"
      "3,10,750000,99900.80%,3000.000,,Collosal\n");
  ASSERT_TRUE(r.summary) << r.error;
  const LogSummary& s = *r.summary;
  EXPECT_EQ(s.inconsistentRows, 0u) << s.firstInconsistency;
  EXPECT_EQ(s.rows, 4u);
  EXPECT_EQ(s.freeRows, 1u);
  EXPECT_EQ(s.paidRows, 3u);
  // The 1 that stands in for the missing bet stays in the running division: 5/1, then 255/251 =
  // 101.59%, 255/501 = 50.90% and 750255/751 = 99900.80%. The reported total leaves it out and is
  // three stakes of 250.
  EXPECT_EQ(s.totalBet, 750);
  EXPECT_EQ(s.totalWon, 750255);
  // The free row's payout of 5 counts as a hit like the paid ones.
  EXPECT_EQ(s.hits, 3u);
  EXPECT_EQ(s.jackpots[3], 1u);
  EXPECT_EQ(s.commonBet, 10);
}

// The game adds its shown totals exactly and pays past the int range: a log of large stakes and
// payouts above 2^31 follows from its rows, each running RTP from the exact totals.
TEST(SpinLogRead, ReplaysExactTotalsWithPayoutsPastTheIntRange) {
  std::string text = "No,Bet,Payout,RTP(Till now)\n";
  std::int64_t won = 0, bets = 0, sum = 0;
  constexpr std::int32_t kBet = 1'000'001;  // a stake of 25,000,025, which no float holds
  for (int i = 0; i < 400; ++i) {
    // Every seventh row pays about 3,000,000,000, above the int limit of 2,147,483,647. Other
    // multiples of 3 or 5 pay nothing, so the RTP moves both up and down.
    const std::int64_t payout = i % 7 == 0 ? 3'000'000'000LL + i : i % 3 == 0 ? 0 : 12'345'677LL * (i % 5);
    bets += std::int64_t{kBet} * 25;
    won += payout;
    sum += payout;
    char rtp[64];
    // The RTP comes from core::ReturnToPlayer and is rounded to two decimals as a log shows it.
    // The first row gives 3,000,000,000 / 25,000,025, written as 11999.99%.
    std::snprintf(rtp, sizeof rtp, "%.2f%%", static_cast<double>(core::ReturnToPlayer(won, bets)) * 100.0);
    // The fifth field is 1.000 whatever the payout is, so the test passes only while the reader
    // does not hold that field against the payout.
    text += std::to_string(i) + "," + std::to_string(kBet) + "," + std::to_string(payout) + "," + rtp +
            ",1.000,,\n";
  }
  const auto r = ReadText(text);
  ASSERT_TRUE(r.summary) << r.error;
  EXPECT_EQ(r.summary->inconsistentRows, 0u) << r.summary->firstInconsistency;
  EXPECT_EQ(r.summary->totalWon, sum);
  EXPECT_EQ(r.summary->totalBet, bets);
}

TEST(SpinLogRead, FlagsRowsThatDoNotFollowFromTheRowsBefore) {
  struct Case {
    const char* what;
    std::string rows;
    std::uint64_t line;
  };
  const std::vector<Case> cases{
      {"payout raised", "0,10,250,100.00%,1.000,,\n1,10,900,100.00%,1.000,,\n", 3},
      {"row skipped", "0,10,250,100.00%,1.000,,\n2,10,250,100.00%,1.000,,\n", 3},
      {"rtp off by a cent", "0,10,250,100.01%,1.000,,\n", 2},
      {"account had earlier spins", "0,10,250,50.00%,1.000,,\n", 2},
  };
  for (const auto& c : cases) {
    const auto r = ReadText("No,Bet,Payout,RTP(Till now)\n" + c.rows);
    ASSERT_TRUE(r.summary) << c.what << ": " << r.error;
    // A wrong row can put later ones out as well, so the count has only a lower limit while the
    // first line is exact.
    EXPECT_GE(r.summary->inconsistentRows, 1u) << c.what;
    EXPECT_EQ(r.summary->firstInconsistentLine, c.line) << c.what;
  }
  // Given the account's totals at the start, the last case is consistent.
  const auto r = ReadText("No,Bet,Payout,RTP(Till now)\n0,10,250,50.00%,1.000,,\n", {0, 250});
  // The start is 0 won and 250 bet, so the row gives (0 + 250) / (250 + 250) = 50%.
  ASSERT_TRUE(r.summary);
  EXPECT_EQ(r.summary->inconsistentRows, 0u) << r.summary->firstInconsistency;
}

TEST(SpinLogRead, RefusesStartingTotalsNoAccountHolds) {
  // An infinite start makes every expected RTP infinite, which would match any row.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Each pair is won, then bets, and each bad value appears on both sides. NaN needs cases of its
  // own because it compares false with every number, so a plain test for a negative total would
  // let it through.
  const std::vector<LogStart> starts{{inf, 0}, {0, inf}, {nan, 0}, {0, nan}, {-1, 0}, {0, -250}};
  for (const auto& start : starts) {
    const auto r = ReadText("No,Bet,Payout,RTP(Till now)\n0,10,900,100.00%,1.000,,\n", start);
    EXPECT_FALSE(r.summary) << start.won << " / " << start.bets;
    EXPECT_NE(r.error.find("starting totals"), std::string::npos) << r.error;
  }
}

TEST(SpinLogRead, UnreadableFilesNameTheLine) {
  struct Case {
    std::string text;
    std::string where;
  };
  // Unlike a row that does not add up, which is counted in a summary, each of these stops the
  // reading and gives no summary. They cover an empty file, a short header, a missing field, a
  // payout that is no number, a missing percent sign, a zero bet, and an unknown jackpot and note.
  const std::vector<Case> cases{
      {"", "log.csv:1:"},
      {"No,Bet,Payout\n", "log.csv:1:"},
      {"No,Bet,Payout,RTP(Till now)\n0,10,250,100.00%,1.000,\n", "log.csv:2:"},
      {"No,Bet,Payout,RTP(Till now)\n0,10,250,100.00%,1.000,,\n1,10,x,100.00%,1.000,,\n", "log.csv:3:"},
      {"No,Bet,Payout,RTP(Till now)\n0,10,250,100.00,1.000,,\n", "log.csv:2:"},
      {"No,Bet,Payout,RTP(Till now)\n0,0,250,100.00%,1.000,,\n", "log.csv:2:"},
      {"No,Bet,Payout,RTP(Till now)\n0,10,250,100.00%,1.000,,Jackpot\n", "log.csv:2:"},
      {"No,Bet,Payout,RTP(Till now)\n0,10,250,100.00%,1.000,Bonus,\n", "log.csv:2:"},
  };
  for (const auto& c : cases) {
    const auto r = ReadText(c.text);
    EXPECT_FALSE(r.summary) << c.text;
    // rfind with position 0 can match only at the start, so this asks whether the error begins
    // with the file and line.
    EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << r.error;
  }
}

// ---- the tool, end to end ----

struct ToolResult {
  int status;
  std::string out;
};

ToolResult RunTool(const std::string& args) {
  slots::e2e::ShellOptions o;
  // Refusals are looked for in the same text as results, so the error stream has to be joined to
  // the output.
  o.errIntoOut = true;
  // Only the program's path is quoted. The arguments reach the shell as they are, so the paths put
  // into them must hold no spaces.
  const auto r = slots::e2e::RunShell(std::string("'") + SLOTS_CLI + "' " + args, o);
  return {r.status, r.out};
}

class SimTool : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = (dir_ / "Scatter.toml").string();
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the tool reads it. The flags are those of kScatter without IsFreeMode.
    std::ofstream(machine_) << "[GameManager]\nIsScatter = true\nScatterIndex = 1\nIsSingleJackpot = true\n";
  }
  [[nodiscard]] std::string Path(const char* name) const { return (dir_ / name).string(); }
  slots::testing::TempDir dir_{"sim-tool"};
  std::string machine_;
};

// The figures without what says how the run was played: its vector unit and its time.
std::string WithoutTiming(std::string json) {
  // Everything from the vector unit on is cut away, so a figure written after that key would go
  // uncompared. Text with neither key is returned whole.
  auto at = json.find(",\"vector_unit\"");
  if (at == std::string::npos) at = json.find(",\"seconds\"");
  return at == std::string::npos ? json : json.substr(0, at);
}

TEST_F(SimTool, SimulateJsonIsReproducibleAndCountsFreeSpins) {
  const std::string args = "simulate --machine " + machine_ + " --spins 30000 --threads 2 --json --seed ";
  const auto a = RunTool(args + "3"), b = RunTool(args + "3"), c = RunTool(args + "4");
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(WithoutTiming(a.out), WithoutTiming(b.out));
  EXPECT_NE(WithoutTiming(a.out), WithoutTiming(c.out));
  for (const char* key :
       {"\"machine\":", "\"spins\":30000", "\"rtp\":", "\"rtp_ci95\":", "\"hit_rate\":",
        "\"volatility_index\":", "\"free_spins_per_trigger\":", "\"Collosal\":", "\"collection_awards\":",
        "\"max_win\":", "\"win_classes\":", "\"100+\":", "\"spins_per_second\":"})
    EXPECT_NE(a.out.find(key), std::string::npos) << key;
  // One rate per worker thread.
  const auto rates = a.out.find("\"thread_spins_per_second\":[");
  ASSERT_NE(rates, std::string::npos) << a.out;
  // The slice runs from the key up to the closing bracket. Two threads give two rates, and so
  // exactly one comma.
  const std::string list = a.out.substr(rates, a.out.find(']', rates) - rates);
  EXPECT_EQ(std::count(list.begin(), list.end(), ','), 1) << list;
  EXPECT_EQ(a.out.find("\"free_spins\":0,"), std::string::npos) << "a wild-scatter machine plays free spins";
}

TEST_F(SimTool, LoggedRunPassesAuditAndTamperingFailsIt) {
  const std::string log = Path("spins.csv");
  // The tool refuses a log from several threads, so none are asked for here.
  const auto sim = RunTool("simulate --machine " + machine_ + " --spins 20000 --seed 11 --log " + log);
  ASSERT_EQ(sim.status, 0) << sim.out;
  const auto ok = RunTool("audit " + log + " --machine " + machine_ + " --sim-spins 400000 --json");
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("\"rows\":20000"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("\"rows_consistent\":true"), std::string::npos) << ok.out;

  // Raise one payout: the running RTP of that row and every later one no longer follows.
  std::vector<std::string> lines;
  {
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  // The header and 20000 rows: lines[i] is line i + 1 of the file.
  ASSERT_EQ(lines.size(), 20001u);
  // A free row shows the free spins left before it: a run of free rows counts down by one
  // (or jumps up on a retrigger) and the last of a run shows 1.
  auto note = [](const std::string& l) {
    // Five commas are passed to reach the sixth field, so "0,10,5,500.00%,0.020,Free Spin:  7,"
    // gives "Free Spin:  7".
    std::size_t at = 0;
    for (int k = 0; k < 5; ++k) at = l.find(',', at) + 1;
    return l.substr(at, l.find(',', at) - at);
  };
  std::int64_t freeRows = 0, previous = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string n = note(lines[i]);
    // The prefix, with its two spaces, is 12 characters long, and the number follows it.
    const std::int64_t left = n.rfind("Free Spin:  ", 0) == 0 ? std::stoll(n.substr(12)) : 0;
    // An empty note is a paid row, which may come only after another paid row or after a free row
    // showing 1. After a free row showing 7, the next must show 6 or more.
    if (n.empty())
      EXPECT_LE(previous, 1) << "line " << i + 1;
    else
      EXPECT_GE(left, std::max<std::int64_t>(1, previous - 1)) << "line " << i + 1;
    if (left) ++freeRows;
    previous = left;
  }
  EXPECT_GT(freeRows, 0);
  std::string& row = lines[5000];
  const auto c1 = row.find(','), c2 = row.find(',', c1 + 1), c3 = row.find(',', c2 + 1);
  row = row.substr(0, c2 + 1) + std::to_string(std::stoll(row.substr(c2 + 1, c3 - c2 - 1)) + 50000000) +
        row.substr(c3);
  const std::string tampered = Path("tampered.csv");
  {
    std::ofstream out(tampered);
    for (const auto& l : lines) out << l << "\n";
  }
  const auto bad = RunTool("audit " + tampered + " --machine " + machine_ + " --sim-spins 400000");
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find("line 5001"), std::string::npos) << bad.out;

  // Rows that agree with each other but never pay lie far outside the machine's band.
  const std::string losing = Path("losing.csv");
  {
    std::ofstream out(losing);
    out << "No,Bet,Payout,RTP(Till now)\n";
    for (int i = 0; i < 2000; ++i) out << i << ",10,0,0.00%,0.000,,\n";
  }
  const auto outside = RunTool("audit " + losing + " --machine " + machine_ + " --sim-spins 400000 --json");
  // The rows are in order, so the status of 1 here can come only from the band.
  EXPECT_EQ(outside.status, 1) << outside.out;
  EXPECT_NE(outside.out.find("\"rows_consistent\":true"), std::string::npos) << outside.out;
  EXPECT_NE(outside.out.find("\"inside_band\":false"), std::string::npos) << outside.out;
}

// A played log with one payout raised by 500,000,000 and that row's RTP made to match; the
// rows after it still show the true figures, and the raised RTP stays inside the band.
TEST_F(SimTool, NoStartingTotalLetsAForgedLogPass) {
  const std::string forged = std::string(SLOTS_FIXTURES_DIR) + "/audit/forged-Evening.csv";
  ASSERT_TRUE(fs::is_regular_file(forged)) << forged << " is missing";
  const std::string args = "audit " + forged + " --machine Evening --sim-spins 10000 --json";
  struct Case {
    const char* options;
    int status;
  };
  // Status 2 means the option itself was refused, status 1 that it was taken and the rows still
  // failed. 1e39 is above the largest float, about 3.4e38, while 4e18 is below 2^62, about
  // 4.61e18, and so counts as a possible total.
  const std::vector<Case> cases{
      {"", 1},
      {"--start-won inf", 2},
      {"--start-won 1e39", 2},
      {"--start-won nan", 2},
      {"--start-won -1e9", 2},
      {"--start-bet inf", 2},
      {"--start-bet 1e39", 2},
      // Totals are whole chips below 2^62: a float's largest figures are none.
      {"--start-won 3e38 --start-bet 1", 2},
      {"--start-won 3.4e38 --start-bet 3.4e38", 2},
      {"--start-won 4e18 --start-bet 1", 1},
      {"--start-won 4e18 --start-bet 4e18", 1},
  };
  for (const auto& c : cases) {
    const auto r = RunTool(args + " " + c.options);
    EXPECT_EQ(r.status, c.status) << c.options << "\n" << r.out;
    const char* says = c.status == 1 ? "\"rows_consistent\":false" : "is not a total of chips";
    EXPECT_NE(r.out.find(says), std::string::npos) << c.options << "\n" << r.out;
  }
  // The band alone would pass it: the row check catches the forgery on the row after it.
  const auto row = RunTool(args);
  EXPECT_NE(row.out.find("\"first_inconsistent_line\":93"), std::string::npos) << row.out;
  // With the band satisfied, the failing status rests on the row check alone.
  EXPECT_NE(row.out.find("\"inside_band\":true"), std::string::npos) << row.out;
}

// A run spread over hosts: the shards' JSON merged gives the figures of the whole run on all
// their threads; the par sheet's table and page are written beside.
TEST_F(SimTool, ShardsMergeIntoTheRunAndTheParSheetIsWritten) {
  // Two shards of three threads stand for one run of six. 20011 leaves a remainder of 1 over six,
  // so the merge must also get the uneven share right.
  const std::string run = "simulate --machine " + machine_ + " --spins 20011 --seed 9 --json";
  const std::string a = Path("a.json"), b = Path("b.json"), csv = Path("par.csv"), html = Path("par.html");
  for (const auto& [shard, file] : {std::pair{"0/2", a}, std::pair{"1/2", b}}) {
    const auto r = RunTool(run + " --threads 3 --shard " + shard);
    ASSERT_EQ(r.status, 0) << r.out;
    std::ofstream(file) << r.out;
  }
  const auto whole = RunTool(run + " --threads 6");
  // The second shard is named first, so the result must not depend on the order of the files.
  const auto merged = RunTool("merge " + b + " " + a + " --json --par-sheet " + csv + " --report " + html);
  ASSERT_EQ(merged.status, 0) << merged.out;
  EXPECT_EQ(WithoutTiming(merged.out), WithoutTiming(whole.out));
  // The same shard given twice would count its spins double, so the merge has to refuse it.
  EXPECT_EQ(RunTool("merge " + a + " " + a).status, 2);

  std::ifstream table(csv);
  std::vector<std::string> rows;
  for (std::string l; std::getline(table, l);) rows.push_back(l);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], "source,game,hits,one_in,multiplier,chips,share,share_ci95");
  // Rows are found by how they begin, so the table may change its order or gain rows without
  // breaking the test.
  EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                         [](const std::string& r) { return r.rfind("\"23 × 2\",paid,", 0) == 0; }),
            rows.end());
  EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                         [](const std::string& r) { return r.rfind("\"truncation\"", 0) == 0; }),
            rows.end());
  std::ifstream page(html);
  const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line, one page";
  EXPECT_NE(text.find("<svg"), std::string::npos);
  // Even a namespace address on the svg element would fail this; SVG placed inside an HTML page
  // needs none.
  EXPECT_EQ(text.find("http"), std::string::npos) << "the page fetches nothing";
  EXPECT_NE(text.find("name=\"viewport\""), std::string::npos);
}

// A log given as a link (here to /dev/null) is written through it: the link stays a link.
TEST_F(SimTool, ALogThroughALinkKeepsTheLink) {
  const std::string link = Path("log-link.csv");
  fs::create_symlink("/dev/null", link);
  const auto r = RunTool("simulate --machine " + machine_ + " --spins 50 --log " + link);
  EXPECT_EQ(r.status, 0) << r.out;
  // Writing a new file and renaming it over the given path would replace the link with a plain
  // file, and this would catch it.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SimTool, LoggedRewardIsMarkedOnItsRow) {
  // A long-icon machine whose progress already stands at 6 pays its reward on the first spin.
  const std::string machine = Path("Reward.toml");
  std::ofstream(machine) << "[GameManager]\nIsLongIcon = true\n\n[Payout]\nProgress = 6\n";
  const std::string log = Path("reward.csv");
  const auto sim = RunTool("simulate --machine " + machine + " --spins 3 --bet 2 --log " + log);
  ASSERT_EQ(sim.status, 0) << sim.out;
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "No,Bet,Payout,RTP(Till now)");
  // Row number 0 with the bet of 2 given on the command line.
  EXPECT_EQ(lines[1].rfind("0,2,", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(",Rewarded,"), std::string::npos) << lines[1];
  // The reward is paid once: the second spin must not carry the mark again.
  EXPECT_EQ(lines[2].find("Rewarded"), std::string::npos) << lines[2];
}

// The unit asked for plays the run and is named in the figures; one the processor lacks is
// refused, and auto takes the best it has.
TEST_F(SimTool, TheVectorUnitIsChosenAndNamed) {
  const std::string args =
      "simulate --machine " + machine_ + " --spins 3000 --threads 1 --json --vector-unit ";
  for (const core::VectorUnit unit : core::kVectorUnits) {
    const std::string name = core::VectorUnitName(unit);
    const auto r = RunTool(args + name);
    if (core::HasVectorUnit(unit)) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("\"vector_unit\":\"" + name + "\""), std::string::npos) << r.out;
    } else {
      // A unit the processor lacks must stop the run, not fall back to another one without notice.
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_NE(r.out.find("has no " + name), std::string::npos) << r.out;
    }
  }
  // The expected name comes from the same core function, called here on the same processor, so the
  // test holds on any machine.
  const auto best = RunTool(args + "auto");
  EXPECT_NE(
      best.out.find("\"vector_unit\":\"" + std::string(core::VectorUnitName(core::BestVectorUnit())) + "\""),
      std::string::npos)
      << best.out;
}

TEST_F(SimTool, BadInputExitsTwo) {
  const std::string broken = Path("broken.csv");
  std::ofstream(broken) << "No,Bet,Payout,RTP(Till now)\n0,10,250,100.00%,1.000,,\n1,10\n";
  struct Case {
    std::string args;
    std::string says;
  };
  // Shards are counted from 0, so 2/2 is one past the end, and 1/0 has no shards at all. A shard
  // also needs --threads given. A log stops at 1000000 spins, and 1000001 is the first count
  // refused.
  const std::vector<Case> cases{
      {"audit " + broken + " --machine " + machine_, ":3:"},
      {"audit " + Path("missing.csv") + " --machine " + machine_, "missing.csv"},
      {"simulate --machine " + machine_ + " --spins 10 --threads 2 --log " + Path("x.csv"), "--log"},
      {"simulate --machine " + machine_ + " --spins 1000001 --log " + Path("x.csv"), "1000000"},
      {"simulate --machine NoSuchMachine --spins 10", "NoSuchMachine"},
      {"simulate --machine " + machine_ + " --spins 10 --threads 2 --shard 2/2", "--shard"},
      {"simulate --machine " + machine_ + " --spins 10 --threads 2 --shard 1/0", "--shard"},
      {"simulate --machine " + machine_ + " --spins 10 --shard 1/2", "--threads"},
      {"simulate --machine " + machine_ + " --spins 10 --vector-unit sse9", "--vector-unit"},
      {"merge " + Path("missing.json"), "missing.json"},
      {"merge " + broken, "not a JSON object"},
  };
  for (const auto& c : cases) {
    const auto r = RunTool(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace slots::sim
