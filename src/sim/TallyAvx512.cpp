// The tally of a block's payouts on AVX-512 (F, BW, DQ, VL): sixteen payouts per register, the
// counts as population counts of comparison masks. Called only on processors that have it.
#include "sim/Tally.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::sim::detail {

void SumPayoutsAvx512(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                      const std::int64_t* thresholds, PayoutSums& sums) noexcept {
  __m512i limit[7];
  bool reachable[7];
  for (int j = 0; j < 7; ++j) {
    reachable[j] = thresholds[j] <= 2147483647LL;
    limit[j] = _mm512_set1_epi32(reachable[j] ? static_cast<int>(thresholds[j]) : 0);
  }
  const __m512i zero = _mm512_setzero_si512();
  __m512i won = zero, even = zero, odd = zero, most = _mm512_set1_epi32(sums.max);
  std::uint64_t nonZero = 0, hits = 0, atLeast[7] = {}, jackpots[4] = {};
  for (int at = 0; at < n; at += 16) {
    const int left = n - at;
    const __mmask16 valid =
        left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
    const __m512i p = _mm512_maskz_loadu_epi32(valid, payout + at);
    const __m512i j = _mm512_maskz_loadu_epi32(valid, jackpot + at);
    won = _mm512_add_epi64(won, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(p)));
    won = _mm512_add_epi64(won, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(p, 1)));
    // Squares of the even and the odd lanes, in 64 bits: four per lane and block stay below 2^64.
    even = _mm512_add_epi64(even, _mm512_mul_epi32(p, p));
    const __m512i high = _mm512_srli_epi64(p, 32);
    odd = _mm512_add_epi64(odd, _mm512_mul_epi32(high, high));
    most = _mm512_max_epi32(most, p);
    nonZero += static_cast<unsigned>(__builtin_popcount(_mm512_mask_cmpneq_epi32_mask(valid, p, zero)));
    hits += static_cast<unsigned>(
        __builtin_popcount(_mm512_mask_cmpge_epi32_mask(valid, p, _mm512_set1_epi32(1))));
    for (int t = 0; t < 7; ++t)
      if (reachable[t])
        atLeast[t] +=
            static_cast<unsigned>(__builtin_popcount(_mm512_mask_cmpge_epi32_mask(valid, p, limit[t])));
    for (int k = 0; k < 4; ++k)
      jackpots[k] += static_cast<unsigned>(
          __builtin_popcount(_mm512_mask_cmpeq_epi32_mask(valid, j, _mm512_set1_epi32(k))));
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
  sums.max = _mm512_reduce_max_epi32(most);
  sums.nonZero = nonZero;
  sums.hits = hits;
  for (int t = 0; t < 7; ++t) sums.atLeast[t] = atLeast[t];
  for (int k = 0; k < 4; ++k) sums.jackpots[k] = jackpots[k];
}

int CollectLinesAvx512(const float* multiplier, const std::int32_t* level, const std::int32_t* const lines[3],
                       const std::uint8_t* const symbols[3], const std::uint8_t* free, int n,
                       std::uint32_t* items, std::uint64_t& paying, std::uint64_t* twos) noexcept {
  const __m512i zero = _mm512_setzero_si512(), low16 = _mm512_set1_epi32(0xFFFF),
                low8 = _mm512_set1_epi32(0xFF);
  const __m512i two = _mm512_set1_epi32(2), nine = _mm512_set1_epi32(9), fifteen = _mm512_set1_epi32(15);
  int count = 0;
  paying = 0;
  __m512i twoPaid = zero, twoFree = zero;
  for (int at = 0; at < n; at += 16) {
    const int left = n - at;
    const __mmask16 valid =
        left >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << left) - 1);
    const __mmask16 paid =
        _mm512_mask_cmp_ps_mask(valid, _mm512_loadu_ps(multiplier + at), _mm512_setzero_ps(), _CMP_GT_OQ);
    paying |= static_cast<std::uint64_t>(paid) << at;
    if (!paid) continue;
    const __m512i lvl = _mm512_loadu_si512(level + at);
    __m512i key = _mm512_slli_epi32(_mm512_sub_epi32(lvl, two), 4);
    __mmask16 played = 0;  // the spins played free
    if (free) {
      const __m512i fr =
          _mm512_and_si512(_mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(free + at))),
                           _mm512_set1_epi32(1));
      key = _mm512_or_si512(key, _mm512_slli_epi32(fr, 6));
      played = _mm512_test_epi32_mask(fr, fr);
    }
    const __mmask16 atTwo = _mm512_cmple_epi32_mask(lvl, two);
    // A spin that ended at two cells won only lines of 23 paying 1 each: its multiplier.
    const __m512i whole = _mm512_maskz_cvttps_epi32(paid & atTwo, _mm512_loadu_ps(multiplier + at));
    twoPaid = _mm512_add_epi32(twoPaid, _mm512_maskz_mov_epi32(static_cast<__mmask16>(~played), whole));
    twoFree = _mm512_add_epi32(twoFree, _mm512_maskz_mov_epi32(played, whole));
    if (!(paid & ~atTwo)) continue;
    __m512i items3[3];
    __mmask16 some[3];
    for (int f = 0; f < 3; ++f) {
      const __m512i w = _mm512_loadu_si512(lines[f] + at);
      const __m512i s = _mm512_and_si512(
          _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols[f] + at))), fifteen);
      // Level 2 counts 23 alone; the mixed combinations start at three cells.
      __m512i pure = _mm512_srlv_epi32(_mm512_and_si512(w, low16), s);
      pure = _mm512_mask_mov_epi32(pure, atTwo & _mm512_cmpneq_epi32_mask(s, nine), zero);
      const __m512i all =
          _mm512_add_epi32(_mm512_and_si512(_mm512_srli_epi32(w, 16), low8), _mm512_srli_epi32(w, 24));
      const __m512i mixed =
          _mm512_maskz_max_epi32(static_cast<__mmask16>(~atTwo), _mm512_sub_epi32(all, pure), zero);
      const __m512i counts = _mm512_or_si512(_mm512_slli_epi32(mixed, 16), pure);
      some[f] = _mm512_mask_test_epi32_mask(paid & ~atTwo, counts, counts);
      items3[f] = _mm512_maskz_compress_epi32(
          some[f], _mm512_or_si512(_mm512_slli_epi32(_mm512_or_si512(key, s), 8), counts));
    }
    // Compressed in registers and stored whole (the items have room for a vector beyond the
    // last): the compressing store to memory is slow on some processors.
    const int n0 = __builtin_popcount(some[0]), n1 = __builtin_popcount(some[1]);
    _mm512_storeu_si512(items + count, items3[0]);
    _mm512_storeu_si512(items + count + n0, items3[1]);
    _mm512_storeu_si512(items + count + n0 + n1, items3[2]);
    count += n0 + n1 + __builtin_popcount(some[2]);
  }
  twos[0] += static_cast<std::uint64_t>(_mm512_reduce_add_epi32(twoPaid));
  twos[1] += static_cast<std::uint64_t>(_mm512_reduce_add_epi32(twoFree));
  return count;
}

}  // namespace slots::sim::detail

#endif
