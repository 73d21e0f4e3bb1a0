// The batched draw on AVX2: eight spins per register, each pcg32 state in two 32-bit halves (a
// register of low halves and one of high halves), so that every operation works on eight lanes.
// Compiled with AVX2; called only on processors that have it.
#include "core/DrawKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace slots::core::detail {
namespace {

// The 32-bit lanes of the 64-bit products of the even lanes (e) and the odd lanes (o) of
// two registers: their low halves and their high halves, in lane order.
inline __m256i LowHalves(__m256i e, __m256i o) {
  return _mm256_blend_epi32(e, _mm256_slli_epi64(o, 32), 0xAA);
}
inline __m256i HighHalves(__m256i e, __m256i o) {
  return _mm256_blend_epi32(_mm256_srli_epi64(e, 32), o, 0xAA);
}

// A jump of pcg32's state (state x mul + add modulo 2^64) in halves, with the high half of the
// addend taken one more (a carry out of the low half takes the one back off).
struct Jump {
  __m256i mulLow, mulHigh, addLow, addHighPlusOne;
};

Jump MakeJump(std::uint64_t mul, std::uint64_t add) {
  Jump j;
  j.mulLow = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(mul)));
  j.mulHigh = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(mul >> 32)));
  j.addLow = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(add)));
  j.addHighPlusOne = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(add >> 32) + 1u));
  return j;
}

// The states low, high after the jump; lowOdd is low shifted down 32 bits in each 64-bit lane.
inline __attribute__((always_inline)) void Apply(const Jump& j, __m256i low, __m256i lowOdd, __m256i high,
                                                 __m256i& toLow, __m256i& toHigh) {
  const __m256i e = _mm256_mul_epu32(low, j.mulLow), o = _mm256_mul_epu32(lowOdd, j.mulLow);
  const __m256i lo = _mm256_add_epi32(LowHalves(e, o), j.addLow);
  // No carry out of the low half where the sum is at least the addend: -1 there, 0 where one.
  const __m256i noCarry = _mm256_cmpeq_epi32(_mm256_max_epu32(lo, j.addLow), lo);
  toHigh = _mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(HighHalves(e, o), j.addHighPlusOne),
                                             _mm256_add_epi32(_mm256_mullo_epi32(high, j.mulLow),
                                                              _mm256_mullo_epi32(low, j.mulHigh))),
                            noCarry);
  toLow = lo;
}

}  // namespace

