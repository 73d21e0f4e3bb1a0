// Chips as the game adds them up: whole numbers in 64 bits. The balance, the totals and every
// payout are exact; only the save file's fields and what is shown as a fraction are floats.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace slots::base {

using Chips = std::int64_t;

// The whole chips of a float amount (a machine file's, a save's): to the nearest, a half away
// from zero, held to the 64-bit range; NaN is none.
[[nodiscard]] inline Chips WholeChips(float v) noexcept {
  if (!(v == v)) return 0;
  if (v >= 9223372036854775808.0f) return std::numeric_limits<Chips>::max();
  if (v < -9223372036854775808.0f) return std::numeric_limits<Chips>::min();
  return static_cast<Chips>(std::llround(static_cast<double>(v)));
}

// a + b, held to the 64-bit range (no account comes near its end).
[[nodiscard]] inline Chips AddChips(Chips a, Chips b) noexcept {
  Chips s = 0;
  if (!__builtin_add_overflow(a, b, &s)) return s;
  return b > 0 ? std::numeric_limits<Chips>::max() : std::numeric_limits<Chips>::min();
}

}  // namespace slots::base
