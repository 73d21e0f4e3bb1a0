#include "core/SpinBlock.h"

#include <bit>

#include "core/Draw.h"
#include "core/DrawKernels.h"

namespace slots::core {
namespace {

using detail::DrawConstants;
using detail::kBlockSpins;
using detail::kDrawCells;

constexpr std::uint64_t kPcgMultiplier = 6364136223846793005ULL;

// A pool holds at most every symbol number, so it has one start fewer at most.
static_assert(kSymbolCode.size() - 1 <= DrawConstants::kMostStarts);

template <std::size_t N>
constexpr void FillReel(DrawConstants& k, std::size_t r, const std::array<std::int32_t, N>& pool) {
  static_assert(N >= 3 && N <= 64);
  int last = -1;
  for (std::size_t p = 0; p < 64; ++p) {
    const int s = SymbolOf(pool[p < N ? p : N - 1]);
    k.symAt[r][p] = static_cast<std::uint8_t>(s);
    if (p == 0) {
      k.first[r] = static_cast<std::uint8_t>(s);
    } else if (p < N && s != last) {
      k.starts[r][k.startCount[r]++] = static_cast<std::uint8_t>(p);
    }
    last = s;
  }
  for (std::size_t n = 0; n < DrawConstants::kMostStarts; ++n)
    for (auto& b : k.startBytes[r][n])
      b = static_cast<std::int8_t>(n < k.startCount[r] ? k.starts[r][n] - 1 : 127);
}

constexpr DrawConstants MakeConstants() {
  DrawConstants k{};
  std::uint64_t mul = 1, sum = 0;
  for (int n = 0; n <= kDrawCells * kBlockSpins; ++n) {
    if (n % kDrawCells == 0) {
      k.spinMul[n / kDrawCells] = mul;
      k.spinSum[n / kDrawCells] = sum;
    }
    if (n < kDrawCells) {
      k.cellMul[n] = mul;
      k.cellSum[n] = sum;
    }
    mul *= kPcgMultiplier;
    sum = sum * kPcgMultiplier + 1;
  }
  FillReel(k, 0, kPool1);
  FillReel(k, 1, kPool2);
  FillReel(k, 2, kPool3);
  FillReel(k, 3, kPool4);
  FillReel(k, 4, kPool5);
  const std::size_t sizes[5] = {kPool1.size(), kPool2.size(), kPool3.size(), kPool4.size(), kPool5.size()};
  for (std::size_t c = 0; c < 15; ++c) k.bound[c] = sizes[c / 3] - c % 3;
  return k;
}
constexpr DrawConstants kConstants = MakeConstants();

// The symbol at a position is the first symbol plus the starts at or below it only while the
// pools are ascending with consecutive symbols, which the kernels rely on.
constexpr bool StartsMatchTable() {
  for (std::size_t r = 0; r < 5; ++r) {
    for (std::size_t p = 0; p < 64; ++p) {
      int s = kConstants.first[r];
      for (std::size_t i = 0; i < kConstants.startCount[r]; ++i) s += p >= kConstants.starts[r][i] ? 1 : 0;
      const auto size = static_cast<std::size_t>(kConstants.bound[3 * r]);
      if (p < size && s != kConstants.symAt[r][p]) return false;
    }
  }
  return true;
}
static_assert(StartsMatchTable());

// Pool positions of one spin from its fifteen raw indexes: per reel the second index skips
// the first position and the third skips both.
void StorePositions(SpinBlock& block, int spin, const std::uint32_t* drawn) noexcept {
  for (std::size_t r = 0; r < 5; ++r) {
    const std::uint32_t p1 = drawn[3 * r];
    const std::uint32_t q = drawn[3 * r + 1];
    const std::uint32_t below = q < p1 ? 1u : 0u;
    const std::uint32_t p2 = q + (below ^ 1u);
    std::uint32_t p3 = drawn[3 * r + 2];
    p3 += (p3 >= q ? 1u : 0u) + (p3 >= p1 - below ? 1u : 0u);
    block.sym[3 * r][spin] = kConstants.symAt[r][p1 & 63u];
    block.sym[3 * r + 1][spin] = kConstants.symAt[r][p2 & 63u];
    block.sym[3 * r + 2][spin] = kConstants.symAt[r][p3 & 63u];
  }
}

// One spin as DrawGrid draws it.
void DrawOne(base::RandomSource& source, SpinBlock& block, int spin) noexcept {
  std::uint32_t bounds[15], drawn[15];
  for (std::size_t c = 0; c < 15; ++c) bounds[c] = static_cast<std::uint32_t>(kConstants.bound[c]);
  source.BelowBatch(bounds, drawn, 15);
  StorePositions(block, spin, drawn);
}

}  // namespace

bool SpinBlock::SetGrid(int spin, const Grid& g) noexcept {
  std::uint8_t cells[15];
  for (std::size_t a = 1; a < 16; ++a) {
    const int s = SymbolOf(g[a]);
    if (s < 0) return false;
    cells[a - 1] = static_cast<std::uint8_t>(s);
  }
  for (std::size_t c = 0; c < 15; ++c) sym[c][spin] = cells[c];
  return true;
}

namespace {
struct UnitsPresent {
  bool avx2 = false, avx512 = false;
};
UnitsPresent Present() noexcept {
  UnitsPresent p;
#if defined(__x86_64__)
  __builtin_cpu_init();
  p.avx2 = __builtin_cpu_supports("avx2");
  p.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
             __builtin_cpu_supports("avx512vbmi");
#endif
  return p;
}
}  // namespace

bool HasVectorUnit(VectorUnit unit) noexcept {
  static const UnitsPresent present = Present();
  switch (unit) {
    case VectorUnit::Avx512:
      return present.avx512;
    case VectorUnit::Avx2:
      return present.avx2;
    case VectorUnit::Portable:
      return true;
  }
  return false;
}

VectorUnit BestVectorUnit() noexcept {
  if (HasVectorUnit(VectorUnit::Avx512)) return VectorUnit::Avx512;
  if (HasVectorUnit(VectorUnit::Avx2)) return VectorUnit::Avx2;
  return VectorUnit::Portable;
}

const char* VectorUnitName(VectorUnit unit) noexcept {
  switch (unit) {
    case VectorUnit::Avx512:
      return "avx512";
    case VectorUnit::Avx2:
      return "avx2";
    case VectorUnit::Portable:
      return "portable";
  }
  return "portable";
}

bool ParseVectorUnit(std::string_view name, VectorUnit& unit) noexcept {
  for (const VectorUnit u : kVectorUnits) {
    if (name == VectorUnitName(u)) {
      unit = u;
      return true;
    }
  }
  return false;
}

void DrawSpins(base::RandomSource& source, SpinBlock& block, int count) noexcept {
  DrawSpins(source, block, count, BestVectorUnit());
}

void DrawSpins(base::RandomSource& source, SpinBlock& block, int count, VectorUnit unit) noexcept {
  count = count < 0 ? 0 : count > kBlockSpins ? kBlockSpins : count;
  block.count = count;
  std::uint64_t suspects = 0;
  const std::uint64_t s0 = source.State();
  const std::uint64_t inc = source.Increment();
  int from = 0;
  if (count > 0) {
#if defined(__x86_64__)
    suspects = unit == VectorUnit::Avx512 ? detail::DrawBlockAvx512(s0, inc, kConstants, block.sym)
               : unit == VectorUnit::Avx2 ? detail::DrawBlockAvx2(s0, inc, kConstants, block.sym)
                                          : detail::DrawBlockPortable(s0, inc, kConstants, block.sym);
#else
    (void)unit;
    suspects = detail::DrawBlockPortable(s0, inc, kConstants, block.sym);
#endif
    if (count < kBlockSpins) suspects &= (std::uint64_t{1} << count) - 1;
    // Spins before the first rejected draw are exact but for the suspects, which are drawn
    // again alone (a kernel may flag a spin whose indexes it did not compute exactly). A spin
    // with a rejected draw takes more than its fifteen numbers: it ends at another state than
    // the next spin's start, and from there on the spins are drawn one by one, which redraws a
    // rejected index as the single draw does.
    auto startOf = [&](int k) {
      return kConstants.spinMul[static_cast<std::size_t>(k)] * s0 +
             kConstants.spinSum[static_cast<std::size_t>(k)] * inc;
    };
    bool rejected = false;
    for (; suspects != 0 && !rejected; suspects &= suspects - 1) {
      const int k = std::countr_zero(suspects);
      source.SetState(startOf(k));
      DrawOne(source, block, k);
      rejected = source.State() != startOf(k + 1);
      from = k + 1;
    }
    if (!rejected) {
      from = count;
      source.SetState(startOf(count));
    }
  }
  for (int k = from; k < count; ++k) DrawOne(source, block, k);
}

}  // namespace slots::core
