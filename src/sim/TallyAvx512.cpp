// The tally of a block's payouts on AVX-512 (F, BW, DQ, VL): sixteen payouts per register.
// Called only on processors that have it.
#include "sim/Tally.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::sim::detail {

// The shared tally kernel's counts cost a mask move, a population count and an add each; here
// each comparison adds 1 under its mask to a byte of a lane, four counts to a 32-bit lane, and
// the lanes carry on from the blocks before (see LaneSums). The payouts are read once for the
// counts, the sum and the squares.
void AddPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int32_t* below, bool paid, LaneSums& lanes) noexcept {
  auto one = [](int c) { return _mm512_set1_epi32(1 << (8 * (c % 4))); };
  const __m512i zero = _mm512_setzero_si512(), none = _mm512_set1_epi32(-1);
  const __m512i low = _mm512_set1_epi64(0xFFFFFFFFLL);
  const __m512i jackpotByte =
      _mm512_setr_epi32(1, 1 << 8, 1 << 16, 1 << 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  __m512i count[3];
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a) count[a] = _mm512_load_si512(lanes.counts[a]);
  __m512i most = _mm512_load_si512(lanes.max), won = _mm512_load_si512(lanes.won), even = zero, odd = zero;
  __m512i limit[7];
#pragma GCC unroll 7
  for (int t = 0; t < 7; ++t) limit[t] = _mm512_set1_epi32(below[t]);
  // Always the block's four registers: a spin beyond n is read as a payout of 0 and no jackpot,
  // which adds nothing.
  const std::uint64_t spins = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
#pragma GCC unroll 4
  for (int at = 0; at < 64; at += 16) {
    const auto valid = static_cast<__mmask16>(spins >> at);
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
    // Jackpot number j (0..3, or -1 for none) adds 1 to byte j: -1 picks the last entry, 0.
    count[2] = _mm512_add_epi32(count[2], _mm512_permutexvar_epi32(j, jackpotByte));
    // The even and the odd payouts in 64-bit lanes (never negative), for the sum and the squares.
    const __m512i high = _mm512_srli_epi64(p, 32);
    won = _mm512_add_epi64(won, _mm512_add_epi64(_mm512_and_si512(p, low), high));
    even = _mm512_add_epi64(even, _mm512_mul_epi32(p, p));
    odd = _mm512_add_epi64(odd, _mm512_mul_epi32(high, high));
  }
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a) _mm512_store_si512(lanes.counts[a], count[a]);
  _mm512_store_si512(lanes.max, most);
  _mm512_store_si512(lanes.won, won);
  // Four squares a lane stay below 2^64; their 32-bit halves added apart stay below 2^33 a block.
  std::uint64_t* lows = lanes.squares[paid ? 1 : 0][0];
  std::uint64_t* highs = lanes.squares[paid ? 1 : 0][1];
  _mm512_store_si512(
      lows, _mm512_add_epi64(_mm512_load_si512(lows),
                             _mm512_add_epi64(_mm512_and_si512(even, low), _mm512_and_si512(odd, low))));
  _mm512_store_si512(
      highs, _mm512_add_epi64(_mm512_load_si512(highs),
                              _mm512_add_epi64(_mm512_srli_epi64(even, 32), _mm512_srli_epi64(odd, 32))));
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
