// The batched draw against the one-spin draw (DrawGrid): for every vector unit this processor has, the
// same grids from the same random numbers, blocks of any length, and the source left where
// the one-spin draws leave it, rejected draws included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Draw.h"
#include "core/SpinBlock.h"
#include "support/VectorUnits.h"

namespace slots::core {
namespace {

class SpinBlockDraw : public slots::testing_support::EveryUnit {};

// Draws `blocks` blocks of `count` spins from a source at `state` and the same spins one by one
// through the generator from a copy, and compares every grid and the sources afterwards.
void ExpectSameAsOneByOne(VectorUnit unit, std::uint64_t seed, std::uint64_t stream, std::uint64_t state,
                          int count, int blocks) {
  base::RandomSource batched(seed, stream), single(seed, stream);
  batched.SetState(state);
  single.SetState(state);
  SpinBlock block;
  for (int b = 0; b < blocks; ++b) {
    DrawSpins(batched, block, count, unit);
    ASSERT_EQ(block.count, count);
    for (int k = 0; k < count; ++k) {
      const Grid expected = DrawGrid(single);
      ASSERT_EQ(block.grid(k), expected) << "seed " << seed << " block " << b << " spin " << k;
    }
    ASSERT_EQ(batched.State(), single.State()) << "seed " << seed << " block " << b;
  }
}

TEST_P(SpinBlockDraw, GivesTheOneSpinGridsForManySeeds) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    base::RandomSource s(seed, seed * 7);
    ExpectSameAsOneByOne(GetParam(), seed, seed * 7, s.State(), SpinBlock::kSpins, 50);
  }
}

TEST_P(SpinBlockDraw, BlocksOfAnyLength) {
  for (int count : {0, 1, 7, 8, 9, 31, 33, 63, 64}) {
    base::RandomSource s(11, 3);
    ExpectSameAsOneByOne(GetParam(), 11, 3, s.State(), count, 5);
  }
}

// The state that reaches `target` after n steps of a source with this increment.
std::uint64_t StateBefore(std::uint64_t target, std::uint64_t n, std::uint64_t increment) {
  std::uint64_t mul = 1, sum = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    mul *= 6364136223846793005ULL;
    sum = sum * 6364136223846793005ULL + 1;
  }
  // mul * s + sum * inc = target  =>  s = (target - sum * inc) * mul^-1 (mul is odd, so
  // invertible mod 2^64).
  std::uint64_t inv = mul;
  for (int i = 0; i < 6; ++i) inv *= 2 - mul * inv;
  return (target - sum * increment) * inv;
}

// State 0 makes the output 0, whose bounded draw is rejected for every bound of these pools;
// starting n steps before it puts the rejection at the n-th number of the block.
TEST_P(SpinBlockDraw, ARejectedDrawAnywhereInTheBlock) {
  for (std::uint64_t n : {0u, 1u, 14u, 15u, 16u, 100u, 7u * 15 + 4, 63u * 15 + 14}) {
    base::RandomSource probe(5, 9);
    const std::uint64_t state = StateBefore(0, n, probe.Increment());
    {
      base::RandomSource check(5, 9);
      check.SetState(state);
      for (std::uint64_t i = 0; i < n; ++i) (void)check.Next();
      ASSERT_EQ(check.State(), 0u);
    }
    ExpectSameAsOneByOne(GetParam(), 5, 9, state, SpinBlock::kSpins, 2);
  }
}

// Outputs whose product with the first cell's bound (46) lies just above a multiple of 2^32,
// by less than the output's lowest byte times the bound and by more than the bound (a draw
// that stands): the lowest bits of the output carry into the index. The state of such an
// output x (no rotation): bits 27..58 of state ^ state >> 18 hold x and the top five bits are 0.
TEST_P(SpinBlockDraw, AnOutputAtTheFootOfItsIndex) {
  for (const std::uint64_t m : {1u, 5u, 21u, 45u}) {
    const std::uint64_t x = (m << 32) / 46 + 2;
    const auto low = static_cast<std::uint32_t>(x * 46);
    ASSERT_TRUE(low >= 46 && low < 46 * (x & 255)) << "m " << m;
    const std::uint64_t y = x << 27;
    const std::uint64_t target = y ^ y >> 18 ^ y >> 36 ^ y >> 54;
    {
      base::RandomSource check(5, 9);
      check.SetState(target);
      ASSERT_EQ(check.Next(), static_cast<std::uint32_t>(x));
    }
    // The spin with it first in the block, eighth, and last.
    for (const std::uint64_t spin : {0u, 7u, 63u}) {
      base::RandomSource probe(5, 9);
      ExpectSameAsOneByOne(GetParam(), 5, 9, StateBefore(target, 15 * spin, probe.Increment()),
                           SpinBlock::kSpins, 2);
    }
  }
}

// Draws at the edge of rejection for the first cell's bound, 46 (2^32 mod 46 is 12): a low
// half of 10 is rejected and redrawn, one of 12 stands though it lies below the bound, where
// every unit flags the spin; the spins after a draw that stands are the kernel's.
TEST_P(SpinBlockDraw, ADrawAtTheEdgeOfRejection) {
  ASSERT_EQ((std::uint64_t{1} << 32) % 46, 12u);
  for (const std::uint32_t low : {10u, 12u}) {
    // 46 x = low (mod 2^32): 23 x = low / 2 (mod 2^31), by the inverse of 23 mod 2^31.
    std::uint32_t inv = 23;
    for (int i = 0; i < 5; ++i) inv *= 2 - 23 * inv;
    const std::uint32_t x = (low / 2 * inv) & 0x7FFFFFFFu;
    ASSERT_EQ(static_cast<std::uint32_t>(std::uint64_t{x} * 46), low);
    const std::uint64_t y = std::uint64_t{x} << 27;
    const std::uint64_t target = y ^ y >> 18 ^ y >> 36 ^ y >> 54;
    for (const std::uint64_t spin : {0u, 7u, 63u}) {
      base::RandomSource probe(5, 9);
      ExpectSameAsOneByOne(GetParam(), 5, 9, StateBefore(target, 15 * spin, probe.Increment()),
                           SpinBlock::kSpins, 2);
    }
  }
}

INSTANTIATE_FOR_EVERY_UNIT(SpinBlockDraw);

TEST(SpinBlock, GridsRoundTripAndOtherValuesAreRefused) {
  SpinBlock block;
  Grid g{};
  for (std::size_t a = 1; a < 16; ++a) g[a] = kSymbolCode[a % kSymbolCode.size()];
  ASSERT_TRUE(block.SetGrid(3, g));
  EXPECT_EQ(block.grid(3), g);
  Grid bad = g;
  bad[7] = 4;
  EXPECT_FALSE(block.SetGrid(3, bad));
  EXPECT_EQ(block.grid(3), g) << "a refused grid stores nothing";
}

}  // namespace
}  // namespace slots::core
