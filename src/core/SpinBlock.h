// The reel grids of many spins drawn at once: the simulator's batched draw. The grids are the
// ones that as many successive calls of DrawGrid would return from the same source, number for
// number; the batch only computes the random numbers of several spins side by side (in vector
// registers where the processor has them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/RandomSource.h"
#include "core/Grid.h"
#include "core/Symbols.h"

namespace slots::core {

// Symbol numbers of a block: 0 the wild (code 1), 1..9 the paying codes 2..23 in ascending
// order, 10 the long-icon code 0 (no pool holds it; evaluations accept it).
inline constexpr std::array<std::int32_t, 11> kSymbolCode = [] {
  std::array<std::int32_t, 11> t{};
  for (std::size_t s = 0; s < t.size(); ++s) t[s] = kSymbolCodes[(s + 1) % kSymbolCodes.size()];
  return t;
}();
inline constexpr std::uint8_t kSymbolWild = 0;
inline constexpr std::uint8_t kSymbolLongIcon = 10;
// The symbol number of a code; -1 for a value that is no symbol code.
[[nodiscard]] constexpr int SymbolOf(std::int32_t code) noexcept {
  for (std::size_t s = 0; s < kSymbolCode.size(); ++s)
    if (kSymbolCode[s] == code) return static_cast<int>(s);
  return -1;
}

// Spins side by side: cell a (1..15) of spin k is sym[a - 1][k].
struct SpinBlock {
  static constexpr int kSpins = 64;
  alignas(64) std::uint8_t sym[15][kSpins]{};
  int count = 0;  // spins held, from 0

  [[nodiscard]] Grid grid(int spin) const noexcept {
    Grid g{};
    for (std::size_t a = 1; a < 16; ++a) g[a] = kSymbolCode[sym[a - 1][spin] % kSymbolCode.size()];
    return g;
  }
  // Stores a grid of symbol codes as spin `spin`; false (and nothing stored) when a cell holds
  // a value that is no symbol code.
  bool SetGrid(int spin, const Grid& g) noexcept;
};

// Which vector unit the batched draw, evaluation and tally use: AVX-512 or AVX2 on x86-64, or
// the portable form every processor runs.
enum class VectorUnit { Portable, Avx2, Avx512 };
inline constexpr std::array<VectorUnit, 3> kVectorUnits{VectorUnit::Portable, VectorUnit::Avx2,
                                                        VectorUnit::Avx512};
// The best unit this processor has (Portable on processors other than x86-64).
[[nodiscard]] VectorUnit BestVectorUnit() noexcept;
// Whether this processor has `unit` (the portable form runs everywhere).
[[nodiscard]] bool HasVectorUnit(VectorUnit unit) noexcept;
// "portable", "avx2", "avx512".
[[nodiscard]] const char* VectorUnitName(VectorUnit unit) noexcept;
// The unit of a name VectorUnitName gives; false for any other text.
[[nodiscard]] bool ParseVectorUnit(std::string_view name, VectorUnit& unit) noexcept;

// Fills `block` with `count` spins (at most kSpins): the grids that `count` calls of
// DrawGrid drawing from `source` return, leaving `source` as they leave it.
// `unit` must be one this processor has; by default the best.
void DrawSpins(base::RandomSource& source, SpinBlock& block, int count) noexcept;
void DrawSpins(base::RandomSource& source, SpinBlock& block, int count, VectorUnit unit) noexcept;

}  // namespace slots::core
