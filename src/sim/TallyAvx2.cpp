// The tally of a block's payouts and its paying spins on AVX2: eight payouts or multipliers per
// comparison. Called only on processors that have it.
#include "sim/Tally.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::sim::detail {
namespace {

#include "core/LanesAvx2.h"
using V = lanes::Avx2;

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
