// The payout evaluator: edge cases as tables of grids, feature sequences over several spins,
// and the fast line checks against the literal evaluation on many seeded spins.
#include "payout/Payout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

// Feeds grids to the payout evaluator and checks both the amount paid and the public state it
// leaves. Flags become the hub's settings in Rig, and one frame then runs the set-up step that
// picks the tables from them. A spin queues a grid in the generator and calls the evaluator, which
// takes that grid from the queue. Counters, progress and carries survive from spin to spin, so
// table tests build a new Rig per case, while sequence tests keep one and depend on their step
// order. The twin evaluator gets the same grids through the literal functions or single feature
// calls, for comparison.
struct Flags {
  // multi starts true, so a set that only turns on a feature also gets the multi jackpot factors;
  // a test without them has to switch it off.
  bool single = false, multi = true, longIcon = false, icon9 = false, icon10 = false, scatter = false,
       any = false, collection = false, star = false, count = false;
};

// A machine scene reduced to hub, generator and evaluator(s); Start has run the set-up step.
// `twin` adds a second evaluator on the same hub, for comparisons.
struct Rig {
  // Owns the scene, and with it the components the pointers below refer to; those are valid only
  // as long as this Rig lives.
  engine::Runtime rt;
  GameManager* hub = nullptr;
  RandomGenerator* rng = nullptr;
  Payout* payout = nullptr;
  Payout* twin = nullptr;
  explicit Rig(Flags f, std::function<void(Payout&)> scene = {}, bool withTwin = false) {
    // The builder refers to the constructor's parameters scene and withTwin, so it may run only
    // during construction, as the LoadScene below does.
    rt.RegisterScene("Machine", [&, f](engine::Scene& s) {
      auto& o = s.CreateObject("Machine");
      hub = &o.AddComponent<GameManager>();
      rng = &o.AddComponent<RandomGenerator>();
      payout = &o.AddComponent<Payout>();
      if (withTwin) twin = &o.AddComponent<Payout>();
      hub->RNG = rng;
      // The hub knows only the first evaluator; the twin is reached through its own pointer.
      hub->payout = payout;
      hub->IsSingleJackpot = f.single;
      hub->IsMultiJackpot = f.multi;
      hub->IsLongIcon = f.longIcon;
      hub->IsIcon_9 = f.icon9;
      hub->IsIcon_10 = f.icon10;
      hub->IsScatter = f.scatter;
      hub->IsAny = f.any;
      hub->IsCollection = f.collection;
      hub->IsStar = f.star;
      hub->IsCountMode = f.count;
      // Runs after the flags are set and before the first frame, so a test can give fields
      // starting values as scene settings would. The twin gets the same values, or the two would
      // differ from the first spin.
      if (scene) {
        scene(*payout);
        if (twin) scene(*twin);
      }
    });
    rt.LoadScene("Machine");
    // The evaluator's tables depend on the hub's flags, so this frame has to come after the wiring
    // above.
    rt.Step(1.0f / 60);
  }
  std::int64_t Spin(const Grid& g, std::int32_t bets) {
    // One evaluation uses up one queued grid, so queueing and evaluating must stay paired.
    rng->QueueGrid(g);
    return payout->GetPayout_25(bets);
  }
  std::int64_t Spin9(const Grid& g, std::int32_t bets) {
    rng->QueueGrid(g);
    return payout->GetPayout_9(bets);
  }
};

// A grid from its five reels, each written first cell to third.
using Reels = std::array<std::array<std::int32_t, 3>, 5>;
Grid G(const Reels& reels) {
  // Element 0 is no cell and stays 0; cells run from 1 to 15.
  Grid g{};
  // Cell = 3 x reel + 1 + position, both counted from 0: the first cells of the five reels are 1,
  // 4, 7, 10 and 13, and the last cell of the last reel is 3 x 4 + 1 + 2 = 15.
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t k = 0; k < 3; ++k) g[3 * r + 1 + k] = reels[r][k];
  return g;
}
// Turning the flags into line numbers makes a failed comparison print which lines were lit.
std::vector<int> Lines(const std::array<bool, 25>& flags) {
  std::vector<int> v;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) v.push_back(static_cast<int>(i));
  return v;
}

// Reels 1 and 2 of this grid never start a win (13, 17, 19 against 3, 5, 7).
const Reels kNoWin{{{13, 17, 19}, {3, 5, 7}, {11, 23, 2}, {17, 19, 23}, {5, 7, 11}}};

Flags Standard() { return {}; }
Flags SingleJp() {
  Flags f;
  f.single = true;
  // Both flags have to change: multi is on by default, and with both on there are no jackpot
  // factors at all.
  f.multi = false;
  return f;
}
Flags AnyMix() {
  Flags f;
  f.any = true;
  return f;
}
Flags Scatter() {
  Flags f;
  f.scatter = true;
  return f;
}

struct LineCase {
  const char* name;
  Flags flags;
  Reels reels;
  std::int32_t bets;
  // The multiplier times the bet, with any fraction cut off.
  std::int32_t payout;
  float multiplier;
  // The level at which the cascade ended, from 5 cells down to 2. A spin without a win also ends
  // at 2, so this value alone does not tell a win.
  std::int32_t hits;
  const char* jackpot;
  std::vector<int> lines;
};

