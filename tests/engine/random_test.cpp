// The random source: half-open ranges, reproducible seeds, an even spread.
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

TEST(RandomTest, RangeIsHalfOpenAndCoversEveryValue) {
  engine::RandomSource r(7);
  std::array<int, 5> seen{};
  for (int i = 0; i < 10000; ++i) {
    const int v = r.Range(3, 8);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 8);
    ++seen[static_cast<std::size_t>(v - 3)];
  }
  for (int n : seen) EXPECT_GT(n, 1800);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
  engine::RandomSource a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int va = a.Range(0, 1000);
    EXPECT_EQ(va, b.Range(0, 1000));
    differs |= va != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomTest, BoundedDrawIsUnbiased) {
  // A chi-square test over 46 cells (a reel pool's size) at a fixed seed; the 0.999 quantile
  // of chi-square with 45 degrees of freedom is about 80.
  engine::RandomSource r(2024);
  constexpr int kCells = 46, kDraws = 460000;
  std::array<int, kCells> counts{};
  for (int i = 0; i < kDraws; ++i) ++counts[r.Below(kCells)];
  double chi = 0;
  const double expected = static_cast<double>(kDraws) / kCells;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chi, 80.0);
}

}  // namespace

namespace {

// A batch gives what one call after another gives, and leaves the source where they leave it,
// for batches shorter and longer than one chunk.
TEST(RandomTest, NextBatchEqualsSuccessiveCalls) {
  for (const std::uint64_t seed : {0ull, 1ull, 0x853c49e6748fea9bull}) {
    for (const int k : {0, 1, 2, 15, 16, 17, 40}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " k " << k);
      engine::RandomSource a(seed, seed + 3), b(seed, seed + 3);
      std::array<std::uint32_t, 40> out{};
      a.NextBatch(out.data(), k);
      for (int i = 0; i < k; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], b.Next()) << "output " << i;
      EXPECT_EQ(a.Next(), b.Next()) << "the state after the batch";
    }
  }
  // Seeding again starts the batch from the new stream.
  engine::RandomSource a(5), b(9, 4);
  a.Seed(9, 4);
  std::array<std::uint32_t, 3> out{};
  a.NextBatch(out.data(), 3);
  for (const auto v : out) EXPECT_EQ(v, b.Next());
}

// Bounded batches against Below one call after another. Bounds just above 2^31 reject about
// half of the raw numbers, so the batch is redrawn one call at a time there; small bounds
// almost never reject.
TEST(RandomTest, BelowBatchEqualsSuccessiveBelow) {
  const std::vector<std::vector<std::uint32_t>> tables{
      {46, 45, 44, 48, 47, 46, 41, 40, 39, 46, 45, 44, 50, 49, 48},
      {1, 2, 3, 1000000, 0xFFFFFFFFu},
      {0x80000001u, 46, 0x80000001u, 0xC0000001u},
      std::vector<std::uint32_t>(37, 0x80000001u),
  };
  int redrawn = 0;
  for (const auto& bounds : tables) {
    engine::RandomSource a(11), b(11), plain(11);
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint32_t> out(bounds.size());
      a.BelowBatch(bounds.data(), out.data(), static_cast<int>(bounds.size()));
      for (std::size_t i = 0; i < bounds.size(); ++i) {
        ASSERT_EQ(out[i], b.Below(bounds[i])) << "round " << round << " draw " << i;
        ASSERT_LT(out[i], bounds[i]);
      }
      ASSERT_EQ(a.Next(), b.Next()) << "round " << round;
      // One raw number per draw and one more for the Next above, unless a draw rejected one.
      for (std::size_t i = 0; i <= bounds.size(); ++i) (void)plain.Next();
      engine::RandomSource probeA = a, probePlain = plain;
      if (probeA.Next() != probePlain.Next()) {
        ++redrawn;
        plain = a;
      }
    }
  }
  EXPECT_GT(redrawn, 0) << "the rejecting bounds exercised the redraw";
}

}  // namespace
