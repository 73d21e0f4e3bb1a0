// The reel grid: the outcome of one spin. Cells 3r-2, 3r-1 and 3r hold the symbol codes of
// reel r (r = 1..5); cell 0 is always 0 and holds no symbol.
#pragma once

#include <array>
#include <cstdint>

namespace slots {

using Grid = std::array<std::int32_t, 16>;

}  // namespace slots
