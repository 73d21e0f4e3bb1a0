// The evaluator's carried state, taken before a draw and put back on a fresh evaluator, pays
// every grid again exactly as it paid in play, collection awards and long icon rewards included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CarriedState.h"
#include "engine/Random.h"
#include "machine/Machine.h"
#include "machine/MachineScene.h"
#include "payout/Payout.h"
#include "reels/RandomGenerator.h"

namespace slots {
namespace {

struct Played {
  core::CarriedState before;
  Grid grid{};
  std::int64_t payout = 0;
};

struct ReplayCase {
  std::string name;
  std::string file;  // relative to the machines folder
  int spins = 0;
  int coverEvery = 0;  // > 0: every so many spins one reel is covered by the long icon (code 0)
};

class FeatureReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(FeatureReplay, RestoredStatePaysEachGridAgain) {
  const MachineLoad load = LoadMachineFile(std::string(SLOTS_MACHINES_DIR) + "/" + GetParam().file);
  ASSERT_TRUE(load.ok()) << load.error;
  std::vector<Played> played;
  int carried = 0;  // spins whose payout depended on the state carried into them
  {
    MachineScene machine(*load.config);
    engine::RandomSource source(7);
    machine.rng().source = &source;
    for (int i = 0; i < GetParam().spins; ++i) {
      if (GetParam().coverEvery > 0 && i % GetParam().coverEvery == 0) {
        // The pools hold no long-icon code, so covered reels are placed by hand.
        Grid g = machine.rng().RNG();
        const auto reel = static_cast<std::size_t>(i / GetParam().coverEvery % 5);
        g[3 * reel + 1] = g[3 * reel + 2] = g[3 * reel + 3] = 0;
        machine.rng().QueueGrid(g);
      }
      Played p;
      p.before =
          core::Carried(machine.payout(), machine.payout()._isCollection, machine.payout()._isLongIcon);
      p.payout = machine.payout().GetPayout_25(100);
      p.grid = machine.payout().generated;
      played.push_back(p);
    }
  }
  MachineScene fresh(*load.config);
  for (const Played& p : played) {
    core::Restore(fresh.payout(), p.before);
    fresh.rng().QueueGrid(p.grid);
    ASSERT_EQ(fresh.payout().GetPayout_25(100), p.payout);
    // The same grid on a blank evaluator pays differently only when the carried state mattered.
    core::Restore(fresh.payout(), core::CarriedState{});
    fresh.rng().QueueGrid(p.grid);
    carried += fresh.payout().GetPayout_25(100) != p.payout ? 1 : 0;
  }
  EXPECT_GT(carried, 0) << "no spin of the run depended on the carried state";
}

INSTANTIATE_TEST_SUITE_P(Machines, FeatureReplay,
                         ::testing::Values(ReplayCase{"Collection", "DayRPG.toml", 3000},
                                           ReplayCase{"LongIcon", "examples/LongIcon10.toml", 3000, 3}),
                         [](const auto& p) { return p.param.name; });

}  // namespace
}  // namespace slots