TEST(Payout, LineChecksPayTheLongestLevelThatPays) {
  // Jackpot rows can be checked by hand with a first table value of 1500 and a factor of 10: one
  // line of 2s gives 1500 + 1500 x 10 = 16500. Two lines give 2 x 1500 + 15000 = 18000, so the
  // factor is added once, not per line. With the single factor it is 1500 + 1500 x 4.875 = 8812.5,
  // which at bet 3 is 26437.5 and pays 26437.
  const std::vector<LineCase> cases{
      {"no win runs every level", Standard(), kNoWin, 5, 0, 0, 2, "", {}},
      {"five 7s on line 0 beat three 11s on line 2",
       Standard(),
       {{{7, 11, 13}, {7, 11, 3}, {7, 11, 5}, {7, 17, 19}, {7, 19, 17}}},
       4,
       1000,
       250,
       5,
       "",
       {0}},
      {"three 19s pay lines 2 and 21 after levels 5 and 4 paid nothing",
       Standard(),
       {{{7, 19, 13}, {3, 19, 5}, {11, 19, 2}, {17, 23, 7}, {11, 13, 17}}},
       1,
       6,
       6,
       3,
       "",
       {2, 21}},
      {"two lines of five 2s with multi jackpot factors",
       Standard(),
       {{{2, 7, 11}, {2, 13, 17}, {2, 2, 19}, {2, 7, 11}, {2, 13, 17}}},
       2,
       36000,
       18000,
       5,
       "Collosal",
       {0, 16}},
      {"wilds count as the line's symbol",
       Standard(),
       {{{2, 7, 11}, {1, 13, 17}, {2, 11, 19}, {1, 7, 11}, {2, 13, 17}}},
       1,
       16500,
       16500,
       5,
       "Collosal",
       {0}},
      {"single jackpot factor, truncated",
       SingleJp(),
       {{{2, 7, 11}, {2, 13, 17}, {2, 11, 19}, {2, 7, 11}, {2, 13, 17}}},
       3,
       26437,
       8812.5f,
       5,
       "Collosal",
       {0}},
      {"mixed jackpot pays 75 with the any-mix set and records Mini",
       AnyMix(),
       {{{2, 7, 11}, {2, 13, 17}, {2, 11, 19}, {2, 7, 11}, {3, 13, 17}}},
       2,
       150,
       75,
       5,
       "Mini",
       {0}},
      {"mixed jackpot pays 0 with the standard set, then four 2s pay",
       Standard(),
       {{{2, 7, 11}, {2, 13, 17}, {2, 11, 19}, {2, 7, 11}, {3, 13, 17}}},
       2,
       1000,
       500,
       4,
       "Mini",
       {0}},
      {"mixed low pays 15 with the any-mix set",
       AnyMix(),
       {{{17, 7, 11}, {19, 13, 3}, {23, 11, 5}, {1, 3, 13}, {17, 5, 11}}},
       1,
       15,
       15,
       5,
       "",
       {0}},
      {"mixed low pays nothing with a nine-entry set",
       Scatter(),
       {{{17, 7, 11}, {19, 13, 3}, {23, 11, 5}, {1, 3, 13}, {17, 5, 11}}},
       1,
       0,
       0,
       2,
       "",
       {}},
      {"a wild in cell 1 skips its line group",
       Standard(),
       {{{1, 7, 11}, {7, 13, 17}, {7, 11, 19}, {7, 3, 5}, {7, 13, 17}}},
       1,
       0,
       0,
       2,
       "",
       {}},
      {"Monster stays Monster after a line of 5s; bonus for Monster",
       Standard(),
       {{{3, 5, 7}, {3, 5, 7}, {3, 5, 7}, {3, 5, 7}, {3, 5, 7}}},
       1,
       4500,
       4500,
       5,
       "Monster",
       {0, 2, 4}},
      {"a line of 2s raises the jackpot to Collosal",
       Standard(),
       {{{3, 5, 2}, {3, 5, 2}, {3, 5, 2}, {3, 5, 2}, {3, 5, 2}}},
       1,
       17750,
       17750,
       5,
       "Collosal",
       {0, 2, 4}},
      {"Mega stays Mega after mixed jackpot lines",
       Standard(),
       {{{5, 2, 7}, {5, 3, 11}, {5, 2, 13}, {5, 2, 17}, {5, 2, 19}}},
       1,
       1500,
       1500,
       5,
       "Mega",
       {0}},
      {"23 then a wild pays 1 on the four lines through cells 1 and 4",
       Standard(),
       {{{23, 13, 17}, {1, 3, 5}, {7, 11, 13}, {17, 19, 3}, {5, 7, 11}}},
       10,
       40,
       4,
       2,
       "",
       {0, 15, 16, 20}},
      {"the long-icon code on a line pays nothing",
       Standard(),
       {{{2, 7, 11}, {2, 13, 17}, {0, 11, 19}, {2, 7, 11}, {2, 13, 17}}},
       1,
       0,
       0,
       2,
       "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene per case, so jackpot name, counters and lit lines start fresh.
    Rig rig(c.flags);
    EXPECT_EQ(rig.Spin(G(c.reels), c.bets), c.payout);
    EXPECT_FLOAT_EQ(rig.payout->Multiplier, c.multiplier);
    EXPECT_EQ(rig.payout->Hits, c.hits);
    EXPECT_EQ(rig.payout->JackPot, c.jackpot);
    EXPECT_EQ(Lines(rig.payout->_lines25), c.lines);
    EXPECT_EQ(rig.payout->generated, G(c.reels));
  }
}

TEST(Payout, CombinationsAreCountedOnLevelsThatPayNothing) {
  // One Rig for all three spins, because the sums of the counters are what is tested.
  Rig rig(Standard());
  // Line 0 holds 2 2 2 2 3: level 5 counts a mixed jackpot (pays 0), level 4 four 2s.
  rig.Spin(G({{{2, 7, 11}, {2, 13, 17}, {2, 11, 19}, {2, 7, 11}, {3, 13, 17}}}), 1);
  // Index 9 counts mixed jackpots and index 0 the symbol 2, so one grid is counted on two levels
  // under different indices.
  EXPECT_EQ(rig.payout->count5[9], 1);
  EXPECT_EQ(rig.payout->count4[0], 1);
  EXPECT_EQ(rig.payout->count3[0], 0) << "the cascade stopped at level 4";
  // Three 19s: lines 2 and 21 both counted on level 3, line 2 as a mixed low on level 4.
  rig.Spin(G({{{7, 19, 13}, {3, 19, 5}, {11, 19, 2}, {17, 23, 7}, {11, 13, 17}}}), 1);
  EXPECT_EQ(rig.payout->count4[10], 1);
  // Index 7 is the symbol 19. Both lines through the three 19s count, so one spin adds 2 and the
  // repeat below makes it 4.
  EXPECT_EQ(rig.payout->count3[7], 2);
  // Counters only grow across spins.
  rig.Spin(G({{{7, 19, 13}, {3, 19, 5}, {11, 19, 2}, {17, 23, 7}, {11, 13, 17}}}), 1);
  EXPECT_EQ(rig.payout->count3[7], 4);
  // No spin here got past level 3, so the two-cell level never ran.
  EXPECT_EQ(rig.payout->count2, 0);
}

TEST(Payout, AReelOneOfWildsChangesNothing) {
  Rig rig(Standard());
  // Leaves Hits 3 and Multiplier 6 behind, values the next spin would visibly change if it wrote
  // its own result.
  rig.Spin(G({{{7, 19, 13}, {3, 19, 5}, {11, 19, 2}, {17, 23, 7}, {11, 13, 17}}}), 1);
  ASSERT_EQ(rig.payout->Hits, 3);
  // Cleared by hand, so a line lit afterwards could only come from the wild spin.
  rig.payout->_lines25.fill(false);
  // Reels 2 to 5 are full of 7s, yet nothing is paid, because each line starts on a wild in reel
  // 1.
  EXPECT_EQ(rig.Spin(G({{{1, 1, 1}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}}}), 1), 0);
  EXPECT_EQ(rig.payout->Hits, 3);
  EXPECT_FLOAT_EQ(rig.payout->Multiplier, 6);
  EXPECT_TRUE(Lines(rig.payout->_lines25).empty());
}

