// Internals shared by the evaluation's parts: the symbol bits, the game's 32-bit products and
// its payouts in chips (the lines and the symbol codes come from core/Lines.h and core/Symbols.h).
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "base/Chips.h"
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

// bets x multiplier in 32-bit floats, truncated toward zero, paid in 64 bits: a payout past the
// int range is paid in full. Only a product past the 64-bit range (no bet and pay table of a
// machine reach it) is held at its end rather than being undefined; NaN pays nothing.
[[nodiscard]] inline std::int64_t Pay(std::int32_t bets, float mp) noexcept {
  const float p = static_cast<float>(bets) * mp;
  if (p >= 9223372036854775808.0f) return std::numeric_limits<std::int64_t>::max();
  if (p < -9223372036854775808.0f) return std::numeric_limits<std::int64_t>::min();
  return p == p ? static_cast<std::int64_t>(p) : 0;
}

using base::AddChips;  // a payout and a collection award

[[nodiscard]] constexpr bool ReelOneAllWild(const Grid& g) noexcept {
  return g[1] == 1 && g[2] == 1 && g[3] == 1;
}

}  // namespace slots::core::detail
