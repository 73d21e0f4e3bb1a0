// The reel draw: the fast draw against the literal one, pool shares, the reel limits, the
// long-icon branch on a pool that holds the long-icon code, and queued grids.
#include <gtest/gtest.h>

#include <map>

#include "core/Draw.h"
#include "engine/Runtime.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

// A scene with a hub and a generator; the hub's long icon flag as given.
struct DrawScene {
  engine::Runtime rt;
  GameManager* hub = nullptr;
  RandomGenerator* rng = nullptr;
  explicit DrawScene(bool longIcon) {
    rt.RegisterScene("Draw", [this, longIcon](engine::Scene& s) {
      auto& o = s.CreateObject("Reels");
      hub = &o.AddComponent<GameManager>();
      rng = &o.AddComponent<RandomGenerator>();
      hub->RNG = rng;
      hub->IsLongIcon = longIcon;
    });
    rt.LoadScene("Draw");
    rt.Step(1.0f / 60);
  }
};

TEST(RandomGenerator, FastDrawGivesTheLiteralGridForTheSameNumbers) {
  for (bool longIcon : {false, true}) {
    DrawScene scene(longIcon);
    engine::RandomSource a(1234), b(1234);
    for (int n = 0; n < 20000; ++n) {
      scene.rng->source = &a;
      const Grid fast = scene.rng->RNG();
      scene.rng->source = &b;
      const Grid literal = scene.rng->LiteralRNG();
      ASSERT_EQ(fast, literal) << "draw " << n << " longIcon " << longIcon;
    }
    EXPECT_EQ(a.Next(), b.Next()) << "both draws consume the same random numbers";
  }
}

// The fast draw takes its fifteen indexes as one batch. From this seed the fifth raw number
// (reel 2's second index, from 47 positions) is rejected by the bounded draw and replaced by
// the next one, so the batch is drawn again one index at a time: still the literal grid.
TEST(RandomGenerator, FastDrawMatchesTheLiteralOneWhenADrawIsRejected) {
  constexpr std::uint64_t kSeed = 0x0d3323a731f7fce2ULL;
  {
    engine::RandomSource probe(kSeed);
    for (int i = 0; i < 4; ++i) (void)probe.Next();
    const std::uint64_t m = static_cast<std::uint64_t>(probe.Next()) * 47u;
    ASSERT_LT(static_cast<std::uint32_t>(m), (0u - 47u) % 47u) << "the seed no longer makes a rejection";
  }
  DrawScene scene(false);
  engine::RandomSource a(kSeed), b(kSeed), counted(kSeed);
  scene.rng->source = &a;
  const Grid fast = scene.rng->RNG();
  scene.rng->source = &b;
  EXPECT_EQ(fast, scene.rng->LiteralRNG());
  for (int i = 0; i < 16; ++i) (void)counted.Next();
  const std::uint32_t next = a.Next();
  EXPECT_EQ(next, b.Next()) << "both draws consume the same random numbers";
  EXPECT_EQ(next, counted.Next()) << "sixteen raw numbers were used";
}

TEST(RandomGenerator, DrawFollowsThePoolsAndTheirLimits) {
  DrawScene scene(false);
  engine::RandomSource src(99);
  scene.rng->source = &src;
  const std::array<std::span<const std::int32_t>, 5> pools{
      std::span<const std::int32_t>(RandomGenerator::pool_1),
      std::span<const std::int32_t>(RandomGenerator::pool_2),
      std::span<const std::int32_t>(RandomGenerator::pool_3),
      std::span<const std::int32_t>(RandomGenerator::pool_4),
      std::span<const std::int32_t>(RandomGenerator::pool_5)};
  constexpr int kDraws = 200000;
  std::array<std::map<std::int32_t, int>, 5> seen;
  for (int n = 0; n < kDraws; ++n) {
    const Grid g = scene.rng->RNG();
    ASSERT_EQ(g[0], 0);
    for (std::size_t r = 0; r < 5; ++r) {
      int twos = 0;
      for (std::size_t k = 1; k <= 3; ++k) {
        const std::int32_t code = g[3 * r + k];
        ASSERT_NE(code, 0) << "no pool holds the long-icon code";
        ++seen[r][code];
        twos += code == 2 ? 1 : 0;
      }
      if (r == 0) {
        ASSERT_LE(twos, 2) << "reel 1 holds two copies of code 2";
      }
    }
  }
  EXPECT_EQ(seen[0].count(1), 0u);
  EXPECT_EQ(seen[4].count(1), 0u);
  // Each cell of a reel shows code c with probability copies(c) / pool size; over 600000
  // cells per reel the share is within 0.004 of that (about eight standard deviations).
  for (std::size_t r = 0; r < 5; ++r) {
    std::map<std::int32_t, int> copies;
    for (auto c : pools[r]) ++copies[c];
    for (const auto& [code, k] : copies) {
      const double expected = static_cast<double>(k) / static_cast<double>(pools[r].size());
      const double share = static_cast<double>(seen[r][code]) / (3.0 * kDraws);
      EXPECT_NEAR(share, expected, 0.004) << "reel " << r + 1 << " code " << code;
    }
    for (const auto& [code, n] : seen[r])
      EXPECT_TRUE(copies.count(code)) << "reel " << r + 1 << " code " << code;
  }
}

TEST(RandomGenerator, QueuedGridsComeFirstAndConsumeNoRandomNumbers) {
  DrawScene scene(false);
  engine::RandomSource a(7), b(7);
  scene.rng->source = &a;
  const Grid first = scene.rng->RNG();
  Grid q1{}, q2{};
  for (std::size_t i = 1; i < 16; ++i) {
    q1[i] = 23;
    q2[i] = static_cast<std::int32_t>(i);
  }
  scene.rng->QueueGrid(q1);
  scene.rng->QueueGrid(q2);
  EXPECT_EQ(scene.rng->RNG(), q1);
  EXPECT_EQ(scene.rng->RNG(), q2);
  const Grid second = scene.rng->RNG();
  scene.rng->source = &b;
  EXPECT_EQ(scene.rng->RNG(), first);
  EXPECT_EQ(scene.rng->RNG(), second);
}

TEST(RandomGenerator, WithoutAHubTheDrawIsThePlainOne) {
  RandomGenerator rng;  // not in a scene: no hub recorded
  ASSERT_EQ(GameManager::instance, nullptr);
  engine::RandomSource a(3), b(3);
  rng.source = &a;
  const Grid literal = rng.LiteralRNG();
  EXPECT_EQ(literal,
            core::FastDraw(core::MakeFastPools({std::span<const std::int32_t>(RandomGenerator::pool_1),
                                                std::span<const std::int32_t>(RandomGenerator::pool_2),
                                                std::span<const std::int32_t>(RandomGenerator::pool_3),
                                                std::span<const std::int32_t>(RandomGenerator::pool_4),
                                                std::span<const std::int32_t>(RandomGenerator::pool_5)}),
                           b));
}

}  // namespace
}  // namespace slots