std::uint64_t DrawBlockAvx2(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                            std::uint8_t (*sym)[kBlockSpins]) noexcept {
  const __m256i one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2), thirtyTwo = _mm256_set1_epi32(32);
  const __m256i low24 = _mm256_set1_epi32(0xFFFFFF), sixtyFour = _mm256_set1_epi32(64),
                sixtyFive = _mm256_set1_epi32(65);
  Jump cells[kDrawCells];
  __m256i bound[kDrawCells];
  for (int c = 0; c < kDrawCells; ++c) {
    cells[c] = MakeJump(k.cellMul[c], k.cellSum[c] * increment);
    bound[c] = _mm256_set1_epi32(static_cast<int>(k.bound[c]));
  }
  // From the states of eight spins to those of the eight after them.
  const Jump nextEight = MakeJump(k.spinMul[8], k.spinSum[8] * increment);
  // Pool positions of a block, cell by cell, before they are packed into bytes.
  alignas(32) std::int32_t pos[kDrawCells][kBlockSpins];

  // Each lane's state at the start of its spin.
  alignas(32) std::uint32_t low[8], high[8];
  for (int i = 0; i < 8; ++i) {
    const std::uint64_t st = k.spinMul[i] * s0 + k.spinSum[i] * increment;
    low[i] = static_cast<std::uint32_t>(st);
    high[i] = static_cast<std::uint32_t>(st >> 32);
  }
  __m256i sl = _mm256_load_si256(reinterpret_cast<const __m256i*>(low));
  __m256i sh = _mm256_load_si256(reinterpret_cast<const __m256i*>(high));
  std::uint64_t suspects = 0;
  for (int j = 0; j < kBlockSpins / 8; ++j) {
    const __m256i slOdd = _mm256_srli_epi64(sl, 32);
    __m256i suspect = _mm256_setzero_si256();
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r) {
      __m256i idx[3];
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const int cell = 3 * r + c;
        // The cell's state: the spin's own for its first cell (a jump of no steps).
        __m256i lo = sl, hi = sh;
        if (cell > 0) Apply(cells[cell], sl, slOdd, sh, lo, hi);
        // pcg32's output: bits 27..58 of state ^ state >> 18, rotated right by the top five bits.
        const __m256i xs = _mm256_xor_si256(
            _mm256_or_si256(_mm256_srli_epi32(lo, 27), _mm256_slli_epi32(hi, 5)), _mm256_srli_epi32(hi, 13));
        const __m256i rot = _mm256_srli_epi32(hi, 27);
        const __m256i out = _mm256_or_si256(_mm256_srlv_epi32(xs, rot),
                                            _mm256_sllv_epi32(xs, _mm256_sub_epi32(thirtyTwo, rot)));
        // The bounded draw, the high half of out x bound, from the top 24 bits of out: with
        // q = (out >> 8) x bound the index is q >> 24, unless the rest of q is within 64 of 2^24
        // (the low bits of out could carry into the index) or 0 (the low half of the full
        // product may be below the bound, a draw that could be rejected). Both are suspects.
        const __m256i q = _mm256_mullo_epi32(_mm256_srli_epi32(out, 8), bound[cell]);
        idx[c] = _mm256_srli_epi32(q, 24);
        suspect = _mm256_or_si256(
            suspect, _mm256_cmpgt_epi32(sixtyFive, _mm256_and_si256(_mm256_add_epi32(q, sixtyFour), low24)));
      }
      // Pool positions: the second index skips the first position, the third skips both.
      // Comparisons give -1 for true.
      const __m256i p1 = idx[0], q = idx[1], t = idx[2];
      const __m256i below = _mm256_cmpgt_epi32(p1, q);
      const __m256i p2 = _mm256_add_epi32(_mm256_add_epi32(q, one), below);
      const __m256i lim = _mm256_add_epi32(p1, below);
      const __m256i p3 = _mm256_add_epi32(
          _mm256_add_epi32(t, two), _mm256_add_epi32(_mm256_cmpgt_epi32(q, t), _mm256_cmpgt_epi32(lim, t)));
      _mm256_store_si256(reinterpret_cast<__m256i*>(pos[3 * r] + 8 * j), p1);
      _mm256_store_si256(reinterpret_cast<__m256i*>(pos[3 * r + 1] + 8 * j), p2);
      _mm256_store_si256(reinterpret_cast<__m256i*>(pos[3 * r + 2] + 8 * j), p3);
    }
    suspects |=
        static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(suspect))))
        << (8 * j);
    if (j + 1 < kBlockSpins / 8) {
      __m256i nl, nh;
      Apply(nextEight, sl, slOdd, sh, nl, nh);
      sl = nl;
      sh = nh;
    }
  }

  // Positions to symbols, 32 spins at a time: the positions packed into bytes (the packs work
  // within 128-bit halves, which the permute puts back in order), then looked up in the reel's
  // table by sixteen-entry byte shuffles. A shuffle gives 0 for an index below 0, so each
  // sixteen entries hold their difference from the sixteen before and the results are joined
  // by XOR.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i sixteen = _mm256_set1_epi8(16);
  for (int r = 0; r < 5; ++r) {
    __m256i table[4];
    for (int t = 0; t < 4; ++t) {
      const __m128i part = _mm_load_si128(reinterpret_cast<const __m128i*>(k.symAt[r] + 16 * t));
      const __m128i before = t == 0
                                 ? _mm_setzero_si128()
                                 : _mm_load_si128(reinterpret_cast<const __m128i*>(k.symAt[r] + 16 * t - 16));
      table[t] = _mm256_broadcastsi128_si256(_mm_xor_si128(part, before));
    }
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      for (int half = 0; half < 2; ++half) {
        const auto* from = reinterpret_cast<const __m256i*>(pos[c] + 32 * half);
        const __m256i words = _mm256_packs_epi32(_mm256_load_si256(from), _mm256_load_si256(from + 1));
        const __m256i words2 = _mm256_packs_epi32(_mm256_load_si256(from + 2), _mm256_load_si256(from + 3));
        __m256i p = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words2), order);
        __m256i s = _mm256_shuffle_epi8(table[0], p);
#pragma GCC unroll 3
        for (int t = 1; t < 4; ++t) {
          p = _mm256_sub_epi8(p, sixteen);
          s = _mm256_xor_si256(s, _mm256_shuffle_epi8(table[t], p));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(sym[c] + 32 * half), s);
      }
    }
  }
  return suspects;
}

}  // namespace slots::core::detail

#endif