TEST(Payout, NineLineCheck) {
  struct Case {
    const char* name;
    Reels reels;
    std::int32_t payout;
    const char* jackpot;
    std::vector<int> lines;
    std::int32_t count2;
  };
  // Unlike the 25-line check, which skips lines starting on a wild in cell 1, this one evaluates
  // them. The first case names the jackpot but pays the bare 1500, where the 25-line check gives
  // 16500 for five 2s.
  const std::vector<Case> cases{
      // The reel-1 wild of line 0 is evaluated: five of symbol 2, no bonus.
      {"wild on reel 1 is evaluated",
       {{{1, 7, 11}, {2, 13, 17}, {2, 11, 19}, {2, 7, 11}, {2, 13, 17}}},
       1500,
       "Collosal",
       {0},
       0},
      {"23 and 23 on cells 1 and 6",
       {{{23, 7, 11}, {3, 13, 23}, {7, 11, 13}, {17, 19, 3}, {5, 7, 11}}},
       1,
       "",
       {8},
       1},
      {"no win", kNoWin, 0, "", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(Standard());
    // Values that no case here would produce, so the checks below notice if the nine-line path
    // writes either field.
    rig.payout->Hits = 42;
    rig.payout->Multiplier = 7;
    EXPECT_EQ(rig.Spin9(G(c.reels), 1), c.payout);
    EXPECT_EQ(rig.payout->JackPot, c.jackpot);
    std::vector<int> lines;
    for (int i = 0; i < 9; ++i)
      if (rig.payout->_lines9[static_cast<std::size_t>(i)]) lines.push_back(i);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(rig.payout->count2, c.count2);
    EXPECT_EQ(rig.payout->Hits, 42) << "the nine-line check leaves Hits alone";
    EXPECT_FLOAT_EQ(rig.payout->Multiplier, 7);
    // The two checks keep their lit lines in separate arrays, and this one must not touch the
    // other's.
    EXPECT_TRUE(Lines(rig.payout->_lines25).empty());
  }
}

TEST(Payout, SetupChoosesTablesAndJackpotFactors) {
  struct Case {
    const char* name;
    Flags flags;
    // The first five-cell value and the table length together serve as a mark of the chosen set.
    // Standard and any-mix share 1500 with 11 entries, and long icon 9 and collection share 3000
    // with 9, so those pairs are not told apart here.
    std::int32_t hit5First, entries;
    float collosalFactor;
    bool star;
  };
  // Starts from the single set, where multi is off, so turning multi on gives both flags; the set
  // below starts from the same place and ends with neither.
  Flags both = SingleJp();
  both.multi = true;
  Flags none = SingleJp();
  none.single = false;
  Flags l9;
  // Both icon flags are on, to show which of them wins.
  l9.longIcon = l9.icon9 = l9.icon10 = true;
  Flags l10;
  l10.longIcon = l10.icon10 = true;
  Flags longOnly;
  longOnly.longIcon = true;
  longOnly.scatter = true;
  Flags icon9Only;
  icon9Only.icon9 = true;
  Flags coll;
  coll.collection = coll.star = true;
  Flags star;
  star.star = star.scatter = true;
  Flags anyStar = AnyMix();
  anyStar.star = true;
  // Cases with several features on fix the order of choice: any-mix comes before star, collection
  // before star, and star before scatter. A long icon counts only together with icon 9 or 10;
  // otherwise the choice goes on to the later sets.
  const std::vector<Case> cases{
      {"standard, multi", Standard(), 1500, 11, 10, false},
      {"single", SingleJp(), 1500, 11, 4.875f, false},
      {"both jackpot flags: no factors", both, 1500, 11, 0, false},
      {"no jackpot flag: no factors", none, 1500, 11, 0, false},
      {"any-mix first", AnyMix(), 1500, 11, 10, false},
      {"long icon 9 wins over 10", l9, 3000, 9, 10, false},
      {"long icon 10", l10, 1750, 9, 10, false},
      {"long icon without a set goes on to scatter", longOnly, 1000, 9, 10, false},
      {"IsIcon_9 alone changes nothing", icon9Only, 1500, 11, 10, false},
      {"collection before star", coll, 3000, 9, 10, false},
      {"star before scatter", star, 750, 9, 10, true},
      {"star after any-mix has no star table", anyStar, 1500, 11, 10, false},
      {"scatter", Scatter(), 1000, 9, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.flags);
    EXPECT_EQ(rig.payout->mp_Hit5.front(), c.hit5First);
    EXPECT_EQ(static_cast<std::int32_t>(rig.payout->mp_Hit5.size()), c.entries);
    // The three tables must be equally long, since one symbol index is used on all levels.
    EXPECT_EQ(rig.payout->mp_Hit4.size(), rig.payout->mp_Hit5.size());
    EXPECT_EQ(rig.payout->mp_Hit3.size(), rig.payout->mp_Hit5.size());
    EXPECT_FLOAT_EQ(rig.payout->mp_Jackpot[0], c.collosalFactor);
    // A star table exists only when the star set itself was chosen, not whenever the star flag is
    // on.
    EXPECT_EQ(!rig.payout->mp_star.empty(), c.star);
  }
}

TEST(Payout, LongIconProgressAndReward) {
  Flags f;
  f.longIcon = f.icon9 = true;
  // A single Rig for all steps: each step's progress builds on the one before.
  Rig rig(f);
  const Grid twoCovered = G({{{0, 0, 0}, {0, 0, 0}, {7, 11, 13}, {17, 19, 23}, {5, 7, 11}}});
  const Grid none = G(kNoWin);
  // A reward spin with a four-cell line win: reels 4 and 5 covered, line 0 holds four 7s.
  const Grid rewardAndFour = G({{{7, 11, 13}, {7, 13, 17}, {7, 11, 19}, {7, 11, 13}, {0, 0, 0}}});
  struct Step {
    Grid grid;
    std::int32_t payout, progress, rewardCount, hits;
    bool rewarded;
  };
  // All steps bet 2, so a reward is 6 x 100 x 2 = 1200. Progress 4 with three covered reels
  // reaches 7 and still pays 1200, with the surplus dropped. Five covered reels on an empty
  // counter stop at 5 and pay nothing; the last grid covers one more reel, 5 + 1 = 6. Hits is 5 on
  // a reward, because the cascade stops at the level where something was paid.
  const std::vector<Step> steps{
      {twoCovered, 0, 2, 0, 2, false},
      {twoCovered, 0, 4, 0, 2, false},
      {twoCovered, 1200, 0, 1, 5, true},  // 4 + 2 = 6: pays 6 x 100, counter back to 0
      {none, 0, 0, 1, 2, false},          // no reward: Rewarded cleared
      {twoCovered, 0, 2, 1, 2, false},
      {twoCovered, 0, 4, 1, 2, false},
      {G({{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {17, 19, 23}, {5, 7, 11}}}), 1200, 0, 2, 5,
       true},  // 7: not carried
      {G({{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}), 0, 5, 2, 2, false},
      {rewardAndFour, 1200, 0, 3, 5, true},  // the four 7s are not paid: level 5 already paid
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& s = steps[i];
    EXPECT_EQ(rig.Spin(s.grid, 2), s.payout);
    EXPECT_EQ(rig.payout->Progress, s.progress);
    EXPECT_EQ(rig.payout->LongIconRewardCount_, s.rewardCount);
    EXPECT_EQ(rig.payout->Rewarded, s.rewarded);
    EXPECT_EQ(rig.payout->Hits, s.hits);
  }
}

TEST(Payout, LongIconRewardFromTheSceneSettings) {
  Flags f;
  f.longIcon = f.icon10 = true;
  Rig rig(f, [](Payout& p) {
    // Already at the threshold, so the first spin pays although its grid covers no reel.
    p.Progress = 6;
    p.LongIconReward_ = 50;
  });
  // 6 x 50 x 3 = 900: the reward value set in the scene is used instead of the 100 seen above.
  EXPECT_EQ(rig.Spin(G(kNoWin), 3), 900);
  EXPECT_TRUE(rig.payout->Rewarded);
  rig.Spin(G(kNoWin), 3);
  rig.Spin(G(kNoWin), 3);
  // Two further spins without covered reels bring no second reward, so the count below stays at 1.
  EXPECT_EQ(rig.payout->Progress, 0);
  EXPECT_EQ(rig.payout->LongIconRewardCount_, 1);
}

TEST(Payout, CountModePaysByCounts) {
  struct Case {
    const char* name;
    Reels reels;
    std::int32_t payout;
    std::int32_t progress;
    const char* log;
  };
  // All payouts are for bet 2. The first grid holds three 2s, two 3s, one 5 and four 11s, which is
  // the logged 3 2 1 0 4 after a leading 0 for covered reels. In the last grid the three 0s of
  // reel 1 count once, while the single 0s on reels 2 and 3 are ignored: 100 x 2 = 200.
  const std::vector<Case> cases{
      {"counts 0 3 2 1 0 4",
       {{{2, 2, 2}, {3, 3, 5}, {11, 11, 11}, {11, 13, 17}, {19, 23, 1}}},
       340,
       0,
       "0 3 2 1 0 4"},
      {"one 11 pays nothing",
       {{{11, 13, 17}, {19, 23, 1}, {13, 17, 19}, {23, 1, 13}, {17, 19, 23}}},
       0,
       0,
       "0 0 0 0 0 1"},
      {"two 11s pay 60",
       {{{11, 13, 17}, {19, 23, 1}, {11, 17, 19}, {23, 1, 13}, {17, 19, 23}}},
       120,
       0,
       "0 0 0 0 0 2"},
      {"a covered reel pays 100; lone 0 cells count nothing",
       {{{0, 0, 0}, {0, 23, 1}, {13, 0, 19}, {23, 1, 13}, {17, 19, 23}}},
       200,
       1,
       "1 0 0 0 0 0"},
  };
  // The long-icon flag must make no difference, so the same expectations are checked with it off
  // and on.
  for (bool longIcon : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (longIcon ? " with long icon" : ""));
      Flags f;
      f.count = true;
      f.longIcon = longIcon;
      // Starts at the long-icon threshold, the strongest temptation to pay a reward. The expected
      // progress is the covered reels of this spin alone, so the 6 is replaced, not added to.
      Rig rig(f, [](Payout& p) { p.Progress = 6; });
      // A value left from before: a line check would overwrite it.
      rig.payout->Hits = 4;
      // Keeps only this spin's lines, so the text searched for below cannot come from an earlier
      // one.
      engine::Debug::Clear();
      EXPECT_EQ(rig.Spin(G(c.reels), 2), c.payout);
      // Each expected payout is even, so the integer division by the bet of 2 loses nothing.
      EXPECT_FLOAT_EQ(rig.payout->Multiplier, static_cast<float>(c.payout / 2));
      EXPECT_EQ(rig.payout->Hits, 4) << "no line check ran";
      EXPECT_EQ(rig.payout->Progress, c.progress);
      EXPECT_FALSE(rig.payout->Rewarded) << "count mode pays no long-icon reward";
      EXPECT_TRUE(engine::Debug::Contains(c.log));
      EXPECT_EQ(rig.payout->count3, (std::array<std::int32_t, 11>{}));
    }
  }
}

