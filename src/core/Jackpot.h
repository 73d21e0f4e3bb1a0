// The jackpot of a spin: one of four names ranked Mini < Mega < Monster < Collosal, or none.
// One table of names serves the evaluation, the spin log, the tools and the scenes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace slots::core {

enum class Jackpot : std::uint8_t { None = 0, Mini, Mega, Monster, Collosal };

// The four jackpots, lowest first.
inline constexpr std::array<Jackpot, 4> kJackpots{Jackpot::Mini, Jackpot::Mega, Jackpot::Monster,
                                                  Jackpot::Collosal};
// Names by the enum's value; none is the empty text.
inline constexpr std::array<std::string_view, 5> kJackpotNames{"", "Mini", "Mega", "Monster", "Collosal"};

[[nodiscard]] constexpr std::string_view JackpotName(Jackpot j) noexcept {
  const auto i = static_cast<std::size_t>(j);
  return i < kJackpotNames.size() ? kJackpotNames[i] : std::string_view{};
}

// The jackpot a name stands for; false for a text that is neither a name nor empty.
[[nodiscard]] constexpr bool ParseJackpot(std::string_view name, Jackpot& out) noexcept {
  for (std::size_t i = 0; i < kJackpotNames.size(); ++i) {
    if (kJackpotNames[i] == name) {
      out = static_cast<Jackpot>(i);
      return true;
    }
  }
  return false;
}

// Position of a jackpot among kJackpots (Mini 0 .. Collosal 3); -1 for none.
[[nodiscard]] constexpr int JackpotIndex(Jackpot j) noexcept { return static_cast<int>(j) - 1; }

}  // namespace slots::core
