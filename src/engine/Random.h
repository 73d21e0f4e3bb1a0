// Seedable uniform random integers over half-open ranges (pcg32 with Lemire's unbiased
// bounded draw). One process-wide source serves the game; tools may own their own.
#pragma once

#include <cstdint>

#include <pcg_random.hpp>

namespace engine {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL) noexcept
      : rng_(seed, stream) {}
  void Seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL) noexcept { rng_.seed(seed, stream); }
  // Uniform integer in [0, n); n must be at least 1.
  [[nodiscard]] std::uint32_t Below(std::uint32_t n) noexcept {
    std::uint64_t m = static_cast<std::uint64_t>(rng_()) * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
      const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
      while (low < threshold) {
        m = static_cast<std::uint64_t>(rng_()) * n;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 32);
  }
  // Uniform integer in [min, max); returns min when the range is empty.
  [[nodiscard]] std::int32_t Range(std::int32_t min, std::int32_t max) noexcept {
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Below(span)));
  }
  [[nodiscard]] std::uint32_t Next() noexcept { return rng_(); }

 private:
  pcg32 rng_;
};

struct Random {
  [[nodiscard]] static RandomSource& Global() noexcept;
  static void InitState(std::uint64_t seed) noexcept { Global().Seed(seed); }
  [[nodiscard]] static std::int32_t Range(std::int32_t min, std::int32_t max) noexcept {
    return Global().Range(min, max);
  }
};

}  // namespace engine
