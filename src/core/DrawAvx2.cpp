// The batched draw on AVX2: four spins per register, one per 64-bit lane. Compiled with AVX2;
// called only on processors that have it.
#include "core/DrawKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

// a * b modulo 2^64 from 32-bit products; bHigh is b >> 32.
inline __m256i MulLow64(__m256i a, __m256i b, __m256i bHigh) {
  const __m256i cross =
      _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), b), _mm256_mul_epu32(a, bHigh));
  return _mm256_add_epi64(_mm256_mul_epu32(a, b), _mm256_slli_epi64(cross, 32));
}

// pcg32's output (xorshift high, random rotation) of four states, in the low half of each lane.
inline __m256i Output(__m256i st, __m256i low) {
  const __m256i xs =
      _mm256_and_si256(_mm256_srli_epi64(_mm256_xor_si256(_mm256_srli_epi64(st, 18), st), 27), low);
  const __m256i rot = _mm256_srli_epi64(st, 59);
  const __m256i back = _mm256_sub_epi64(_mm256_set1_epi64x(32), rot);
  return _mm256_and_si256(_mm256_or_si256(_mm256_srlv_epi64(xs, rot), _mm256_sllv_epi64(xs, back)), low);
}

// The low byte of each of the four lanes, as four bytes.
inline int LowBytes(__m256i v) {
  const __m256i pick = _mm256_setr_epi8(0, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                        -1, -1, 0, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i b = _mm256_shuffle_epi8(v, pick);
  return _mm_cvtsi128_si32(_mm_or_si128(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1)));
}

}  // namespace

std::uint64_t DrawBlockAvx2(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                            std::uint8_t (*sym)[kBlockSpins]) noexcept {
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i low = _mm256_set1_epi64x(0xFFFFFFFFLL);
  const __m256i start = _mm256_set1_epi64x(static_cast<long long>(s0));
  const __m256i startHigh = _mm256_srli_epi64(start, 32);
  const __m256i inc = _mm256_set1_epi64x(static_cast<long long>(increment));
  const __m256i incHigh = _mm256_srli_epi64(inc, 32);
  __m256i cellMul[kDrawCells], cellMulHigh[kDrawCells], cellAdd[kDrawCells], bound[kDrawCells];
  for (int c = 0; c < kDrawCells; ++c) {
    cellMul[c] = _mm256_set1_epi64x(static_cast<long long>(k.cellMul[c]));
    cellMulHigh[c] = _mm256_srli_epi64(cellMul[c], 32);
    cellAdd[c] = _mm256_set1_epi64x(static_cast<long long>(k.cellSum[c] * increment));
    bound[c] = _mm256_set1_epi64x(static_cast<long long>(k.bound[c]));
  }
  std::uint64_t suspects = 0;
  for (int j = 0; j < kBlockSpins / 4; ++j) {
    const __m256i mul = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.spinMul + 4 * j));
    const __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(k.spinSum + 4 * j));
    const __m256i spin = _mm256_add_epi64(MulLow64(mul, start, startHigh), MulLow64(sum, inc, incHigh));
    __m256i suspect = _mm256_setzero_si256();
    for (int r = 0; r < 5; ++r) {
      __m256i idx[3];
      for (int c = 0; c < 3; ++c) {
        const int cell = 3 * r + c;
        const __m256i st = _mm256_add_epi64(MulLow64(spin, cellMul[cell], cellMulHigh[cell]), cellAdd[cell]);
        const __m256i m = _mm256_mul_epu32(Output(st, low), bound[cell]);
        idx[c] = _mm256_srli_epi64(m, 32);
        suspect = _mm256_or_si256(suspect, _mm256_cmpgt_epi64(bound[cell], _mm256_and_si256(m, low)));
      }
      // Pool positions: the second index skips the first position, the third skips both.
      // Comparisons give -1 for true.
      const __m256i p1 = idx[0], q = idx[1], t = idx[2];
      const __m256i below = _mm256_cmpgt_epi64(p1, q);
      const __m256i p2 = _mm256_add_epi64(_mm256_add_epi64(q, one), below);
      const __m256i lim = _mm256_add_epi64(p1, below);
      const __m256i p3 =
          _mm256_add_epi64(_mm256_add_epi64(t, _mm256_set1_epi64x(2)),
                           _mm256_add_epi64(_mm256_cmpgt_epi64(q, t), _mm256_cmpgt_epi64(lim, t)));
      const int at = 4 * j;
      const int b1 = LowBytes(p1), b2 = LowBytes(p2), b3 = LowBytes(p3);
      __builtin_memcpy(sym[3 * r] + at, &b1, 4);
      __builtin_memcpy(sym[3 * r + 1] + at, &b2, 4);
      __builtin_memcpy(sym[3 * r + 2] + at, &b3, 4);
    }
    suspects |= static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_castsi256_pd(suspect))) << (4 * j);
  }
  // Positions to symbols: the reel's first symbol plus the symbol starts at or below each.
  for (int c = 0; c < kDrawCells; ++c) {
    const int r = c / 3;
    for (int half = 0; half < 2; ++half) {
      auto* row = reinterpret_cast<__m256i*>(sym[c] + 32 * half);
      const __m256i pos = _mm256_load_si256(row);
      __m256i s = _mm256_set1_epi8(static_cast<char>(k.first[r]));
      for (int i = 0; i < k.startCount[r]; ++i)
        s = _mm256_sub_epi8(s,
                            _mm256_cmpgt_epi8(pos, _mm256_set1_epi8(static_cast<char>(k.starts[r][i] - 1))));
      _mm256_store_si256(row, s);
    }
  }
  return suspects;
}

}  // namespace slots::core::detail

#endif
