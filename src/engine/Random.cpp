/*
 * Holds the two process-wide random sources, each built on first use, and seeds both from the
 * system's entropy or, when that throws, from the clock.
 */
#include "engine/Random.h"

#include <chrono>
#include <random>

namespace engine {
RandomSource& Random::Global() noexcept {
  static RandomSource source;
  return source;
}

RandomSource& Random::Display() noexcept {
  static RandomSource source(0x853c49e6748fea9bULL, kDisplayStream);
  return source;
}

void Random::InitStateFromEntropy() noexcept {
  std::uint64_t seed = 0;
  try {
    std::random_device entropy;
    // Two 32-bit draws fill the 64-bit seed.
    seed = static_cast<std::uint64_t>(entropy()) << 32 | entropy();
  } catch (...) {
    seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  }
  InitState(seed);
}

}  // namespace engine
