// A check of a machine file's text before the TOML parser sees it. toml++ 3.3.0 reaches
// undefined code (TOML_UNREACHABLE in its unicode tables) for a character from U+00A1 to U+0499
// outside strings and comments, so such text is refused here with its line and column; TOML
// allows non-ASCII there only in quoted keys, which are strings and pass.
#pragma once

#include <string>
#include <string_view>

namespace slots::detail {

// Empty when every byte outside strings and comments is ASCII; otherwise "line L, column C: ..."
// for the first one that is not (the column counts characters, not bytes).
[[nodiscard]] std::string NonAsciiOutsideStrings(std::string_view text);

}  // namespace slots::detail
