// The tally of a block's payouts on AVX-512 (F, BW, DQ, VL): sixteen payouts per register.
// Called only on processors that have it.
#include "sim/Tally.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::sim::detail {

// The shared tally kernel's counts cost a mask move, a population count and an add each; here
// each comparison adds 1 under its mask to a byte of a lane, four counts to a 32-bit lane. A lane
// takes at most 4 of a block's 64 spins, so the 16 lanes' sum of a byte is at most 64 and one
// sum of the lanes gives four counts without carries. The payouts are read once for the counts,
// the sum and the squares.
void SumPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int64_t* thresholds, PayoutSums& sums) noexcept {
  // p >= threshold as p > threshold - 1; a threshold beyond the int range is never reached.
  __m512i limit[7];
#pragma GCC unroll 7
  for (int t = 0; t < 7; ++t)
    limit[t] = _mm512_set1_epi32(thresholds[t] <= 2147483647LL ? static_cast<std::int32_t>(thresholds[t] - 1)
                                                               : 2147483647);
  // Count c sits in byte c % 4 of accumulator c / 4: the paying spins, the seven thresholds and
  // the four jackpot numbers.
  auto one = [](int c) { return _mm512_set1_epi32(1 << (8 * (c % 4))); };
  const __m512i zero = _mm512_setzero_si512(), none = _mm512_set1_epi32(-1);
  __m512i count[3] = {zero, zero, zero};
  __m512i most = _mm512_set1_epi32(sums.max), won = zero, even = zero, odd = zero;
  for (int at = 0; at < n; at += 16) {
    const int left = n - at;
    const __mmask16 valid =
        left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
    const __m512i p = _mm512_maskz_loadu_epi32(valid, payout + at);
    const __m512i j = _mm512_mask_loadu_epi32(none, valid, jackpot + at);
    most = _mm512_max_epi32(most, p);
    count[0] = _mm512_mask_add_epi32(count[0], _mm512_cmpgt_epi32_mask(p, zero), count[0], one(0));
#pragma GCC unroll 7
    for (int t = 0; t < 7; ++t) {
      const int c = t + 1;
      count[c / 4] =
          _mm512_mask_add_epi32(count[c / 4], _mm512_cmpgt_epi32_mask(p, limit[t]), count[c / 4], one(c));
    }
    // Jackpot number j (0..3, or -1 for none) adds 1 to byte j: the shift of -1 is beyond 31
    // and adds nothing.
    count[2] = _mm512_add_epi32(count[2], _mm512_sllv_epi32(_mm512_set1_epi32(1), _mm512_slli_epi32(j, 3)));
    won = _mm512_add_epi64(won, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(p)));
    won = _mm512_add_epi64(won, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(p, 1)));
    even = _mm512_add_epi64(even, _mm512_mul_epi32(p, p));
    const __m512i high = _mm512_srli_epi64(p, 32);
    odd = _mm512_add_epi64(odd, _mm512_mul_epi32(high, high));
  }
  std::uint64_t counts[12];
  for (int a = 0; a < 3; ++a) {
    const auto packed = static_cast<std::uint32_t>(_mm512_reduce_add_epi32(count[a]));
    for (int b = 0; b < 4; ++b) counts[4 * a + b] = (packed >> (8 * b)) & 0xFFu;
  }
  sums.max = _mm512_reduce_max_epi32(most);
  // Payouts are never negative: the paying ones are those of 1 chip or more.
  sums.nonZero = counts[0];
  sums.hits = counts[0];
  for (int t = 0; t < 7; ++t) sums.atLeast[t] = counts[t + 1];
  for (int k = 0; k < 4; ++k) sums.jackpots[k] = counts[8 + k];
  // Four squares a lane stay below 2^64; summed over the lanes by 32-bit halves, each sum of
  // sixteen halves below 2^36, without storing the lanes.
  const __m512i low = _mm512_set1_epi64(0xFFFFFFFFLL);
  const auto lows = static_cast<std::uint64_t>(
      _mm512_reduce_add_epi64(_mm512_add_epi64(_mm512_and_si512(even, low), _mm512_and_si512(odd, low))));
  const auto highs = static_cast<std::uint64_t>(
      _mm512_reduce_add_epi64(_mm512_add_epi64(_mm512_srli_epi64(even, 32), _mm512_srli_epi64(odd, 32))));
  const unsigned __int128 squares = (static_cast<unsigned __int128>(highs) << 32) + lows;
  sums.won = _mm512_reduce_add_epi64(won);
  sums.squares[0] = static_cast<std::uint64_t>(squares);
  sums.squares[1] = static_cast<std::uint64_t>(squares >> 64);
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
