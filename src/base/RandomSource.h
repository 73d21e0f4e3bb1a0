// The random-source interface the game's mathematics draws from: seedable uniform integers over
// half-open ranges (pcg32 with Lemire's unbiased bounded draw), one at a time or in batches.
#pragma once

#include <array>
#include <cstdint>
#include <pcg_random.hpp>

namespace slots::base {

namespace detail {
// Jumps of pcg32's state: after i steps it is mul[i] * state + sum[i] * increment (mod 2^64).
inline constexpr int kMaxJump = 16;
struct Jumps {
  std::array<std::uint64_t, kMaxJump + 1> mul{}, sum{};
};
constexpr Jumps MakeJumps() {
  constexpr std::uint64_t a = pcg_detail::default_multiplier<std::uint64_t>::multiplier();
  Jumps j;
  j.mul[0] = 1;
  for (std::size_t i = 1; i < j.mul.size(); ++i) {
    j.mul[i] = j.mul[i - 1] * a;
    j.sum[i] = j.sum[i - 1] * a + 1;
  }
  return j;
}
inline constexpr Jumps kJumps = MakeJumps();
}  // namespace detail

class RandomSource {
 public:
  // Most outputs one batch call computes at once; longer batches are split.
  static constexpr int kMaxBatch = detail::kMaxJump;

  explicit RandomSource(std::uint64_t seed = 0x853c49e6748fea9bULL,
                        std::uint64_t stream = 0xda3e39cb94b95bdbULL) noexcept
      : rng_(seed, stream) {
    rng_.Prepare();
  }
  void Seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL) noexcept {
    rng_.seed(seed, stream);
    rng_.Prepare();
  }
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

  // The generator's position, for code that computes many outputs at once by the jumps of
  // pcg32 (state' = multiplier * state + increment): the next output is made from State().
  [[nodiscard]] std::uint64_t State() const noexcept { return rng_.State(); }
  [[nodiscard]] std::uint64_t Increment() const noexcept { return rng_.Increment(); }
  void SetState(std::uint64_t state) noexcept { rng_.SetState(state); }

  // The next k outputs of Next(), in order, leaving the source as k calls would. Each output
  // comes straight from the current state by a precomputed jump, not from the one before.
  void NextBatch(std::uint32_t* out, int k) noexcept {
    for (; k > kMaxBatch; k -= kMaxBatch, out += kMaxBatch) rng_.Batch(out, kMaxBatch);
    if (k > 0) rng_.Batch(out, k);
  }
  // out[i] = what k successive calls Below(bounds[i]) return, in order, and the source left as
  // they leave it; every bound must be at least 1. A batch where a draw could be rejected (a
  // chance of about bound / 2^32 per draw) is drawn again one call at a time.
  void BelowBatch(const std::uint32_t* bounds, std::uint32_t* out, int k) noexcept {
    for (; k > kMaxBatch; k -= kMaxBatch, bounds += kMaxBatch, out += kMaxBatch)
      BelowChunk(bounds, out, kMaxBatch);
    if (k > 0) BelowChunk(bounds, out, k);
  }

 private:
  // pcg32 with its state reachable, for the jumps of a batch.
  class Engine : public pcg32 {
   public:
    using pcg32::pcg32;
    // The increment's share of every jump; to be redone whenever the stream changes.
    void Prepare() noexcept {
      for (std::size_t i = 0; i < plus_.size(); ++i) plus_[i] = increment() * detail::kJumps.sum[i];
    }
    [[nodiscard]] std::uint64_t State() const noexcept { return state_; }
    [[nodiscard]] std::uint64_t Increment() const noexcept { return increment(); }
    void SetState(std::uint64_t state) noexcept { state_ = state; }
    void Batch(std::uint32_t* out, int k) noexcept {
      const std::uint64_t s = state_;
      for (int i = 0; i < k; ++i) {
        const auto n = static_cast<std::size_t>(i);
        out[i] = this->output(detail::kJumps.mul[n] * s + plus_[n]);
      }
      const auto n = static_cast<std::size_t>(k);
      state_ = detail::kJumps.mul[n] * s + plus_[n];
    }

   private:
    std::array<std::uint64_t, kMaxBatch + 1> plus_{};
  };

  void BelowChunk(const std::uint32_t* bounds, std::uint32_t* out, int k) noexcept {
    std::array<std::uint32_t, kMaxBatch> x;
    rng_.Batch(x.data(), k);
    // low < bound shows as a borrow out of low - bound in 64 bits: the top bit of the OR.
    std::uint64_t borrow = 0;
    for (int i = 0; i < k; ++i) {
      const std::uint64_t m = static_cast<std::uint64_t>(x[static_cast<std::size_t>(i)]) * bounds[i];
      out[i] = static_cast<std::uint32_t>(m >> 32);
      borrow |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(m)) - bounds[i];
    }
    if (borrow >> 63) [[unlikely]] {
      rng_.backstep(static_cast<std::uint64_t>(k));
      for (int i = 0; i < k; ++i) out[i] = Below(bounds[i]);
    }
  }

  Engine rng_;
};

}  // namespace slots::base
