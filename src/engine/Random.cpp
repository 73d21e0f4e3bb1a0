#include "engine/Random.h"

namespace engine {
RandomSource& Random::Global() noexcept {
  static RandomSource source;
  return source;
}
}  // namespace engine
