// One round of the core: how a spin is charged, and the order charge, pay, award.
#include "core/Round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Detail.h"
#include "core/Evaluate.h"
#include "core/FreeSpins.h"

namespace slots::core {
namespace {

// Three wilds on reels 2, 3 and 4: the scatters of a machine whose scatter is the wild.
constexpr Grid kThreeWilds{0, 17, 17, 17, 1, 19, 19, 1, 23, 23, 1, 13, 13, 11, 11, 11};
// No line pays and no wild shows.
constexpr Grid kLose{0, 17, 17, 17, 19, 19, 19, 23, 23, 23, 13, 13, 13, 11, 11, 11};

Machine WildScatter() {
  MachineFlags f;
  f.IsScatter = true;
  f.ScatterIndex = 1;
  f.IsSingleJackpot = true;
  return MakeMachine(f);
}

TEST(RoundCharge, FreeSpinsNeedNoFundsAndPaidSpinsNeedTheStake) {
  struct Case {
    const char* name;
    std::int32_t freeLeft;
    Chips balance;
    std::int32_t stake;
    Charge want;
  };
  const Case cases[] = {
      {"balance covers the stake", 0, 250000, 250000, Charge::Paid},
      {"one chip short", 0, 249999, 250000, Charge::Refused},
      {"free spin with little money", 7, 1000, 250000, Charge::Free},
      {"last free spin with nothing", 1, 0, 250000, Charge::Free},
      {"free spin on a negative balance", 3, -5, 25, Charge::Free},
      {"nothing left", 0, 0, 25, Charge::Refused},
      // Floats would round both sides to one number and let these spins through.
      {"one chip short near 2^31", 0, 2147483624, 2147483625, Charge::Refused},
      {"one chip short of 300,000,001", 0, 300000000, 300000001, Charge::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChargeFor(c.freeLeft, c.balance, c.stake), c.want);
    std::int32_t left = c.freeLeft;
    EXPECT_EQ(BeginRound(left, c.balance, c.stake), c.want);
    EXPECT_EQ(left, c.want == Charge::Free ? c.freeLeft - 1 : c.freeLeft) << "only a free spin is taken";
  }
}

TEST(RoundPlay, ChargesThenPaysThenAwards) {
  const Machine m = WildScatter();
  FeatureState state, reference;
  std::int32_t freeLeft = 0;

  // A paid round whose grid wins free spins: paid as the evaluation pays it, awarded after.
  RoundOutcome o = PlayRound(kThreeWilds, m, state, freeLeft, 10000);
  EXPECT_FALSE(o.free);
  EXPECT_EQ(o.freeLeftBefore, 0);
  EXPECT_EQ(o.payout, Evaluate_25(kThreeWilds, m, reference, 10000));
  EXPECT_EQ(o.freeSpinsAwarded, 7);
  EXPECT_EQ(freeLeft, 7);

  // The next round is free; a free round that wins again is charged first, then awarded.
  o = PlayRound(kLose, m, state, freeLeft, 10000);
  EXPECT_TRUE(o.free);
  EXPECT_EQ(o.freeLeftBefore, 7);
  EXPECT_EQ(o.payout, 0);
  EXPECT_EQ(freeLeft, 6);
  o = PlayRound(kThreeWilds, m, state, freeLeft, 10000);
  EXPECT_TRUE(o.free);
  EXPECT_EQ(o.freeLeftBefore, 6);
  EXPECT_EQ(freeLeft, 5 + 7);
}

TEST(RoundPlay, MachinesWithoutScattersAwardNothing) {
  MachineFlags f;
  f.IsMultiJackpot = true;
  f.ScatterIndex = 1;  // ignored without IsScatter
  const Machine m = MakeMachine(f);
  FeatureState state;
  std::int32_t freeLeft = 0;
  const RoundOutcome o = PlayRound(kThreeWilds, m, state, freeLeft, 10);
  EXPECT_FALSE(o.free);
  EXPECT_EQ(o.freeSpinsAwarded, 0);
  EXPECT_EQ(freeLeft, 0);
}

// The game takes the round's steps one by one over its spin cycle, with a balance; with funds to
// spare it must come to what PlayRound gives, round after round, carried state included.
TEST(RoundSteps, TakenOneByOneTheyGiveWhatPlayRoundGives) {
  MachineFlags collection;
  collection.IsCollection = true;
  collection.IsMultiJackpot = true;
  MachineFlags star = WildScatter().flags;
  star.IsStar = true;
  const Grid grids[] = {kThreeWilds, kLose, kThreeWilds, kThreeWilds, kLose};
  for (const MachineFlags& flags : {WildScatter().flags, collection, star}) {
    const Machine m = MakeMachine(flags);
    FeatureState simState, gameState;
    std::int32_t simLeft = 0, gameLeft = 0;
    for (const Grid& g : grids) {
      const RoundOutcome want = PlayRound(g, m, simState, simLeft, 40);
      Round round;
      ASSERT_NE(round.Begin(gameLeft, 1000000000, 40 * 25), Charge::Refused);
      round.Pay(Evaluate_25(g, m, gameState, 40), gameState, m.flags);
      if (m.flags.IsScatter) round.Award(gameLeft, CountScatters(g, m.flags.ScatterIndex), m.flags.IsStar);
      const RoundOutcome& got = round.outcome();
      EXPECT_EQ(got.payout, want.payout);
      EXPECT_EQ(got.free, want.free);
      EXPECT_EQ(got.freeLeftBefore, want.freeLeftBefore);
      EXPECT_EQ(got.freeSpinsAwarded, want.freeSpinsAwarded);
      EXPECT_EQ(got.jackpot, want.jackpot);
      EXPECT_EQ(got.collectionAward, want.collectionAward);
      EXPECT_EQ(gameLeft, simLeft);
    }
  }
}

TEST(RoundSteps, ARefusedRoundTakesNothing) {
  Round round;
  std::int32_t left = 0;
  EXPECT_EQ(round.Begin(left, 30, 25), Charge::Paid);
  EXPECT_EQ(round.Begin(left, 10, 250), Charge::Refused);
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(round.outcome().free);
  EXPECT_EQ(round.outcome().payout, 0);
}

// bets x multiplier in single precision, truncated, paid in 64 bits: no cap at the int range.
TEST(RoundPay, APayoutIsTheFloatProductPaidInFull) {
  struct Case {
    const char* name;
    std::int32_t bets;
    float mp;
    Chips want;
  };
  const Case cases[] = {
      {"a small win", 10000, 36, 360000},
      {"truncated toward zero", 3, 0.5f, 1},
      {"just below 2^31", 1, 2147483520.0f, 2147483520},
      {"2^31 itself", 1, 2147483648.0f, 2147483648},
      {"the largest bet on a high line", 85899345, 18000, 1546188226560},  // float(bet) = 85,899,344
      {"a bet past the stake's range", 2147483647, 18000, 38654705664000},
      {"nothing for a NaN", 100, std::numeric_limits<float>::quiet_NaN(), 0},
      {"past 64 bits is held at its end", 85899345, 3e38f, std::numeric_limits<Chips>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detail::Pay(c.bets, c.mp), c.want);
  }
}

TEST(RoundPay, TheEvaluationAndTheRoundCarryAPayoutPastTheIntRange) {
  MachineFlags f;
  f.IsMultiJackpot = true;
  f.IsCollection = true;
  const Machine m = MakeMachine(f);
  // Two lines of five 2s: the Collosal jackpot on top of the lines.
  constexpr Grid kTwoLinesOf2{0, 2, 7, 11, 2, 13, 17, 2, 2, 19, 2, 7, 11, 2, 13, 17};
  constexpr std::int32_t kBets = 85899345;
  FeatureState s;
  const Chips paid = Evaluate_25(kTwoLinesOf2, m, s, kBets);
  EXPECT_GT(paid, Chips{std::numeric_limits<std::int32_t>::max()});
  EXPECT_EQ(paid, detail::Pay(kBets, s._sumMP) + (s._sumMP > 0 ? s._countCollection : 0));
  FeatureState again;
  std::int32_t left = 0;
  EXPECT_EQ(PlayRound(kTwoLinesOf2, m, again, left, kBets).payout, paid);
}

}  // namespace
}  // namespace slots::core
