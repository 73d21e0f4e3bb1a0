#include "core/Draw.h"

#include <algorithm>

#include "core/DrawKernels.h"
#include "core/SpinBlock.h"

namespace slots::core {

namespace {
void RemoveFirst(std::vector<std::int32_t>& list, std::int32_t v) {
  auto it = std::find(list.begin(), list.end(), v);
  if (it != list.end()) list.erase(it);
}
}  // namespace

Grid LiteralDraw(const Pools& pools, const WorkLists& lists, bool longIcon, base::RandomSource& source) {
  for (std::size_t r = 0; r < 5; ++r) lists[r]->assign(pools[r].begin(), pools[r].end());
  Grid grid{};
  grid[0] = 0;
  int a = 1;
  while (a <= 15) {
    const int reel = (a - 1) / 3;  // 0-based
    const int f = 3 * reel + 1, m = f + 1, l = f + 2;
    auto& list = *lists[static_cast<std::size_t>(reel)];
    if (list.empty()) {  // only a pool of long-icon codes can run dry; its cell stays covered
      ++a;
      continue;
    }
    const std::int32_t i = source.Range(0, static_cast<std::int32_t>(list.size()));
    const std::int32_t v = list[static_cast<std::size_t>(i)];
    grid[static_cast<std::size_t>(a)] = v;
    if (longIcon && v == 0 && (a == f || a == m)) {
      const std::int32_t d = source.Range(1, 4);
      auto removeThree = [&list] {
        for (int k = 0; k < 3; ++k) RemoveFirst(list, 0);
      };
      if (a == f) {
        if (d == 1) {
          grid[static_cast<std::size_t>(m)] = 0;
          grid[static_cast<std::size_t>(l)] = 0;
          a = l + 1;
        } else if (d == 2) {
          grid[static_cast<std::size_t>(m)] = 0;
          removeThree();
          a = l;
        } else {
          removeThree();
          a = m;
        }
      } else {  // a == m
        if (d == 1) {
          grid[static_cast<std::size_t>(l)] = 0;
          removeThree();
          a = l + 1;
        } else {
          a = l;
        }
      }
      continue;
    }
    RemoveFirst(list, v);
    ++a;
  }
  return grid;
}

FastPools MakeFastPools(const Pools& pools) noexcept {
  FastPools fp;
  for (std::size_t r = 0; r < 5; ++r) {
    const std::size_t n = std::min<std::size_t>(pools[r].size(), 64);
    std::copy_n(pools[r].begin(), n, fp.codes[r].begin());
    std::sort(fp.codes[r].begin(), fp.codes[r].begin() + static_cast<std::ptrdiff_t>(n));
    fp.size[r] = static_cast<std::int32_t>(n);
  }
  return fp;
}

namespace {
// The grid from the fifteen drawn indexes: per reel one from [0, n), one from [0, n - 1) and
// one from [0, n - 2).
inline Grid GridFromIndexes(const FastPools& pools, const std::array<std::uint32_t, 15>& drawn) noexcept {
  Grid grid{};
  for (std::size_t r = 0; r < 5; ++r) {
    const auto& codes = pools.codes[r];
    // The second index skips the first position; the third skips both, which comes to
    // p3 + [p3 >= q] + [p3 >= p1 - below] for the second's raw index q (below: q < p1), with
    // no branch on which of the two positions is the smaller.
    const std::uint32_t p1 = drawn[3 * r];
    const std::uint32_t q = drawn[3 * r + 1];
    const std::uint32_t below = q < p1 ? 1u : 0u;
    const std::uint32_t p2 = q + (below ^ 1u);
    std::uint32_t p3 = drawn[3 * r + 2];
    p3 += (p3 >= q ? 1u : 0u) + (p3 >= p1 - below ? 1u : 0u);
    grid[3 * r + 1] = codes[p1];
    grid[3 * r + 2] = codes[p2];
    grid[3 * r + 3] = codes[p3];
  }
  return grid;
}

constexpr std::array<std::uint32_t, 15> BoundsOf(const FastPools& pools) noexcept {
  std::array<std::uint32_t, 15> bounds{};
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t k = 0; k < 3; ++k)
      bounds[3 * r + k] = static_cast<std::uint32_t>(pools.size[r] - static_cast<std::int32_t>(k));
  return bounds;
}
}  // namespace

