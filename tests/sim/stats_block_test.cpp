// A block of spins tallied at once against the same spins added one by one: every figure the
// same, for small and huge stakes (multiples beyond the int range), payouts of 0, of every
// bucket's edges and of the int limit, free spins, free-spin awards, jackpots and collections,
// blocks of any length and checkpoints between them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "sim/Stats.h"
#include "support/VectorUnits.h"

namespace slots::sim {
namespace {

// Generates random spins, hands each one to one Stats through Add and to the other as columns
// through AddBlock, then compares the two figure by figure. Both objects must receive the same
// spins in the same order, be marked after the same rounds and be finished before the comparison.
// The run repeats for the parameter the fixture supplies, which AddBlock takes as its second
// argument. Equality is exact even for the deviations, so a block that only rounds differently
// fails.
void ExpectSame(const Stats& a, const Stats& b) {
  EXPECT_EQ(a.spins(), b.spins());
  EXPECT_EQ(a.paidSpins(), b.paidSpins());
  EXPECT_EQ(a.totalWon(), b.totalWon());
  EXPECT_EQ(a.hits(), b.hits());
  EXPECT_EQ(a.sd(), b.sd());
  EXPECT_EQ(a.trialSd(), b.trialSd());
  EXPECT_EQ(a.maxWin(), b.maxWin());
  EXPECT_EQ(a.jackpots(), b.jackpots());
  EXPECT_EQ(a.freeSpinTriggers(), b.freeSpinTriggers());
  EXPECT_EQ(a.freeSpinsAwarded(), b.freeSpinsAwarded());
  EXPECT_EQ(a.collectionAwards(), b.collectionAwards());
  EXPECT_EQ(a.winClasses(), b.winClasses());
  EXPECT_EQ(a.distribution(), b.distribution());
}

class StatsBlock : public slots::testing_support::EveryUnit {};

TEST_P(StatsBlock, GivesTheFiguresOfAddingEachSpin) {
  // 2147483625 is 25 times 85899345, the largest multiple of 25 that an int32 holds. With it 2 * s
  // is already past the int range, which is why the edges are computed in 64 bits.
  for (const std::int32_t stake : {1, 25, 250000, 2147483625}) {
    for (const bool withFree : {false, true}) {
      SCOPED_TRACE(testing::Message() << "stake " << stake << " free " << withFree);
      const std::int64_t s = stake;
      const std::vector<std::int64_t> edges{0,
                                            1,
                                            s - 1,
                                            s,
                                            2 * s - 1,
                                            2 * s,
                                            3 * s - 1,
                                            3 * s,
                                            5 * s - 1,
                                            5 * s,
                                            10 * s - 1,
                                            10 * s,
                                            50 * s - 1,
                                            50 * s,
                                            100 * s - 1,
                                            100 * s,
                                            std::numeric_limits<std::int32_t>::max()};
      engine::RandomSource pick(static_cast<std::uint64_t>(stake), withFree ? 1 : 0);
      Stats one(stake), block(stake);
      for (int round = 0; round < 300; ++round) {
        // Below excludes its bound, so n runs from 0 to 64 and both empty and full blocks occur.
        // The entries from n on stay zero and lie outside the count given to the block.
        const int n = static_cast<int>(pick.Below(65));
        std::vector<std::int32_t> payout(64), jackpot(64), awarded(64), collection(64);
        std::vector<std::uint8_t> free(64);
        for (int k = 0; k < n; ++k) {
          const std::uint32_t r = pick.Below(4);
          std::int64_t p = r == 0   ? 0
                           : r == 1 ? edges[pick.Below(static_cast<std::uint32_t>(edges.size()))]
                                    : static_cast<std::int64_t>(pick.Below(static_cast<std::uint32_t>(
                                          std::min<std::int64_t>(200 * s, 2147483647))));
          // Edges of a huge stake are cut to the int limit before the narrowing cast: for a stake
          // of 2147483625, 2 * s is 4294967250 and becomes 2147483647.
          p = std::min<std::int64_t>(p, std::numeric_limits<std::int32_t>::max());
          payout[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(p);
          jackpot[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(pick.Below(5)) - 1;
          free[static_cast<std::size_t>(k)] = withFree && pick.Below(3) == 0 ? 1 : 0;
          awarded[static_cast<std::size_t>(k)] = withFree && pick.Below(10) == 0 ? 7 : 0;
          collection[static_cast<std::size_t>(k)] = pick.Below(8) == 0 ? 11000 : 0;
          SpinOutcome o;
          o.payout = payout[static_cast<std::size_t>(k)];
          // The column holds -1 to 3 while the enum value is one higher, 0 to 4, so the same draw
          // is shifted by one for the single spin.
          o.jackpot = static_cast<core::Jackpot>(jackpot[static_cast<std::size_t>(k)] + 1);
          o.free = free[static_cast<std::size_t>(k)] != 0;
          o.freeSpinsAwarded = awarded[static_cast<std::size_t>(k)];
          o.collectionAward = collection[static_cast<std::size_t>(k)];
          one.Add(o);
        }
        Stats::Block b;
        b.count = n;
        b.payout = payout.data();
        b.jackpot = jackpot.data();
        b.collection = collection.data();
        // Without free spins these two columns keep their defaults, so a block that leaves them
        // out is tested too.
        if (withFree) {
          b.free = free.data();
          b.awarded = awarded.data();
        }
        block.AddBlock(b, GetParam());
        // Checkpoints between blocks take the running totals, whatever a unit holds aside.
        if (round % 70 == 69) {
          // In 300 rounds this marks four times, after rounds 69, 139, 209 and 279; the last 20
          // rounds are followed by Finish alone.
          one.Mark();
          block.Mark();
        }
      }
      one.Finish();
      block.Finish();
      ExpectSame(one, block);
      EXPECT_TRUE(one.tally() == block.tally());
    }
  }
}

INSTANTIATE_FOR_EVERY_UNIT(StatsBlock);

}  // namespace
}  // namespace slots::sim
