// The lines `slots-cli eval` reads: 15 symbol codes and what the spin was played with. Apart
// from the subcommand so that the fuzzer and the tests reach the parser directly.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/Grid.h"

namespace slots::cli {

// A grid line with every setting is under 200 characters; blanks may pad it, but a line past
// this is refused as soon as it is seen, never read whole.
inline constexpr std::size_t kMaxEvalLine = 4096;

// One input line: 15 codes, and what the spin was played with where the line says so.
struct GridLine {
  Grid grid{};
  std::optional<std::int32_t> bet;                        // bet=N
  std::optional<std::array<std::int32_t, 3>> collection;  // collection=A/B/C: the groups' sums
  std::optional<std::int32_t> progress;                   // progress=N: the long icon's progress
};

// 15 codes separated by commas or blanks, and any settings. Returns false for anything else,
// with the reason in `why`; `empty` is set for a line with nothing on it.
[[nodiscard]] bool ParseGridLine(std::string_view line, GridLine& g, bool& empty, std::string& why);

enum class LineRead : std::uint8_t { Line, End, TooLong, Failed };
// The next line of in without its '\n'; TooLong once it passes max characters (the rest of the
// input is left unread), Failed on a read error (errno says why).
[[nodiscard]] LineRead ReadLine(std::FILE* in, std::string& line, std::size_t max);

}  // namespace slots::cli
