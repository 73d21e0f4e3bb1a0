// The fifteen reel cells on screen: rolling symbols while a reel turns, the drawn cells once it
// stops.
#pragma once

#include <array>
#include <cstdint>

#include "core/Symbols.h"
#include "reels/Grid.h"

namespace engine {
class Image;
}  // namespace engine

namespace slots {

class ReelView {
 public:
  std::array<engine::Image*, 15> imgs{};  // reel cells, three per reel, reel 1 first

  // The sprite of a symbol code in the icon pool; -1 for a code without one.
  [[nodiscard]] static constexpr std::int32_t TranRNGIndex(std::int32_t num) noexcept {
    return core::SymbolIndex(num);
  }

  // Reels from reelindex (0-based) to the last show random symbols their pools can land.
  void ShowRandom(std::int32_t reelindex);
  // One reel shows its cells of `grid`.
  void ShowResult(std::int32_t reelindex, const Grid& grid);
};

}  // namespace slots
