#include "spin/ReelView.h"

#include <span>

#include "engine/Random.h"
#include "engine/UI.h"
#include "presentation/IconPool.h"
#include "reels/RandomGenerator.h"

namespace slots {

// A rolling reel shows only symbols it can land, about as often as it lands them: each image
// takes a random code of its reel's pool. The long-icon cover is not in any pool, so only a
// drawn result can show it. The pictures come from the display's own random source: they are
// drawn every frame, and the spins' draws must not depend on how many frames there were.
void ReelView::ShowRandom(std::int32_t reelindex) {
  if (reelindex < 0 || reelindex > 4) return;
  IconPool* pool = IconPool::instance;
  if (!pool || pool->Gold.empty()) return;
  static constexpr std::array<std::span<const std::int32_t>, 5> kReelCodes{
      RandomGenerator::pool_1, RandomGenerator::pool_2, RandomGenerator::pool_3, RandomGenerator::pool_4,
      RandomGenerator::pool_5};
  for (std::size_t k = static_cast<std::size_t>(3 * reelindex); k < imgs.size(); ++k) {
    const std::span<const std::int32_t> codes = kReelCodes[k / 3];
    const auto pick =
        static_cast<std::size_t>(engine::Random::Display().Range(0, static_cast<std::int32_t>(codes.size())));
    const std::int32_t idx = TranRNGIndex(codes[pick]);
    if (imgs[k] && idx >= 0 && static_cast<std::size_t>(idx) < pool->Gold.size())
      imgs[k]->sprite = pool->Gold[static_cast<std::size_t>(idx)];
  }
}

void ReelView::ShowResult(std::int32_t reelindex, const Grid& grid) {
  if (reelindex < 0 || reelindex > 4) return;
  IconPool* pool = IconPool::instance;
  for (std::size_t j = 0; j < 3; ++j) {
    const std::size_t k = static_cast<std::size_t>(3 * reelindex) + j;
    engine::Image* img = imgs[k];
    if (!img) continue;
    const std::int32_t idx = TranRNGIndex(grid[k + 1]);
    // A code without a sprite shows nothing rather than a rolling symbol.
    if (pool && idx >= 0 && static_cast<std::size_t>(idx) < pool->Gold.size())
      img->sprite = pool->Gold[static_cast<std::size_t>(idx)];
    else
      img->sprite = nullptr;
  }
}

}  // namespace slots
