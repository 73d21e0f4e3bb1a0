// The tally of a block's payouts on AVX-512 (F, BW, DQ, VL): sixteen payouts per register, the
// counts as population counts of comparison masks. Called only on processors that have it.
#include "sim/Tally.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::sim::detail {

namespace {

#include "core/LanesAvx512.h"

// The AVX-512 lanes with the squares of the even and the odd lanes in 64 bits: four per lane
// and block stay below 2^64.
struct V : lanes::Avx512 {
  static std::uint64_t PopCount(M m) { return static_cast<unsigned>(__builtin_popcount(m)); }
  static void SumSquares(const std::int32_t* payout, int n, PayoutSums& sums) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i won = zero, even = zero, odd = zero;
    for (int at = 0; at < n; at += 16) {
      const int left = n - at;
      const __mmask16 valid =
          left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
      const __m512i p = _mm512_maskz_loadu_epi32(valid, payout + at);
      won = _mm512_add_epi64(won, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(p)));
      won = _mm512_add_epi64(won, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(p, 1)));
      even = _mm512_add_epi64(even, _mm512_mul_epi32(p, p));
      const __m512i high = _mm512_srli_epi64(p, 32);
      odd = _mm512_add_epi64(odd, _mm512_mul_epi32(high, high));
    }
    alignas(64) std::int64_t wonLanes[8];
    alignas(64) std::uint64_t evenLanes[8], oddLanes[8];
    _mm512_store_si512(wonLanes, won);
    _mm512_store_si512(evenLanes, even);
    _mm512_store_si512(oddLanes, odd);
    unsigned __int128 squares = 0;
    std::int64_t total = 0;
    for (int l = 0; l < 8; ++l) {
      total += wonLanes[l];
      squares += evenLanes[l];
      squares += oddLanes[l];
    }
    sums.won = total;
    sums.squares[0] = static_cast<std::uint64_t>(squares);
    sums.squares[1] = static_cast<std::uint64_t>(squares >> 64);
  }
};

#include "sim/TallyKernel.h"

}  // namespace

void SumPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int64_t* thresholds, PayoutSums& sums) noexcept {
  tally::SumPayoutsWith<V>(payout, jackpot, n, thresholds, sums);
}

int CollectLinesAvx512(const float* multiplier, const std::int32_t* const items[3], const std::uint8_t* free,
                       int n, std::uint32_t* out, std::uint32_t* keys, std::uint64_t& paying) noexcept {
  const __m512i counts = _mm512_set1_epi32(static_cast<int>(kItemCounts));
  // Every mask first, then the offsets, then the stores: no store waits on the one before.
  __m512i v[4][3];
  __mmask16 some[4][3];
  paying = 0;
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) {
    const int at = 16 * c, left = n - at;
    const __mmask16 valid = left >= 16  ? static_cast<__mmask16>(0xFFFF)
                            : left <= 0 ? static_cast<__mmask16>(0)
                                        : static_cast<__mmask16>((1u << left) - 1);
    paying |= static_cast<std::uint64_t>(_mm512_mask_cmp_ps_mask(valid, _mm512_loadu_ps(multiplier + at),
                                                                 _mm512_setzero_ps(), _CMP_GT_OQ))
              << at;
    __m512i freeBit = _mm512_setzero_si512();
    if (free)
      freeBit = _mm512_slli_epi32(
          _mm512_and_si512(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(free + at))),
                           _mm512_set1_epi32(1)),
          14);
    for (int f = 0; f < 3; ++f) {
      v[c][f] = _mm512_or_si512(_mm512_loadu_si512(items[f] + at), freeBit);
      some[c][f] = _mm512_mask_test_epi32_mask(valid, v[c][f], counts);
    }
  }
  int at[4][3], count = 0;
  for (int c = 0; c < 4; ++c)
    for (int f = 0; f < 3; ++f) {
      at[c][f] = count;
      count += __builtin_popcount(some[c][f]);
    }
  // Compressed in registers and stored whole (the arrays have room for a vector beyond the
  // last): the compressing store to memory is slow on some processors.
  const __m512i key = _mm512_set1_epi32(0x7F);
  for (int c = 0; c < 4; ++c)
    for (int f = 0; f < 3; ++f) {
      const __m512i packed = _mm512_maskz_compress_epi32(some[c][f], v[c][f]);
      _mm512_storeu_si512(out + at[c][f], _mm512_and_si512(packed, counts));
      _mm512_storeu_si512(keys + at[c][f], _mm512_and_si512(_mm512_srli_epi32(packed, 8), key));
    }
  _mm512_storeu_si512(out + count, _mm512_setzero_si512());
  _mm512_storeu_si512(keys + count, _mm512_setzero_si512());
  return count;
}

}  // namespace slots::sim::detail

#endif
