// Reinterpreting an object's bytes as another trivially copyable type of the same size, as
// std::bit_cast does, for standard libraries that do not have it yet.
#pragma once

#include <type_traits>

namespace slots::base {

template <class To, class From>
[[nodiscard]] constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace slots::base