TEST(Payout, StarStep) {
  Flags f;
  f.star = true;
  Rig rig(f);
  struct Step {
    const char* name;
    Reels reels;
    std::int32_t payout;
    // Slots 0, 3 and 6 belong to one, two and three 23s. Count_Star gives 3 for each 23, so the
    // slot is that sum less 3; four 23s would need slot 9, beyond the seven slots.
    std::array<std::int32_t, 7> starCount;
    std::int32_t hits;
  };
  // 23s only on reels 3 to 5, so they start no line.
  const std::vector<Step> steps{
      {"one 23 counts, pays nothing",
       {{{13, 17, 19}, {3, 5, 7}, {11, 23, 2}, {17, 19, 13}, {5, 7, 11}}},
       0,
       {1, 0, 0, 0, 0, 0, 0},
       2},
      {"two 23s pay 1000",
       {{{13, 17, 19}, {3, 5, 7}, {11, 23, 2}, {17, 19, 23}, {5, 7, 11}}},
       2000,
       {1, 0, 0, 1, 0, 0, 0},
       5},
      {"three 23s pay 60000",
       {{{13, 17, 19}, {3, 5, 7}, {11, 23, 2}, {17, 19, 23}, {5, 7, 23}}},
       120000,
       {1, 0, 0, 1, 0, 0, 1},
       5},
      {"four 23s pay nothing, not counted",
       {{{13, 17, 19}, {3, 5, 7}, {23, 23, 2}, {17, 19, 23}, {5, 7, 23}}},
       0,
       {1, 0, 0, 1, 0, 0, 1},
       2},
      // Star payout and a four-cell line of 7s (line 0): only star and five-cell lines pay.
      {"star payout stops the cascade",
       {{{7, 17, 19}, {7, 5, 3}, {7, 23, 2}, {7, 19, 23}, {5, 13, 11}}},
       2000,
       {1, 0, 0, 2, 0, 0, 1},
       5},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(rig.Spin(G(s.reels), 2), s.payout);
    EXPECT_EQ(rig.payout->StarCount_, s.starCount);
    EXPECT_EQ(rig.payout->Hits, s.hits);
  }
}

