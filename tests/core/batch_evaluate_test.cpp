// The block evaluation against the literal one, spin by spin: for every set of the flags it
// serves and every vector unit this processor has, the same payout, multiplier, jackpot, hit
// level, scatter count and collection hits, on drawn grids and on grids crowded with wilds,
// 23s and jackpot symbols (and the long-icon code, which no pool holds).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/BatchEvaluate.h"
#include "core/Evaluate.h"
#include "core/FreeSpins.h"
#include "support/VectorUnits.h"

namespace slots::core {
namespace {

struct Flags {
  bool any, collection, star, scatter, single, multi;
  std::int32_t scatterIndex;
};

std::string NameOf(const Flags& f) {
  std::string n;
  if (f.any) n += "Any";
  if (f.collection) n += "Collection";
  if (f.star) n += "Star";
  if (f.scatter) n += "Scatter" + std::to_string(f.scatterIndex);
  if (f.single) n += "Single";
  if (f.multi) n += "Multi";
  return n.empty() ? "Plain" : n;
}

std::vector<Flags> AllFlagSets() {
  std::vector<Flags> sets;
  for (int bits = 0; bits < 64; ++bits) {
    const Flags f{(bits & 1) != 0,
                  (bits & 2) != 0,
                  (bits & 4) != 0,
                  (bits & 8) != 0,
                  (bits & 16) != 0,
                  (bits & 32) != 0,
                  (bits & 8) != 0 && (bits & 4) != 0 ? 23 : 1};
    sets.push_back(f);
  }
  return sets;
}

// Blocks of grids: drawn ones, then grids whose cells come from a few symbols per spin (so
// that long lines, mixed lines and jackpots are common), with wilds on any reel.
std::vector<SpinBlock> TestBlocks() {
  std::vector<SpinBlock> blocks;
  base::RandomSource draw(17, 4);
  for (int b = 0; b < 16; ++b) {
    SpinBlock block;
    DrawSpins(draw, block, SpinBlock::kSpins, VectorUnit::Portable);
    blocks.push_back(block);
  }
  base::RandomSource pick(99, 1);
  for (int b = 0; b < 64; ++b) {
    SpinBlock block;
    block.count = b % 7 == 0 ? 1 + b % SpinBlock::kSpins : SpinBlock::kSpins;
    for (int k = 0; k < SpinBlock::kSpins; ++k) {
      std::uint8_t few[3];
      for (auto& s : few) s = static_cast<std::uint8_t>(pick.Below(11));
      for (int c = 0; c < 15; ++c) {
        const std::uint32_t r = pick.Below(10);
        block.sym[c][k] = r < 6   ? few[r % 3]
                          : r < 8 ? kSymbolWild
                          : r < 9 ? 9
                                  : static_cast<std::uint8_t>(pick.Below(11));
      }
    }
    blocks.push_back(block);
  }
  return blocks;
}

// The line items of spin k add up to the literal evaluation's counts at the level it ended at
// (a spin that paid nothing counts none): pure lines by symbol, and the mixed class's lines beyond
// the pure ones, 2, 3, 5 for the codes 1..3 and 17, 19, 23 for 7..9, on a machine that pays
// them (the literal evaluation counts them on any machine).
void ExpectLineItems(const detail::BatchOut& out, int k, const FeatureState& s, bool mixedPays) {
  if (!(s._sumMP > 0)) {
    for (const auto& row : out.items) EXPECT_EQ(row[k] & 0xFFFF00FF, 0) << "spin " << k;
    return;
  }
  std::int32_t pure[16] = {}, mixed[2] = {};
  for (const auto& row : out.items) {
    const auto item = static_cast<std::uint32_t>(row[k]);
    const std::uint32_t symbol = (item >> 8) & 15, n = item & 0xFF,
                        all = ((item >> 16) & 0xFF) + (item >> 24);
    EXPECT_EQ((item >> 12) & 3, static_cast<std::uint32_t>(s.Hits - 2)) << "spin " << k;
    pure[symbol] += static_cast<std::int32_t>(n);
    if (all > n) mixed[symbol <= 3 ? 0 : 1] += static_cast<std::int32_t>(all - n);
  }
  if (s.Hits == 2) {
    EXPECT_EQ(pure[9], s.count2) << "spin " << k;
    return;
  }
  const auto& c = s.Hits == 3 ? s.count3 : s.Hits == 4 ? s.count4 : s.count5;
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(pure[i + 1], c[i]) << "spin " << k << " code " << i + 1;
  EXPECT_EQ(mixed[0], mixedPays ? c[9] : 0) << "spin " << k;
  EXPECT_EQ(mixed[1], mixedPays ? c[10] : 0) << "spin " << k;
}

class BatchEvaluation : public slots::testing_support::EveryUnit {};

TEST_P(BatchEvaluation, AgreesWithTheLiteralEvaluationForEveryFlagSet) {
  const std::vector<SpinBlock> blocks = TestBlocks();
  for (const Flags& f : AllFlagSets()) {
    SCOPED_TRACE(NameOf(f));
    MachineFlags flags;
    flags.IsAny = f.any;
    flags.IsCollection = f.collection;
    flags.IsStar = f.star;
    flags.IsScatter = f.scatter;
    flags.ScatterIndex = f.scatterIndex;
    flags.IsSingleJackpot = f.single;
    flags.IsMultiJackpot = f.multi;
    const Machine machine = MakeMachine(flags);
    const auto batch = BatchEvaluator::For(machine);
    ASSERT_TRUE(batch.has_value());
    for (const std::int32_t bets : {3, 85899345}) {
      for (const SpinBlock& block : blocks) {
        detail::BatchOut out;
        batch->Evaluate(block, bets, out, GetParam());
        for (int k = 0; k < block.count; ++k) {
          const Grid g = block.grid(k);
          // Counters from zero before each spin, so that no collection award clears them.
          FeatureState s;
          s.Hits = -1;
          std::int64_t literal = LiteralEvaluate_25(g, machine, s, bets);
          if (f.collection && s._sumMP > 0) literal -= s._countCollection;
          // The block's lanes hold 32 bits: a payout past the int range is held at its end there.
          literal = std::min<std::int64_t>(literal, std::numeric_limits<std::int32_t>::max());
          ASSERT_EQ(out.payout[k], literal) << "spin " << k << " bets " << bets;
          ASSERT_EQ(out.multiplier[k], s._sumMP) << "spin " << k;
          ASSERT_EQ(out.jackpot[k], JackpotIndex(s.jackpot)) << "spin " << k;
          if (!(g[1] == 1 && g[2] == 1 && g[3] == 1)) {
            ASSERT_EQ(out.hits[k], s.Hits) << "spin " << k;
            ExpectLineItems(out, k, s, machine.pay.entries > 9);
          }
          if (f.scatter) {
            ASSERT_EQ(out.scatters[k], CountScatters(g, f.scatterIndex)) << "spin " << k;
          }
          if (f.collection) {
            for (std::size_t group = 0; group < 3; ++group) {
              std::int32_t sum = 0;
              for (std::size_t i = 3 * group; i < 3 * group + 3; ++i)
                sum += s.count3[i] + s.count4[i] + s.count5[i];
              if (group == 2) sum += s.count2;
              ASSERT_EQ(out.counted[group][k], sum) << "spin " << k << " group " << group;
            }
          }
        }
      }
    }
  }
}

// Line pays past 16 bits (a unit may multiply smaller ones in floats, where every product is
// exact): the same payouts and multipliers as the literal evaluation, whose sums stay exact.
TEST_P(BatchEvaluation, AgreesWithTheLiteralEvaluationOnLinePaysPast16Bits) {
  const std::vector<SpinBlock> blocks = TestBlocks();
  for (const bool any : {false, true}) {
    MachineFlags flags;
    flags.IsAny = any;
    flags.IsMultiJackpot = true;
    Machine machine = MakeMachine(flags);
    // The largest pay brought just past 2^16, every pay odd: 25 lines of it stay below 2^24.
    const auto tables = {&machine.pay.hit3, &machine.pay.hit4, &machine.pay.hit5};
    std::int32_t most = 1;
    for (auto* table : tables) most = std::max(most, *std::max_element(table->begin(), table->end()));
    for (auto* table : tables)
      for (std::int32_t& pay : *table) pay = pay * ((1 << 16) / most + 1) + 1;
    BuildLookups(machine);
    const auto batch = BatchEvaluator::For(machine);
    ASSERT_TRUE(batch.has_value());
    for (const SpinBlock& block : blocks) {
      detail::BatchOut out;
      batch->Evaluate(block, 3, out, GetParam());
      for (int k = 0; k < block.count; ++k) {
        FeatureState s;
        s.Hits = -1;
        const std::int64_t literal = LiteralEvaluate_25(block.grid(k), machine, s, 3);
        ASSERT_EQ(out.payout[k], literal) << "spin " << k << (any ? " any" : "");
        ASSERT_EQ(out.multiplier[k], s._sumMP) << "spin " << k << (any ? " any" : "");
      }
    }
  }
}

INSTANTIATE_FOR_EVERY_UNIT(BatchEvaluation);

TEST(BatchEvaluator, ServesNeitherTheLongIconNorCountPaysBeyondItsSums) {
  MachineFlags longIcon;
  longIcon.IsLongIcon = true;
  EXPECT_FALSE(BatchEvaluator::For(MakeMachine(longIcon)).has_value());
  MachineFlags count;
  count.IsCountMode = true;
  Machine m = MakeMachine(count);
  EXPECT_TRUE(BatchEvaluator::For(m).has_value());
  for (const std::int32_t pay : {-1, (1 << 26) + 1}) {
    m.iconCountPay[3] = pay;
    EXPECT_FALSE(BatchEvaluator::For(m).has_value()) << pay;
  }
}

// Count mode against the literal evaluation: the pay, the multiplier, no jackpot and no line,
// the scatters, and each entry's multiplier as the par sheet counts it.
TEST_P(BatchEvaluation, CountModeAgreesWithTheLiteralEvaluation) {
  const std::vector<SpinBlock> blocks = TestBlocks();
  for (int set = 0; set < 3; ++set) {
    SCOPED_TRACE(set);
    MachineFlags flags;
    flags.IsCountMode = true;
    flags.IsScatter = set >= 1;
    flags.ScatterIndex = set == 1 ? 1 : 23;
    flags.IsCollection = flags.IsStar = flags.IsMultiJackpot = set == 2;
    Machine machine = MakeMachine(flags);
    if (set == 2) machine.iconCountPay = {7, 3, 0, 11, 2, 1 << 26};
    const auto batch = BatchEvaluator::For(machine);
    ASSERT_TRUE(batch.has_value());
    EXPECT_FALSE(batch->collection());
    for (const std::int32_t bets : {3, 85899345}) {
      for (const SpinBlock& block : blocks) {
        detail::BatchOut out;
        batch->Evaluate(block, bets, out, GetParam());
        for (int k = 0; k < block.count; ++k) {
          const Grid g = block.grid(k);
          FeatureState s;
          // The block's lanes hold 32 bits: a payout past the int range is held at its end there.
          const std::int64_t literal = std::min<std::int64_t>(LiteralEvaluate_25(g, machine, s, bets),
                                                              std::numeric_limits<std::int32_t>::max());
          ASSERT_EQ(out.payout[k], literal) << "spin " << k << " bets " << bets;
          ASSERT_EQ(out.multiplier[k], s._sumMP) << "spin " << k;
          ASSERT_EQ(out.jackpot[k], -1) << "spin " << k;
          for (const auto& row : out.items) {
            ASSERT_EQ(row[k] & 0xFFFF00FF, 0) << "spin " << k;
          }
          if (flags.IsScatter) {
            ASSERT_EQ(out.scatters[k], CountScatters(g, flags.ScatterIndex)) << "spin " << k;
          }
          for (std::size_t i = 0; i < 6; ++i) {
            const std::int32_t n = s.IconCount_[i];
            const std::int32_t want = s._sumMP > 0 && n >= (i == 0 ? 1 : 2) ? n * machine.iconCountPay[i] : 0;
            ASSERT_EQ(out.countPay[i][k], want) << "spin " << k << " entry " << i;
          }
        }
      }
    }
  }
}

// Each flag alone, and the long icon together with any other: only the flags the block
// evaluation handles are served, whatever else is set.
TEST(BatchEvaluator, ServesOnlyTheFlagsItHandles) {
  struct Case {
    const char* name;
    bool MachineFlags::*flag;
    bool served;
  };
  const Case cases[] = {
      {"IsSingleJackpot", &MachineFlags::IsSingleJackpot, true},
      {"IsMultiJackpot", &MachineFlags::IsMultiJackpot, true},
      {"IsLongIcon", &MachineFlags::IsLongIcon, false},
      {"IsIcon_9", &MachineFlags::IsIcon_9, true},
      {"IsIcon_10", &MachineFlags::IsIcon_10, true},
      {"IsScatter", &MachineFlags::IsScatter, true},
      {"IsAny", &MachineFlags::IsAny, true},
      {"IsCollection", &MachineFlags::IsCollection, true},
      {"IsStar", &MachineFlags::IsStar, true},
      {"IsFreeMode", &MachineFlags::IsFreeMode, true},
      {"IsCountMode", &MachineFlags::IsCountMode, true},
  };
  for (const Case& c : cases) {
    MachineFlags alone;
    alone.*c.flag = true;
    EXPECT_EQ(BatchEvaluator::Serves(alone), c.served) << c.name;
    MachineFlags withLongIcon = alone;
    withLongIcon.IsLongIcon = true;
    EXPECT_FALSE(BatchEvaluator::Serves(withLongIcon)) << c.name << " with IsLongIcon";
  }
  EXPECT_TRUE(BatchEvaluator::Serves(MachineFlags{}));
}

}  // namespace
}  // namespace slots::core
