// The random source: half-open ranges, reproducible seeds, an even spread.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/Random.h"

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