TEST(Payout, StarWithoutAStarTablePaysNothingForStars) {
  Flags f = AnyMix();
  f.star = true;
  Rig rig(f);
  EXPECT_EQ(rig.Spin(G({{{13, 17, 19}, {3, 5, 7}, {11, 23, 2}, {17, 19, 23}, {5, 7, 23}}}), 2), 0);
  // Counting and paying are separate: the three 23s are recorded even though there is no table to
  // pay them from, and the cascade then goes on down to level 2.
  EXPECT_EQ(rig.payout->StarCount_[6], 1);
  EXPECT_EQ(rig.payout->Hits, 2);
}

TEST(Payout, CollectionAwardsWithCarry) {
  Flags f;
  f.collection = true;
  // Cells 1, 4, 7 hold 2: lines 0 and 20 pay three 2s (2 x 150) and count 2 in group 0.
  const Grid twos = G({{{2, 17, 19}, {2, 5, 3}, {2, 11, 13}, {13, 13, 17}, {5, 7, 11}}});
  // Cells 2, 5, 8 hold 7: lines 2 and 21 pay three 7s (2 x 25) and count 2 in group 1.
  const Grid sevens = G({{{13, 7, 19}, {3, 7, 5}, {11, 7, 2}, {17, 13, 13}, {5, 11, 11}}});
  Rig rig(f, [](Payout& p) {
    // Starting values just below the thresholds of 40 and 60. Two spins with 2 hits each take
    // group 0 from 36 to 40, and one takes group 1 from 58 to 60.
    p.count3[0] = 36;
    p.count5[3] = 58;
  });
  struct Step {
    const char* name;
    Grid grid;
    std::int32_t bets, payout, collection;
    std::array<std::int32_t, 3> remain, group;
  };
  // The award is a fixed amount outside the bet: at bet 10 the lines of 7s pay 2 x 25 x 10 = 500,
  // while the award stays 4500. In that last step group 0 reads 0, because its counters were
  // emptied by the award before.
  const std::vector<Step> steps{
      {"38 in group 0: no award", twos, 1, 300, 0, {0, 0, 0}, {38, 58, 0}},
      {"no line win: no collection check", G(kNoWin), 1, 0, 0, {0, 0, 0}, {38, 58, 0}},
      {"exactly 40 pays 11000, carries nothing", twos, 1, 11300, 11000, {0, 0, 0}, {40, 58, 0}},
      {"group 1 reaches 60 with a bigger bet", sevens, 10, 4500 + 500, 4500, {0, 0, 0}, {0, 60, 0}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(rig.Spin(s.grid, s.bets), s.payout);
    EXPECT_EQ(rig.payout->_countCollection, s.collection);
    EXPECT_EQ(rig.payout->_countRemain, s.remain);
    EXPECT_EQ(rig.payout->_countGroup, s.group);
  }
  // An award empties the counters of its group, on whichever level they were collected; the carry
  // is all that remains.
  EXPECT_EQ(rig.payout->count3[0], 0);
  EXPECT_EQ(rig.payout->count5[3], 0);
}

TEST(Payout, CollectionCarriesTheExcessAndPaysTwoGroupsAtOnce) {
  Flags f;
  f.collection = true;
  // Lines 0 and 20 pay three 2s, lines 2 and 21 three 7s: both groups grow by 2.
  const Grid both = G({{{2, 7, 19}, {2, 7, 3}, {2, 7, 13}, {13, 13, 17}, {5, 11, 11}}});
  Rig rig(f, [](Payout& p) {
    // The values sit on different levels and symbols, to show that a group sums over both: this
    // one belongs to group 0 and the next to group 1.
    p.count4[1] = 43;  // 45 after the spin: 5 carried
    p.count3[4] = 58;
    p.count2 = 79;  // group 2 below 80 by itself: counted, no award
  });
  // Both groups reach their threshold in one spin: 11000 + 4500 = 15500, plus the four winning
  // lines.
  EXPECT_EQ(rig.Spin(both, 1), 15500 + 300 + 50);
  EXPECT_EQ(rig.payout->_countRemain, (std::array<std::int32_t, 3>{5, 0, 0}));
  EXPECT_EQ(rig.payout->_countGroup[2], 79);
  // With 5 carried, the next award of group 0 comes after 35 more counted hits.
  rig.payout->count3[0] = 31;
  // 5 carried + 31 set above + 2 from this spin = 38, still below 40.
  EXPECT_EQ(rig.Spin(both, 1), 300 + 50) << "38 in all";
  EXPECT_EQ(rig.Spin(both, 1), 11000 + 300 + 50) << "5 + 35 = 40";
  EXPECT_EQ(rig.payout->_countRemain[0], 0);
  // A carry at or above the threshold pays again at the next check.
  rig.payout->_countRemain[1] = 70;
  // The two spins before gave group 1 four hits and this one adds two, so 70 + 6 = 76 passes 60
  // and leaves 16. One check pays one award.
  EXPECT_EQ(rig.Spin(both, 1), 4500 + 300 + 50);
  EXPECT_EQ(rig.payout->_countRemain[1], 6 - 60 + 70) << "group 1 had counted 6 since its award";
  EXPECT_EQ(rig.payout->GetCollection(3), 0);
}

TEST(Payout, WithoutAHubNothingIsEvaluated) {
  Payout p;  // not in a scene: no hub, no generator
  // The evaluator finds its hub through this shared pointer, so one left by an earlier scene would
  // defeat the test.
  ASSERT_EQ(GameManager::instance, nullptr);
  p.Hits = 3;
  EXPECT_EQ(p.GetPayout_25(1), 0);
  EXPECT_EQ(p.GetPayout_9(1), 0);
  EXPECT_EQ(p.Hits, 3);
  EXPECT_EQ(p.mp_Hit5.size(), 11u) << "the set-up step ran with every flag off";
}

// The fast line checks against the literal evaluation: the same grid into two evaluators of
// one scene, every observable field compared after each spin.
void ExpectSame(const Payout& a, const Payout& b) {
  EXPECT_EQ(a.generated, b.generated);
  EXPECT_EQ(a.JackPot, b.JackPot);
  // Compared exactly, not within a tolerance: the fast path must reach the same float, or a
  // truncated payout could differ by one.
  EXPECT_EQ(a.Multiplier, b.Multiplier);
  EXPECT_EQ(a._sumMP, b._sumMP);
  EXPECT_EQ(a.Hits, b.Hits);
  EXPECT_EQ(a._lines25, b._lines25);
  EXPECT_EQ(a._lines9, b._lines9);
  EXPECT_EQ(a.Progress, b.Progress);
  EXPECT_EQ(a.Rewarded, b.Rewarded);
  EXPECT_EQ(a.LongIconRewardCount_, b.LongIconRewardCount_);
  EXPECT_EQ(a.count2, b.count2);
  EXPECT_EQ(a.count3, b.count3);
  EXPECT_EQ(a.count4, b.count4);
  EXPECT_EQ(a.count5, b.count5);
  EXPECT_EQ(a._countGroup, b._countGroup);
  EXPECT_EQ(a._countRemain, b._countRemain);
  EXPECT_EQ(a._countCollection, b._countCollection);
  EXPECT_EQ(a.StarCount_, b.StarCount_);
  EXPECT_EQ(a.IconCount_, b.IconCount_);
}

TEST(Payout, FastEvaluationMatchesTheLiteralOne) {
  struct Machine {
    const char* name;
    Flags flags;
  };
  Flags l9, l10, coll, star, count, anyStar = AnyMix();
  l9.longIcon = l9.icon9 = true;
  l10.longIcon = l10.icon10 = true;
  coll.collection = true;
  star.star = true;
  count.count = true;
  anyStar.star = true;
  const std::vector<Machine> machines{
      {"standard", Standard()}, {"single", SingleJp()},    {"any", AnyMix()}, {"long icon 9", l9},
      {"long icon 10", l10},    {"collection", coll},      {"star", star},    {"scatter", Scatter()},
      {"count", count},         {"any with star", anyStar}};
  // The loop runs 30,000 spins for each of ten machines with two evaluations each, so the log is
  // kept off on this thread meanwhile.
  engine::Debug::SetEnabledOnThisThread(false);
  for (const auto& m : machines) {
    SCOPED_TRACE(m.name);
    Rig rig(m.flags, {}, true);
    // Fixed seeds make a reported spin number reproducible. Bets have their own source, so a
    // change in how grids are drawn does not shift them.
    engine::RandomSource grids(2024), bets(77);
    rig.rng->source = &grids;
    // The stray 4 stands last so that the upper bound, which is exclusive, decides about it:
    // Range(0, 12) can reach index 11, Range(0, 11) cannot.
    constexpr std::array<std::int32_t, 12> kCodes{0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 4};
    for (int n = 0; n < 30000; ++n) {
      Grid g = rig.rng->RNG();
      // Kind 0 keeps the generator's own grid; the other three replace or alter it to reach cases
      // that are rare in normal play.
      const std::int32_t kind = grids.Range(0, 4);
      if (kind == 1) {  // any code in any cell, the long-icon code and a stray value included
        for (std::size_t a = 1; a < 16; ++a)
          g[a] = kCodes[static_cast<std::size_t>(grids.Range(0, n % 7 == 0 ? 12 : 11))];
      } else if (kind == 2) {  // few symbols: five-cell wins and jackpots are common
        // Indices 1 to 4 give only the codes 1, 2, 3 and 5.
        for (std::size_t a = 1; a < 16; ++a) g[a] = kCodes[static_cast<std::size_t>(grids.Range(1, 5))];
      } else if (kind == 3) {  // covered reels
        // Each reel is covered with a chance of one in three, and the rest of the generated grid
        // stays.
        for (std::size_t r = 0; r < 5; ++r)
          if (grids.Range(0, 3) == 0) g[3 * r + 1] = g[3 * r + 2] = g[3 * r + 3] = 0;
      }
      const std::int32_t bet = bets.Range(1, 2000);
      const bool nine = n % 5 == 4;
      // Queued twice because both evaluators draw from the same generator and each takes one grid.
      // After both have run the queue is empty, so RNG() draws a new grid on the next pass.
      rig.rng->QueueGrid(g);
      rig.rng->QueueGrid(g);
      const std::int64_t fast = nine ? rig.payout->GetPayout_9(bet) : rig.payout->GetPayout_25(bet);
      const std::int64_t literal = nine ? rig.twin->LiteralPayout_9(bet) : rig.twin->LiteralPayout_25(bet);
      ASSERT_EQ(fast, literal) << "spin " << n;
      ExpectSame(*rig.payout, *rig.twin);
      // State carries over, so one difference would repeat on each later spin; stopping here names
      // the first spin that differs.
      if (HasFailure()) FAIL() << "spin " << n;
      // Lit lines are cleared only on every third spin, so the comparison also covers spins that
      // start with old lines still lit. Both evaluators must be cleared together.
      if (n % 3 == 0) {  // as the win highlight does
        rig.payout->_lines25.fill(false);
        rig.twin->_lines25.fill(false);
      }
    }
  }
  engine::Debug::SetEnabledOnThisThread(true);
}

// Cells holding values that are no symbol code (below 0, between the codes, above 23 and far
// above) leave the fast checks for the literal ones; the outcome is the literal outcome.
TEST(Payout, CodesOutsideTheSymbolsGiveTheLiteralOutcome) {
  const std::vector<std::int32_t> strays{-1, 4, 24, 31, 32, 1000, std::numeric_limits<std::int32_t>::min()};
  const std::vector<std::size_t> cells{1, 3, 8, 15};
  for (const auto stray : strays) {
    for (const auto cell : cells) {
      SCOPED_TRACE(::testing::Message() << "value " << stray << " in cell " << cell);
      Rig rig(AnyMix(), {}, true);
      // Line 0 holds five 2s when the stray value is elsewhere.
      Grid g = G({{{2, 7, 11}, {2, 13, 17}, {2, 11, 19}, {2, 7, 11}, {2, 13, 17}}});
      g[cell] = stray;
      rig.rng->QueueGrid(g);
      rig.rng->QueueGrid(g);
      EXPECT_EQ(rig.payout->GetPayout_25(3), rig.twin->LiteralPayout_25(3));
      ExpectSame(*rig.payout, *rig.twin);
    }
  }
}

// The feature operations of the evaluator, called by hand in the order the evaluation runs them,
// leave the same feature state as the evaluation itself: they are its steps, not a second copy.
TEST(Payout, FeatureOperationsAreTheEvaluationsSteps) {
  const Grid covered = G({{{0, 0, 0}, {0, 0, 0}, {2, 3, 5}, {23, 7, 11}, {0, 0, 0}}});
  const Grid stars = G({{{23, 23, 7}, {5, 23, 3}, {11, 23, 2}, {23, 19, 17}, {13, 23, 23}}});
  const Grid plain = G(kNoWin);
  Flags longIcon, star, count;
  longIcon.longIcon = true;
  star.star = true;
  count.count = true;
  for (const Flags& f : {longIcon, star, count}) {
    Rig rig(f, {}, true);
    // The twin never spins here: its state comes only from the calls below, so a step the
    // evaluation does differently shows as a difference.
    Payout& byHand = *rig.twin;
    // The covered grid has three full reels of 0, so the three in a row at the end reach the
    // threshold of 6 and a reward is compared too.
    for (const Grid& g : {covered, stars, plain, covered, covered, covered}) {
      rig.Spin(g, 10);
      // CheckLongIcon takes no grid, so the field that a spin would fill has to be set by hand.
      byHand.generated = g;
      if (f.count) {
        EXPECT_EQ(static_cast<float>(byHand.GetCount(g)), rig.payout->Multiplier);
        EXPECT_EQ(byHand.IconCount_, rig.payout->IconCount_);
        // Count mode takes the place of the feature steps below, so its comparison ends here.
        continue;
      }
      if (f.longIcon) {
        byHand.CheckLongIcon();
        (void)byHand.CheckProgress();
        EXPECT_EQ(byHand.Progress, rig.payout->Progress);
        EXPECT_EQ(byHand.Rewarded, rig.payout->Rewarded);
        EXPECT_EQ(byHand.LongIconRewardCount_, rig.payout->LongIconRewardCount_);
      }
      if (f.star) {
        (void)byHand.GetStar(g);
        EXPECT_EQ(byHand.StarCount_, rig.payout->StarCount_);
        // The grid of stars holds seven 23s and gives 21. Counting over the whole array is right
        // because element 0 is no cell and holds 0.
        EXPECT_EQ(Payout::Count_Star(g), 3 * std::count(g.begin(), g.end(), 23)) << "3 for each 23";
      }
    }
  }
}

}  // namespace
}  // namespace slots