// The fifteen bounded draws are taken as one batch. A reel of fewer than three codes draws
// from an empty range, which consumes no number: such pools take the draws one by one.
Grid FastDraw(const FastPools& pools, base::RandomSource& source) noexcept {
  const std::array<std::uint32_t, 15> bounds = BoundsOf(pools);
  std::array<std::uint32_t, 15> drawn;
  if (*std::min_element(pools.size.begin(), pools.size.end()) >= 3) {
    source.BelowBatch(bounds.data(), drawn.data(), 15);
  } else {
    for (std::size_t i = 0; i < 15; ++i)
      drawn[i] = static_cast<std::uint32_t>(source.Range(0, static_cast<std::int32_t>(bounds[i])));
  }
  return GridFromIndexes(pools, drawn);
}

namespace {
// The game's pools are ascending already, so their index tables are the pools themselves.
constexpr FastPools MakeGameFastPools() {
  FastPools fp;
  auto copy = [&fp](std::size_t r, const auto& pool) {
    for (std::size_t i = 0; i < pool.size(); ++i) fp.codes[r][i] = pool[i];
    fp.size[r] = static_cast<std::int32_t>(pool.size());
  };
  copy(0, kPool1);
  copy(1, kPool2);
  copy(2, kPool3);
  copy(3, kPool4);
  copy(4, kPool5);
  return fp;
}
constexpr FastPools kGameFastPools = MakeGameFastPools();
constexpr std::array<std::uint32_t, 15> kGameBounds = BoundsOf(kGameFastPools);

constexpr bool Ascending() {
  for (std::size_t r = 0; r < 5; ++r)
    for (std::int32_t i = 1; i < kGameFastPools.size[r]; ++i)
      if (kGameFastPools.codes[r][static_cast<std::size_t>(i - 1)] >
          kGameFastPools.codes[r][static_cast<std::size_t>(i)])
        return false;
  return true;
}
static_assert(Ascending() && kGameBounds[14] >= 1);

constexpr bool HoldsNoLongIcon() {
  for (auto v : kPool1)
    if (v == 0) return false;
  for (auto v : kPool2)
    if (v == 0) return false;
  for (auto v : kPool3)
    if (v == 0) return false;
  for (auto v : kPool4)
    if (v == 0) return false;
  for (auto v : kPool5)
    if (v == 0) return false;
  return true;
}
// The long-icon branch acts only on a drawn 0, so with these pools the fast draw serves the
// long icon mode as well.
static_assert(HoldsNoLongIcon());
}  // namespace

Pools GamePools() noexcept {
  return {std::span<const std::int32_t>(kPool1), std::span<const std::int32_t>(kPool2),
          std::span<const std::int32_t>(kPool3), std::span<const std::int32_t>(kPool4),
          std::span<const std::int32_t>(kPool5)};
}

// g++ would pack the grid's cells into vector registers piece by piece; plain stores are fewer.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
Grid DrawGrid(base::RandomSource& source) noexcept {
  std::array<std::uint32_t, 15> drawn;
  source.BelowBatch(kGameBounds.data(), drawn.data(), 15);
  return GridFromIndexes(kGameFastPools, drawn);
}

namespace detail {
namespace {

#include "core/LanesPortable.h"
using V = lanes::Portable;

#include "core/DrawKernel.h"

}  // namespace

// The batched draw on any processor: the states and outputs in plain integers, the rest in
// the portable vectors. g++ would pack the plain integers' work into vector registers too,
// with 64-bit multiplies the baseline processor lacks.
std::uint64_t DrawBlockPortable(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                                std::uint8_t (*sym)[kBlockSpins]) noexcept {
  return draw::DrawBlockWith<V>(s0, increment, k, sym);
}

}  // namespace detail

}  // namespace slots::core
