// The tally of a block's payouts and its paying spins on AVX2: eight payouts or multipliers per
// comparison. Called only on processors that have it.
#include "sim/Tally.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::sim::detail {
namespace {

#include "core/LanesAvx2.h"

// The AVX2 lanes with the sum and the squares in 64-bit lanes: the squares of the even and the
// odd 32-bit lanes apart, each of two registers in turn, so that four squares add up in a lane
// in a block and stay below 2^64.
struct V : lanes::Avx2 {
  static void SumSquares(const std::int32_t* payout, int n, PayoutSums& sums) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i won = zero, even[2] = {zero, zero}, odd[2] = {zero, zero};
    for (int at = 0; at < n; at += 16) {
#pragma GCC unroll 2
      for (int h = 0; h < 2; ++h) {
        // Lanes beyond n are read (the arrays hold a block) and left out.
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - at - 8 * h), Iota());
        const __m256i p = _mm256_and_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(payout + at + 8 * h)), valid);
        won = _mm256_add_epi64(won, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(p)));
        won = _mm256_add_epi64(won, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(p, 1)));
        even[h] = _mm256_add_epi64(even[h], _mm256_mul_epi32(p, p));
        const __m256i high = _mm256_srli_epi64(p, 32);
        odd[h] = _mm256_add_epi64(odd[h], _mm256_mul_epi32(high, high));
      }
    }
    alignas(32) std::int64_t wonLanes[4];
    alignas(32) std::uint64_t squareLanes[4][4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(wonLanes), won);
    for (int h = 0; h < 2; ++h) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(squareLanes[2 * h]), even[h]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(squareLanes[2 * h + 1]), odd[h]);
    }
    unsigned __int128 squares = 0;
    std::int64_t total = 0;
    for (int l = 0; l < 4; ++l) {
      total += wonLanes[l];
      for (const auto& lanes : squareLanes) squares += lanes[l];
    }
    sums.won = total;
    sums.squares[0] = static_cast<std::uint64_t>(squares);
    sums.squares[1] = static_cast<std::uint64_t>(squares >> 64);
  }
};

#include "sim/TallyKernel.h"

}  // namespace

void SumPayoutsAvx2(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                    const std::int64_t* thresholds, PayoutSums& sums) noexcept {
  tally::SumPayoutsWith<V>(payout, jackpot, n, thresholds, sums);
}

std::uint64_t PayingAvx2(const float* multiplier, int n) noexcept {
  std::uint64_t paying = 0;
  for (int at = 0; at < 64; at += 8) {
    const __m256 m = _mm256_loadu_ps(multiplier + at);
    const auto above =
        static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(m, _mm256_setzero_ps(), _CMP_GT_OQ)));
    paying |= static_cast<std::uint64_t>(above) << at;
  }
  return n >= 64 ? paying : paying & ((std::uint64_t{1} << n) - 1);
}

}  // namespace slots::sim::detail

#endif
