// The core's literal draw on pools the game does not ship.
#include "core/Draw.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace slots::core {
namespace {

// The long-icon branch only acts on a drawn 0. On a reel pool of three 0s and three 7s its
// rules give these chances per reel (first, second, third cell); the plain draw would give
// 0 7 0 with chance 3/6 * 3/5 * 2/4 and 0 0 0 with 1/20.
TEST(LiteralDraw, LongIconBranchOnAPoolHoldingTheLongIconCode) {
  static constexpr std::array<std::int32_t, 6> kPool{0, 0, 0, 7, 7, 7};
  const Pools pools{kPool, kPool, kPool, kPool, kPool};
  std::vector<std::int32_t> l1, l2, l3, l4, l5;
  base::RandomSource src(5);
  std::map<std::array<std::int32_t, 3>, int> patterns;
  constexpr int kDraws = 40000;
  for (int n = 0; n < kDraws; ++n) {
    const Grid g = LiteralDraw(pools, {&l1, &l2, &l3, &l4, &l5}, true, src);
    for (std::size_t r = 0; r < 5; ++r) ++patterns[{g[3 * r + 1], g[3 * r + 2], g[3 * r + 3]}];
  }
  const double total = 5.0 * kDraws;
  auto share = [&](std::array<std::int32_t, 3> p) { return patterns[p] / total; };
  // First cell 0: the choice covers the reel (0 0 0), covers the second cell and clears the
  // 0s (0 0 7), or clears the 0s (0 7 7), a third each.
  EXPECT_NEAR(share({0, 0, 0}), 1.0 / 6, 0.01);
  EXPECT_NEAR(share({0, 0, 7}), 1.0 / 6, 0.01);
  EXPECT_NEAR(share({0, 7, 7}), 1.0 / 6, 0.01);
  EXPECT_EQ(share({0, 7, 0}), 0.0);
  // First cell 7, second 0 (3/5): choice 1 covers the third cell; otherwise the third cell is
  // drawn from 0 0 0 7 7.
  EXPECT_NEAR(share({7, 0, 0}), 0.5 * 0.6 * (1.0 / 3 + 2.0 / 3 * 0.6), 0.01);
  EXPECT_NEAR(share({7, 0, 7}), 0.5 * 0.6 * (2.0 / 3 * 0.4), 0.01);
  // Without the branch the same pools draw plainly.
  patterns.clear();
  for (int n = 0; n < kDraws; ++n) {
    const Grid g = LiteralDraw(pools, {&l1, &l2, &l3, &l4, &l5}, false, src);
    for (std::size_t r = 0; r < 5; ++r) ++patterns[{g[3 * r + 1], g[3 * r + 2], g[3 * r + 3]}];
  }
  EXPECT_NEAR(share({0, 7, 0}), 0.5 * 0.6 * 0.5, 0.01);
  EXPECT_NEAR(share({0, 0, 0}), 1.0 / 20, 0.01);
}

}  // namespace
}  // namespace slots::core
