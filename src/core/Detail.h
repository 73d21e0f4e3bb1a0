// Internals shared by the evaluation's parts: the symbol bits and the 32-bit arithmetic of the
// game (the lines and the symbol codes come from core/Lines.h and core/Symbols.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "core/Grid.h"
#include "core/Lines.h"
#include "core/Symbols.h"

namespace slots::core::detail {

// Symbol bits of the fast evaluation: bit 0 the long-icon code, bit 1 the wild, bits 2..10 the
// paying symbols by pay index.
inline constexpr std::uint32_t kBitLong = 1u << 0, kBitWild = 1u << 1, kBit23 = 1u << 10;
inline constexpr std::int8_t kNone = 11;  // decoded pay index of a line that pays and counts nothing

// 32-bit products as the game computes them: wrapping, never undefined.
[[nodiscard]] constexpr std::int32_t Mul(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// bets x multiplier in 32-bit floats, truncated toward zero. A product beyond the int range
// saturates instead of being undefined.
[[nodiscard]] inline std::int32_t Pay(std::int32_t bets, float mp) noexcept {
  const float p = static_cast<float>(bets) * mp;
  if (p >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (p < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(p);
}

// A sum of chips held to the int range.
[[nodiscard]] inline std::int32_t AddChips(std::int32_t a, std::int32_t b) noexcept {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

[[nodiscard]] constexpr bool ReelOneAllWild(const Grid& g) noexcept {
  return g[1] == 1 && g[2] == 1 && g[3] == 1;
}

}  // namespace slots::core::detail
