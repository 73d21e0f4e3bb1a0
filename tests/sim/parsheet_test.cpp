// The return by source: the sources add up to the chips won on every machine file, each spin's
// truncation stays within a chip, the five-cell combinations come as often as the reel pools
// make them, shards merge into the run they are parts of, and no tally overflows.
#include "sim/ParSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/BatchEvaluate.h"
#include "core/Draw.h"
#include "core/SpinBlock.h"
#include "engine/Debug.h"
#include "sim/MachineSetup.h"
#include "sim/Report.h"
#include "sim/Simulate.h"
#include "sim/Tally.h"
#include "support/VectorUnits.h"

namespace slots::sim {
namespace {

namespace fs = std::filesystem;

constexpr Chips kUnit = Chips{1} << kUnitBits;

std::vector<std::string> MachineFiles() {
  std::vector<std::string> files;
  for (const char* dir : {"machines", "machines/examples"})
    for (const auto& e : fs::directory_iterator(fs::path(SLOTS_SOURCE_DIR) / dir))
      if (e.path().extension() == ".toml") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

MachineSetup Load(const std::string& file) {
  MachineSetup m;
  std::string error;
  EXPECT_TRUE(LoadMachine(file, m, error)) << error;
  return m;
}

SourceTable TableFor(const Configure& c) { return TableOf(SimMachine(c, 1, 0).machine()); }

// The most a spin's truncation may reach: under one chip while the payout is exact in single
// precision (below 2^24 chips), and half a step of the float beyond.
Chips Bound(std::int64_t payout) {
  if (payout < (1 << 24)) return kUnit;
  return kUnit + (static_cast<Chips>(std::bit_ceil(static_cast<std::uint64_t>(payout))) >> 24) * kUnit;
}

class EveryMachineFile : public testing::TestWithParam<std::string> {};

TEST_P(EveryMachineFile, SourcesAddUpToTheChipsWonAtTwoSeedsAndThreadCounts) {
  const MachineSetup m = Load(GetParam());
  const SourceTable table = TableFor(m.configure);
  for (const std::uint64_t seed : {1ull, 20261224ull})
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " threads " << threads);
      RunOptions o;
      o.spins = 20011;
      o.seed = seed;
      o.threads = threads;
      const Stats s = Simulate(m.configure, o);
      Chips sum = 0;
      for (const auto& row : SourceRows(s, table, o.bet)) {
        sum += row.scaledChips;
        if (row.key != "truncation") {
          EXPECT_EQ(row.scaledChips == 0, row.hits == 0) << row.key;
        }
      }
      EXPECT_EQ(sum, s.totalWon() * kUnit);
      const Chips trunc = TruncationUnits(s.tally(), table, o.bet);
      EXPECT_LE(trunc, static_cast<Chips>(s.spins()) * (Bound(s.tally().max) - kUnit));
      EXPECT_GT(trunc, -static_cast<Chips>(s.spins()) * Bound(s.tally().max));
    }
}

// Spin by spin through the literal accounting, at a bet that leaves fractions of a chip.
TEST_P(EveryMachineFile, EachSpinsTruncationStaysUnderAChip) {
  engine::Debug::SetEnabledOnThisThread(false);
  const MachineSetup m = Load(GetParam());
  const SourceTable table = TableFor(m.configure);
  for (const std::int32_t bet : {7, 10000}) {
    SimMachine machine(m.configure, 3, 0);
    for (int i = 0; i < 3000; ++i) {
      const SpinOutcome o = machine.Spin(bet);
      Stats one(bet * 25);
      one.Add(o, &machine.sources());
      one.Finish();
      const Chips t = TruncationUnits(one.tally(), table, bet);
      // Saturated payouts and collection sums held to the int range are no truncation.
      if (o.payout == std::numeric_limits<std::int32_t>::max()) continue;
      ASSERT_LT(t, Bound(o.payout) - kUnit + 1) << "bet " << bet << " spin " << i << " payout " << o.payout;
      ASSERT_GT(t, -Bound(o.payout)) << "bet " << bet << " spin " << i << " payout " << o.payout;
    }
  }
  engine::Debug::SetEnabledOnThisThread(true);
}

INSTANTIATE_TEST_SUITE_P(Files, EveryMachineFile, testing::ValuesIn(MachineFiles()),
                         [](const testing::TestParamInfo<std::string>& p) {
                           std::string n = fs::path(p.param).stem().string();
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Probability that a cell of a reel holds one of the codes.
double Share(std::span<const std::int32_t> pool, std::initializer_list<std::int32_t> codes) {
  double n = 0;
  for (const auto c : pool) n += std::find(codes.begin(), codes.end(), c) != codes.end() ? 1 : 0;
  return n / static_cast<double>(pool.size());
}

TEST(SourceFrequencies, FiveCellCombinationsComeAsTheReelPoolsMakeThem) {
  const std::array<std::span<const std::int32_t>, 5> pools{core::kPool1, core::kPool2, core::kPool3,
                                                           core::kPool4, core::kPool5};
  // Cells of different reels are drawn independently and every cell of a reel holds a code with
  // its pool's share, so each of the 25 lines is a combination with the product of its cells'
  // shares: the first cell the symbol itself, the others the symbol or a wild.
  auto pure = [&](std::int32_t code) {
    double p = Share(pools[0], {code});
    for (std::size_t r = 1; r < 5; ++r) p *= Share(pools[r], {code, 1});
    return p;
  };
  auto mixed = [&](std::initializer_list<std::int32_t> codes) {
    double p = 0;
    for (const auto c : codes) {
      double all = Share(pools[0], {c});
      for (std::size_t r = 1; r < 5; ++r) {
        std::vector<std::int32_t> with(codes);
        with.push_back(1);
        double q = 0;
        for (const auto x : pools[r]) q += std::find(with.begin(), with.end(), x) != with.end() ? 1 : 0;
        all *= q / static_cast<double>(pools[r].size());
      }
      p += all - pure(c);
    }
    return p;
  };
  for (const char* name : {"Evening", "examples/AnyMix"}) {
    SCOPED_TRACE(name);
    const MachineSetup m = Load(std::string(SLOTS_SOURCE_DIR) + "/machines/" + name + ".toml");
    const SourceTable table = TableFor(m.configure);
    RunOptions o;
    o.spins = 1u << 21;
    o.threads = std::max(2u, std::thread::hardware_concurrency());
    const Stats s = Simulate(m.configure, o);
    int checked = 0;
    for (std::size_t c = 1; c <= kMixedHigh; ++c) {
      if (table.line[3][c] <= 0 || c == 10 || c == kNoClass) continue;
      const double p = c == kMixedLow    ? mixed({2, 3, 5})
                       : c == kMixedHigh ? mixed({17, 19, 23})
                                         : pure(core::kSymbolCode[c]);
      const double expected = 25.0 * p * static_cast<double>(s.spins());
      const double seen = static_cast<double>(s.tally().lines[0][3][c]);
      // A spin holds at most 25 such lines, so the count's variance is at most 25 x its mean.
      const double sd = std::sqrt(25.0 * expected);
      EXPECT_NEAR(seen, expected, 4 * sd + 1) << "class " << c;
      ++checked;
    }
    EXPECT_GE(checked, 9);
  }
}

// ---- many hosts ----

Part RoundTrip(const Stats& s, const SourceTable& table, const RunOptions& o, const std::string& machine) {
  const SimReport r{machine, o.bet, 0, &s, {}, &table, {o.seed, o.spins, o.threads, o.shard, o.shards}};
  Part p;
  std::string error;
  EXPECT_TRUE(ParsePart(ToJson(r), p, error)) << error;
  return p;
}

std::string JsonOf(const Part& p) {
  const Stats s(p.bet * 25, p.tally);
  return ToJson(SimReport{p.machine, p.bet, 0, &s, {}, &p.table, p.run});
}

TEST(Shards, MergedPartsGiveTheFiguresOfOneRunOnAllTheirThreads) {
  for (const char* name : {"Night", "DayRPG", "examples/LongIcon9"}) {
    SCOPED_TRACE(name);
    const MachineSetup m = Load(std::string(SLOTS_SOURCE_DIR) + "/machines/" + name + ".toml");
    const SourceTable table = TableFor(m.configure);
    RunOptions whole;
    whole.spins = 30011;
    whole.seed = 77;
    whole.threads = 6;
    const std::string want = JsonOf(RoundTrip(Simulate(m.configure, whole), table, whole, m.name));
    std::vector<Part> parts;
    for (const unsigned shard : {2u, 0u, 1u}) {  // in any order
      RunOptions o = whole;
      o.threads = 2;
      o.shard = shard;
      o.shards = 3;
      parts.push_back(RoundTrip(Simulate(m.configure, o), table, o, m.name));
    }
    Part merged;
    std::string error;
    ASSERT_TRUE(MergeParts(parts, merged, error)) << error;
    EXPECT_EQ(JsonOf(merged), want);
  }
}

TEST(Shards, MergeRefusesPartsThatDoNotBelongTogether) {
  const MachineSetup night = Load(std::string(SLOTS_SOURCE_DIR) + "/machines/Night.toml");
  const MachineSetup evening = Load(std::string(SLOTS_SOURCE_DIR) + "/machines/Evening.toml");
  auto part = [](const MachineSetup& m, unsigned shard, std::uint64_t seed, std::int32_t bet = 10000) {
    RunOptions o;
    o.spins = 2001;
    o.seed = seed;
    o.bet = bet;
    o.threads = 2;
    o.shard = shard;
    o.shards = 2;
    return RoundTrip(Simulate(m.configure, o), TableFor(m.configure), o, m.name);
  };
  const Part a = part(night, 0, 5), b = part(night, 1, 5);
  Part cut = b;
  cut.tally.spins -= 1;
  struct Case {
    const char* name;
    std::vector<Part> parts;
    const char* says;
  };
  const std::vector<Case> cases{
      {"one shard twice", {a, a}, "repeats shard 0"},
      {"a shard missing", {b}, "shard 0 of 2 is missing"},
      {"another seed", {a, part(night, 1, 6)}, "another run"},
      {"another machine", {a, part(evening, 1, 5)}, "another machine"},
      {"another bet", {a, part(night, 1, 5, 20)}, "another machine or bet"},
      {"spins left out", {a, cut}, "its shard plays"},
      {"nothing", {}, "no parts"},
  };
  for (const auto& c : cases) {
    Part out;
    std::string error;
    EXPECT_FALSE(MergeParts(c.parts, out, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
  Part p;
  std::string error;
  EXPECT_FALSE(ParsePart("{\"machine\":\"Night\"}", p, error));
  EXPECT_FALSE(ParsePart("not json", p, error));
  std::string json = JsonOf(a);
  json.replace(json.find("\"won\":"), 6, "\"won\":x");
  EXPECT_FALSE(ParsePart(json, p, error));
  EXPECT_NE(error.find("tally.won"), std::string::npos) << error;
}

// ---- no tally overflows ----

TEST(Overflow, ChipSumsGoBeyond64BitsExactly) {
  Tally t;
  t.won = std::numeric_limits<std::int64_t>::max() - 5;
  t.spins = t.paid = std::numeric_limits<std::uint32_t>::max();
  Stats s(250000, t);
  SpinOutcome o;
  o.payout = std::numeric_limits<std::int32_t>::max();
  for (int i = 0; i < 3; ++i) s.Add(o);
  s.Finish();
  const Chips want = static_cast<Chips>(std::numeric_limits<std::int64_t>::max()) - 5 + 3 * Chips{2147483647};
  EXPECT_EQ(s.totalWon(), want);
  EXPECT_EQ(ToString(s.totalWon()), "9223372043297226743");
  Chips back = 0;
  EXPECT_TRUE(ParseChips(ToString(want), back));
  EXPECT_EQ(back, want);
  EXPECT_TRUE(ParseChips(ToString(-want), back));
  EXPECT_EQ(back, -want);
  EXPECT_FALSE(ParseChips("170141183460469231731687303715884105728", back));  // 2^127
  Squares q = 0;
  EXPECT_TRUE(ParseSquares("340282366920938463463374607431768211455", q));  // 2^128 - 1
  EXPECT_FALSE(ParseSquares("340282366920938463463374607431768211456", q));
}

TEST(Overflow, TheEvaluatorsCountersStartingNearTheirLimitChangeNothing) {
  engine::Debug::SetEnabledOnThisThread(false);
  // Per spin (long icon) and in blocks (the lines alone): counters a spin's 25 lines short of 2^31,
  // the most one spin can add before they are emptied.
  for (const bool longIcon : {true, false}) {
    const Configure plain = [longIcon](core::MachineFlags& h, core::FeatureState&) {
      h.IsMultiJackpot = true;
      h.IsLongIcon = longIcon;
    };
    const Configure full = [longIcon](core::MachineFlags& h, core::FeatureState& p) {
      h.IsMultiJackpot = true;
      h.IsLongIcon = longIcon;
      constexpr std::int32_t kNear = std::numeric_limits<std::int32_t>::max() - 25;
      p.count2 = kNear;
      p.count3.fill(kNear);
      p.count4.fill(kNear);
      p.count5.fill(kNear);
      p.StarCount_.fill(kNear);
    };
    RunOptions o;
    o.spins = 5003;
    const Stats a = Simulate(plain, o), b = Simulate(full, o);
    EXPECT_TRUE(a.tally() == b.tally());
    SimMachine m(full, 1, 0);
    for (int i = 0; i < 200; ++i) (void)m.Spin(10000);
    EXPECT_LT(m.state().count5[0], 100) << "the line counts are emptied after each spin";
    EXPECT_LT(m.state().count2, 100);
  }
  engine::Debug::SetEnabledOnThisThread(true);
}

// The counts kept aside between flushes, at their most: every row of every spin with nine lines
// of its symbol and nine of its mixed class, for more blocks than a flush covers, in the paid
// game (also packed) and in free spins.
class LineCountsKeptAside : public slots::testing_support::EveryUnit {};

TEST_P(LineCountsKeptAside, HoldTheFullestBlocks) {
  {
    const core::VectorUnit unit = GetParam();
    // Played free, or in the paid game with the items as they are or packed.
    for (const auto& [played, packed] : {std::pair{false, false}, {true, false}, {false, true}}) {
      alignas(64) std::int32_t payout[64], jackpot[64], items[64];
      alignas(64) std::uint32_t list[3 * 64 + 16] = {};
      alignas(64) float multiplier[64];
      alignas(64) std::uint8_t free[64];
      for (int k = 0; k < 64; ++k) {
        payout[k] = 100;
        jackpot[k] = -1;
        multiplier[k] = 3;
        free[k] = played ? 1 : 0;
        // Five cells of code 2 (its mixed class is 2, 3, 5): nine lines of it and nine of the
        // class, all of them pure.
        items[k] = 9 | (3 << 4 | 1) << 8 | 9 << 16;
        for (int r = 0; r < 3; ++r) list[3 * k + r] = static_cast<std::uint32_t>(items[k]);
      }
      Stats s(250);
      Stats::Block b;
      b.count = 64;
      b.payout = payout;
      b.jackpot = jackpot;
      b.free = free;
      b.multiplier = multiplier;
      for (auto& r : b.items) r = items;
      if (packed) {
        b.lineItems = list;
        b.lineCount = 3 * 64;
      }
      constexpr int kBlocks = 1000;
      for (int i = 0; i < kBlocks; ++i) s.AddBlock(b, unit);
      s.Finish();
      const auto& lines = s.tally().lines[played ? 1 : 0][3];
      EXPECT_EQ(lines[1], 64u * 3 * 9 * kBlocks) << core::VectorUnitName(unit) << packed;
      EXPECT_EQ(lines[kMixedLow], 0u) << core::VectorUnitName(unit) << packed;
      EXPECT_EQ(s.tally().lines[played ? 0 : 1][3][1], 0u) << core::VectorUnitName(unit) << packed;
    }
  }
}

INSTANTIATE_FOR_EVERY_UNIT(LineCountsKeptAside);

// The portable and the processor's vector collections of the lines give the same counts on
// evaluated blocks, also from the items the unit's own evaluation packs.
class SourceUnits : public slots::testing_support::EveryUnit {};

TEST_P(SourceUnits, CountTheSameLinesAsThePortableForm) {
  if (GetParam() == core::VectorUnit::Portable) GTEST_SKIP() << "portable is the reference";
  const std::vector<core::VectorUnit> units{GetParam()};
  for (const char* name : {"Evening", "examples/AnyMix", "examples/Star"}) {
    const MachineSetup m = Load(std::string(SLOTS_SOURCE_DIR) + "/machines/" + name + ".toml");
    SimMachine machine(m.configure, 5, 0);
    const auto evaluator = core::BatchEvaluator::For(machine.machine());
    ASSERT_TRUE(evaluator.has_value()) << name;
    Stats scalar(250000);
    std::vector<Stats> vector(units.size(), Stats(250000)), evaluated(units.size(), Stats(250000));
    core::SpinBlock block;
    core::detail::BatchOut out, own;
    std::vector<std::uint8_t> free(64);
    for (int i = 0; i < 300; ++i) {
      const int n = 1 + i % 64;
      core::DrawSpins(machine.source(), block, n, core::VectorUnit::Portable);
      evaluator->Evaluate(block, 10000, out, core::VectorUnit::Portable);
      for (int k = 0; k < 64; ++k) free[static_cast<std::size_t>(k)] = (k + i) % 3 == 0 ? 1 : 0;
      Stats::Block b;
      b.count = n;
      b.payout = out.payout;
      b.jackpot = out.jackpot;
      b.free = i % 2 ? free.data() : nullptr;
      b.multiplier = out.multiplier;
      for (std::size_t r = 0; r < 3; ++r) b.items[r] = out.items[r];
      if (machine.machine().flags.IsStar) b.stars = out.stars;
      scalar.AddBlock(b, core::VectorUnit::Portable);
      for (std::size_t u = 0; u < units.size(); ++u) {
        vector[u].AddBlock(b, units[u]);
        // The unit's own evaluation of the block, with the items it packs where it packs them.
        evaluator->Evaluate(block, 10000, own, units[u]);
        Stats::Block ob = b;
        ob.payout = own.payout;
        ob.jackpot = own.jackpot;
        ob.multiplier = own.multiplier;
        for (std::size_t r = 0; r < 3; ++r) ob.items[r] = own.items[r];
        if (machine.machine().flags.IsStar) ob.stars = own.stars;
        if (own.lineCount >= 0) {
          ob.lineItems = own.lineItems;
          ob.lineCount = own.lineCount;
          ob.lineTwoCells = own.lineTwoCells;
        }
        evaluated[u].AddBlock(ob, units[u]);
      }
    }
    scalar.Finish();
    for (std::size_t u = 0; u < units.size(); ++u) {
      vector[u].Finish();
      EXPECT_TRUE(scalar.tally() == vector[u].tally()) << name << " " << core::VectorUnitName(units[u]);
      evaluated[u].Finish();
      EXPECT_TRUE(scalar.tally() == evaluated[u].tally()) << name << " " << core::VectorUnitName(units[u]);
    }
    EXPECT_GT(scalar.tally().lines[0][1][9], 0u) << name;
  }
}

INSTANTIATE_FOR_EVERY_UNIT(SourceUnits);

}  // namespace
}  // namespace slots::sim
