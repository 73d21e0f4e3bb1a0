// The batched draw on AVX-512 (F, DQ, BW, VL, VBMI): eight spins per register, one per 64-bit
// lane. Compiled with those instruction sets; called only on processors that have them.
#include "core/DrawKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

// pcg32's output (xorshift high, random rotation) of eight states. The low half of each lane
// holds the output; mul_epu32 reads only that half.
inline __m512i Output(__m512i st) {
  const __m512i xs = _mm512_srli_epi64(_mm512_xor_si512(_mm512_srli_epi64(st, 18), st), 27);
  return _mm512_rorv_epi32(xs, _mm512_srli_epi64(st, 59));
}

}  // namespace

std::uint64_t DrawBlockAvx512(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                              std::uint8_t (*sym)[kBlockSpins]) noexcept {
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i start = _mm512_set1_epi64(static_cast<long long>(s0));
  const __m512i inc = _mm512_set1_epi64(static_cast<long long>(increment));
  __m512i cellMul[kDrawCells], cellAdd[kDrawCells], bound[kDrawCells];
  for (int c = 0; c < kDrawCells; ++c) {
    cellMul[c] = _mm512_set1_epi64(static_cast<long long>(k.cellMul[c]));
    cellAdd[c] = _mm512_set1_epi64(static_cast<long long>(k.cellSum[c] * increment));
    bound[c] = _mm512_set1_epi64(static_cast<long long>(k.bound[c]));
  }
  std::uint64_t suspects = 0;
  for (int j = 0; j < kBlockSpins / 8; ++j) {
    // Each lane's state at the start of its spin.
    const __m512i spin = _mm512_add_epi64(_mm512_mullo_epi64(_mm512_loadu_si512(k.spinMul + 8 * j), start),
                                          _mm512_mullo_epi64(_mm512_loadu_si512(k.spinSum + 8 * j), inc));
    __mmask16 suspect = 0;  // by 32-bit lane
    for (int r = 0; r < 5; ++r) {
      __m512i idx[3];
      for (int c = 0; c < 3; ++c) {
        const int cell = 3 * r + c;
        const __m512i st = _mm512_add_epi64(_mm512_mullo_epi64(spin, cellMul[cell]), cellAdd[cell]);
        const __m512i m = _mm512_mul_epu32(Output(st), bound[cell]);
        idx[c] = _mm512_srli_epi64(m, 32);
        // The low halves against the bound (its lane's high half is 0): the even 32-bit lanes.
        suspect |= _mm512_mask_cmplt_epu32_mask(static_cast<__mmask16>(0x5555), m, bound[cell]);
      }
      // Pool positions: the second index skips the first position, the third skips both.
      const __m512i p1 = idx[0], q = idx[1], t = idx[2];
      const __mmask8 below = _mm512_cmplt_epu64_mask(q, p1);
      const __m512i p2 = _mm512_mask_add_epi64(q, static_cast<__mmask8>(~below), q, one);
      const __m512i lim = _mm512_mask_sub_epi64(p1, below, p1, one);
      __m512i p3 = _mm512_mask_add_epi64(t, _mm512_cmpge_epu64_mask(t, q), t, one);
      p3 = _mm512_mask_add_epi64(p3, _mm512_cmpge_epu64_mask(t, lim), p3, one);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sym[3 * r] + 8 * j), _mm512_cvtepi64_epi8(p1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sym[3 * r + 1] + 8 * j), _mm512_cvtepi64_epi8(p2));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(sym[3 * r + 2] + 8 * j), _mm512_cvtepi64_epi8(p3));
    }
    const __m512i flagged = _mm512_movm_epi32(suspect);
    suspects |= static_cast<std::uint64_t>(_mm512_test_epi64_mask(flagged, flagged)) << (8 * j);
  }
  // Positions to symbols, 64 spins per lookup.
  for (int c = 0; c < kDrawCells; ++c) {
    const __m512i table = _mm512_load_si512(k.symAt[c / 3]);
    const __m512i pos = _mm512_load_si512(sym[c]);
    _mm512_store_si512(sym[c], _mm512_permutexvar_epi8(pos, table));
  }
  return suspects;
}

}  // namespace slots::core::detail

#endif
