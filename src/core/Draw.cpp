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

// The batched draw on any processor: the products of the bounded draws one spin after another
// in plain integers (each cell's state jumps straight from its spin's, so the fifteen numbers
// of a spin wait on nothing but it); then sixteen spins at a time in vectors, their indexes
// (the products' high halves), whether a low half fell below its bound, the positions in the
// pools and from them the symbols.
std::uint64_t DrawBlockPortable(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                                std::uint8_t (*sym)[kBlockSpins]) noexcept {
  std::uint64_t add[kDrawCells];
  for (std::size_t c = 0; c < kDrawCells; ++c) add[c] = k.cellSum[c] * increment;
  const std::uint64_t nextMul = k.spinMul[1], nextAdd = k.spinSum[1] * increment;
  // Of each sixteen spins in the order 0, 4, 8, 12, 1, 5, ..., so that two vectors hold the
  // products of four spins four apart.
  alignas(16) std::uint64_t product[kDrawCells][kBlockSpins];
  std::uint64_t spin = s0;
  for (std::size_t i = 0; i < kBlockSpins; ++i) {
    const std::size_t slot = (i & ~std::size_t{15}) | (i & 3) << 2 | (i >> 2 & 3);
#pragma GCC unroll 15
    for (std::size_t cell = 0; cell < kDrawCells; ++cell) {
      const std::uint64_t st = k.cellMul[cell] * spin + add[cell];
      // pcg32's output: bits 27..58 of state ^ state >> 18, rotated right by the top five bits.
      // (A rotate written out: std::rotr's count is int in libstdc++ and unsigned in the libc++
      // of the web build, which -Wconversion tells apart.)
      const auto x = static_cast<std::uint32_t>((st ^ st >> 18) >> 27);
      const auto r = static_cast<unsigned>(st >> 59);
      const std::uint32_t out = x >> r | x << ((32u - r) & 31u);
      product[cell][slot] = std::uint64_t{out} * k.bound[cell];
    }
    spin = nextMul * spin + nextAdd;
  }
  // Indexes as bytes in place of the symbols (each below 64: four spins' in the bytes of a
  // word), and per sixteen spins whether a low half fell below its bound (unsigned, as signed
  // words with their top bits flipped).
  using Words = std::uint32_t __attribute__((vector_size(16)));
  using SignedWords = std::int32_t __attribute__((vector_size(16)));
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word's low byte comes first");
  const Words flip = Words{} + 0x80000000u;
  SignedWords low[kBlockSpins / 16] = {};
  for (std::size_t c = 0; c < kDrawCells; ++c) {
    const auto bound =
        reinterpret_cast<SignedWords>((Words{} + static_cast<std::uint32_t>(k.bound[c])) ^ flip);
    for (std::size_t g = 0; g < kBlockSpins / 16; ++g) {
      Words index[4];
#pragma GCC unroll 4
      for (std::size_t j = 0; j < 4; ++j) {
        Words a, b;
        __builtin_memcpy(&a, product[c] + 16 * g + 4 * j, sizeof a);
        __builtin_memcpy(&b, product[c] + 16 * g + 4 * j + 2, sizeof b);
        index[j] = __builtin_shufflevector(a, b, 1, 3, 5, 7);
        low[g] |= reinterpret_cast<SignedWords>(__builtin_shufflevector(a, b, 0, 2, 4, 6) ^ flip) < bound;
      }
      const Words bytes = index[0] | index[1] << 8 | index[2] << 16 | index[3] << 24;
      __builtin_memcpy(sym[c] + 16 * g, &bytes, sizeof bytes);
    }
  }
  // The first spin of each sixteen with a draw that could be rejected: from there on the
  // caller draws one by one.
  std::uint64_t suspects = 0;
  for (std::size_t g = 0; g < kBlockSpins / 16; ++g)
    if ((low[g][0] | low[g][1] | low[g][2] | low[g][3]) != 0) suspects |= std::uint64_t{1} << (16 * g);
  // Comparisons give -1 for true; every value is below 64.
  using Bytes = std::int8_t __attribute__((vector_size(16)));
  auto load = [](const std::uint8_t* p) {
    Bytes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  };
  for (std::size_t r = 0; r < 5; ++r) {
    // The symbol of a position: the reel's first plus the symbol starts at or below it; the
    // starts a reel does not have lie beyond every position. A pool holds at most every symbol
    // number, so it has at most one start fewer.
    constexpr std::size_t kStarts = 10;
    static_assert(kSymbolCode.size() - 1 <= kStarts);
    Bytes start[kStarts];
    for (std::size_t n = 0; n < kStarts; ++n) {
      const auto at = static_cast<std::int8_t>(n < k.startCount[r] ? k.starts[r][n] - 1 : 127);
      start[n] = Bytes{} + at;
    }
    const Bytes first = Bytes{} + static_cast<std::int8_t>(k.first[r]);
    auto symbols = [&](std::uint8_t* to, Bytes pos) {
      Bytes s = first;
#pragma GCC unroll 10
      for (std::size_t n = 0; n < kStarts; ++n) s -= pos > start[n];
      __builtin_memcpy(to, &s, sizeof s);
    };
    for (std::size_t at = 0; at < kBlockSpins; at += 16) {
      // Pool positions: the second index skips the first position, the third skips both.
      const Bytes p1 = load(sym[3 * r] + at), q = load(sym[3 * r + 1] + at), t = load(sym[3 * r + 2] + at);
      const Bytes below = p1 > q;
      const Bytes p2 = q + 1 + below;
      const Bytes lim = p1 + below;
      const Bytes p3 = t + 2 + (q > t) + (lim > t);
      symbols(sym[3 * r] + at, p1);
      symbols(sym[3 * r + 1] + at, p2);
      symbols(sym[3 * r + 2] + at, p3);
    }
  }
  return suspects;
}

}  // namespace detail

}  // namespace slots::core
