// The symbol codes, written once: every table, check and picture of a symbol takes them from
// here. Codes are small primes so that a line's product names its combination.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace slots::core {

// The symbol table: the long-icon code 0, the wild 1, then the paying codes in pay index order.
// A symbol's sprite is its position here.
inline constexpr std::array<std::int32_t, 11> kSymbolCodes{0, 1, 2, 3, 5, 7, 11, 13, 17, 19, 23};
inline constexpr std::int32_t kLongIconCode = kSymbolCodes[0];
inline constexpr std::int32_t kWildCode = kSymbolCodes[1];
inline constexpr std::size_t kPayingSymbols = kSymbolCodes.size() - 2;

// The paying codes by pay index (0..8); 2, 3 and 5 are the jackpot symbols.
inline constexpr std::array<std::int32_t, kPayingSymbols> kPayingCodes = [] {
  std::array<std::int32_t, kPayingSymbols> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = kSymbolCodes[i + 2];
  return t;
}();

// The position of `code` in the symbol table (its sprite index), or -1 for a value that is no
// symbol code.
[[nodiscard]] constexpr int SymbolIndex(std::int64_t code) noexcept {
  for (std::size_t i = 0; i < kSymbolCodes.size(); ++i)
    if (kSymbolCodes[i] == code) return static_cast<int>(i);
  return -1;
}
[[nodiscard]] constexpr bool IsSymbolCode(std::int64_t value) noexcept { return SymbolIndex(value) >= 0; }

// The codes as a message lists them: "0, 1, 2, ..., 19 or 23".
[[nodiscard]] inline std::string SymbolCodesText() {
  std::string text;
  for (std::size_t k = 0; k < kSymbolCodes.size(); ++k)
    text += (k == 0 ? "" : k + 1 == kSymbolCodes.size() ? " or " : ", ") + std::to_string(kSymbolCodes[k]);
  return text;
}

}  // namespace slots::core
