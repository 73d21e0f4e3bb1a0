// Blocks of spins against spin-by-spin play: the same outcome for every spin (and the same lines
// per combination as the literal evaluation counts them), on machines with
// free spins, star free spins, collections (with counters that start near an award) and the
// plain ones; and the machines the block cannot serve are left to the per-spin path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "sim/BlockPlayer.h"

namespace slots::sim {
namespace {

struct Case {
  const char* name;
  Configure configure;
};

std::vector<Case> Cases() {
  return {
      {"Multi", [](core::MachineFlags& h, core::FeatureState&) { h.IsMultiJackpot = true; }},
      {"ScatterSingle",
       [](core::MachineFlags& h, core::FeatureState&) {
         h.IsScatter = true;
         h.ScatterIndex = 1;
         h.IsSingleJackpot = true;
       }},
      {"StarScatter",
       [](core::MachineFlags& h, core::FeatureState&) {
         h.IsScatter = true;
         h.IsStar = true;
         h.ScatterIndex = 23;
       }},
      {"AnyMix",
       [](core::MachineFlags& h, core::FeatureState&) {
         h.IsAny = true;
         h.IsMultiJackpot = true;
       }},
      {"LongIcon9",
       [](core::MachineFlags& h, core::FeatureState& p) {
         h.IsLongIcon = true;
         h.IsIcon_9 = true;
         p.Progress = 5;
       }},
      {"LongIcon10StarScatter",
       [](core::MachineFlags& h, core::FeatureState&) {
         h.IsLongIcon = true;
         h.IsIcon_10 = true;
         h.IsStar = true;
         h.IsScatter = true;
         h.ScatterIndex = 23;
       }},
      {"CountMode", [](core::MachineFlags& h, core::FeatureState&) { h.IsCountMode = true; }},
      {"CountModeScatterCollection",
       [](core::MachineFlags& h, core::FeatureState& p) {
         h.IsCountMode = true;
         h.IsScatter = true;
         h.ScatterIndex = 5;
         h.IsCollection = true;
         h.IsStar = true;
         p.count3[0] = 39;
       }},
      {"CollectionNearAwards",
       [](core::MachineFlags& h, core::FeatureState& p) {
         h.IsCollection = true;
         h.IsMultiJackpot = true;
         p.count3[0] = 39;
         p.count4[4] = 58;
         p.count2 = 79;
         p._countCollection = 5;
       }},
  };
}

// What the figures see of one spin.
struct Seen {
  std::int64_t payout;
  std::int32_t freeLeftBefore, freeSpinsAwarded, jackpot, collectionAward;
  bool free;
  bool operator==(const Seen&) const = default;
};

// Stats that records the outcomes it is given, through the same Add the run uses.
std::vector<Seen> Record(const std::vector<SpinOutcome>& outcomes) {
  std::vector<Seen> seen;
  for (const auto& o : outcomes)
    seen.push_back({o.payout, o.freeLeftBefore, o.freeSpinsAwarded, static_cast<std::int32_t>(o.jackpot),
                    o.collectionAward, o.free});
  return seen;
}

class BlockPlay : public testing::TestWithParam<Case> {};

TEST_P(BlockPlay, GivesTheOutcomesOfSpinBySpinPlay) {
  engine::Debug::SetEnabledOnThisThread(false);
  constexpr std::uint64_t kSpins = 200003;
  SimMachine single(GetParam().configure, 7, 2);
  std::vector<SpinOutcome> expected;
  Stats singleStats(10000 * 25);
  for (std::uint64_t i = 0; i < kSpins; ++i) {
    expected.push_back(single.Spin(10000));
    singleStats.Add(expected.back(), &single.sources());  // the literal accounting of the lines
  }
  singleStats.Finish();

  SimMachine machine(GetParam().configure, 7, 2);
  auto player = BlockPlayer::For(machine);
  ASSERT_NE(player, nullptr);
  Stats stats(10000 * 25);
  // Uneven pieces: the blocks carry free spins and counters from one call to the next, and the
  // running totals are whole after each call.
  Chips won = 0;
  for (std::uint64_t done = 0, piece = 1; done < kSpins; done += piece, piece = piece * 3 + 1) {
    const std::uint64_t spins = std::min(piece, kSpins - done);
    player->Play(10000, spins, stats);
    for (std::uint64_t k = done; k < done + spins; ++k) won += expected[k].payout;
    ASSERT_EQ(stats.totalWon(), won) << done + spins;
  }
  stats.Finish();
  EXPECT_EQ(stats.spins(), singleStats.spins());
  EXPECT_EQ(stats.paidSpins(), singleStats.paidSpins());
  EXPECT_EQ(stats.totalWon(), singleStats.totalWon());
  EXPECT_EQ(stats.hits(), singleStats.hits());
  EXPECT_EQ(stats.trialSd(), singleStats.trialSd());
  EXPECT_EQ(stats.sd(), singleStats.sd());
  EXPECT_EQ(stats.maxWin(), singleStats.maxWin());
  EXPECT_EQ(stats.jackpots(), singleStats.jackpots());
  EXPECT_EQ(stats.freeSpinTriggers(), singleStats.freeSpinTriggers());
  EXPECT_EQ(stats.freeSpinsAwarded(), singleStats.freeSpinsAwarded());
  EXPECT_EQ(stats.collectionAwards(), singleStats.collectionAwards());
  EXPECT_EQ(stats.winClasses(), singleStats.winClasses());
  EXPECT_EQ(stats.distribution(), singleStats.distribution());
  // Where the return came from: every line per combination, game and level, and the stars.
  EXPECT_EQ(stats.tally().lines, singleStats.tally().lines);
  EXPECT_EQ(stats.tally().stars, singleStats.tally().stars);
  EXPECT_TRUE(stats.tally() == singleStats.tally());
  engine::Debug::SetEnabledOnThisThread(true);
}

// The outcomes themselves, one block player spin at a time against SimMachine::Spin.
TEST_P(BlockPlay, SpinForSpin) {
  engine::Debug::SetEnabledOnThisThread(false);
  constexpr std::uint64_t kSpins = 20011;
  SimMachine single(GetParam().configure, 3, 0);
  std::vector<SpinOutcome> expected;
  for (std::uint64_t i = 0; i < kSpins; ++i) expected.push_back(single.Spin(7));
  SimMachine machine(GetParam().configure, 3, 0);
  auto player = BlockPlayer::For(machine);
  ASSERT_NE(player, nullptr);
  std::vector<SpinOutcome> got;
  player->Play(7, kSpins, [&got](const SpinOutcome& o) { got.push_back(o); });
  const auto a = Record(expected), b = Record(got);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "spin " << i;
  engine::Debug::SetEnabledOnThisThread(true);
}

INSTANTIATE_TEST_SUITE_P(Machines, BlockPlay, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// A long icon whose reward is due pays it on its next spin, which the block does not evaluate.
TEST(BlockPlayer, LeavesADueLongIconRewardToThePerSpinPath) {
  SimMachine machine(
      [](core::MachineFlags& h, core::FeatureState& p) {
        h.IsLongIcon = true;
        p.Progress = 6;
      },
      1, 0);
  EXPECT_EQ(BlockPlayer::For(machine), nullptr);
}

}  // namespace
}  // namespace slots::sim
