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

// Per cell, the jump from a spin's state to the cell's, in halves, and the bound of its index.
struct Cell {
  __m256i mulLow, mulHigh, addLow, addHigh, addLowFlipped, bound, boundFlipped;
};

}  // namespace

std::uint64_t DrawBlockAvx2(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                            std::uint8_t (*sym)[kBlockSpins]) noexcept {
  const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
  const __m256i one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2), thirtyTwo = _mm256_set1_epi32(32);
  Cell cells[kDrawCells];
  for (int c = 0; c < kDrawCells; ++c) {
    const std::uint64_t add = k.cellSum[c] * increment;
    cells[c].mulLow = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(k.cellMul[c])));
    cells[c].mulHigh = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(k.cellMul[c] >> 32)));
    cells[c].addLow = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(add)));
    cells[c].addHigh = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(add >> 32)));
    cells[c].addLowFlipped = _mm256_xor_si256(cells[c].addLow, sign);
    cells[c].bound = _mm256_set1_epi32(static_cast<int>(k.bound[c]));
    cells[c].boundFlipped = _mm256_xor_si256(cells[c].bound, sign);
  }
  // The low byte of each 32-bit lane, in lane order, in the low eight bytes.
  const __m256i pickBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                             0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i joinHalves = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
  auto storeBytes = [&](std::uint8_t* to, __m256i v) {
    const __m256i b = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pickBytes), joinHalves);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(b));
  };
  std::uint64_t suspects = 0;
  for (int j = 0; j < kBlockSpins / 8; ++j) {
    // Each lane's state at the start of its spin.
    alignas(32) std::uint32_t low[8], high[8];
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t st = k.spinMul[8 * j + i] * s0 + k.spinSum[8 * j + i] * increment;
      low[i] = static_cast<std::uint32_t>(st);
      high[i] = static_cast<std::uint32_t>(st >> 32);
    }
    const __m256i sl = _mm256_load_si256(reinterpret_cast<const __m256i*>(low));
    const __m256i sh = _mm256_load_si256(reinterpret_cast<const __m256i*>(high));
    const __m256i slOdd = _mm256_srli_epi64(sl, 32);
    __m256i suspect = _mm256_setzero_si256();
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r) {
      __m256i idx[3];
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const Cell& cell = cells[3 * r + c];
        // The cell's state: spin x mul + add modulo 2^64, from 32-bit products.
        const __m256i e = _mm256_mul_epu32(sl, cell.mulLow), o = _mm256_mul_epu32(slOdd, cell.mulLow);
        const __m256i lo = _mm256_add_epi32(LowHalves(e, o), cell.addLow);
        const __m256i carry = _mm256_cmpgt_epi32(cell.addLowFlipped, _mm256_xor_si256(lo, sign));  // -1
        const __m256i hi = _mm256_sub_epi32(
            _mm256_add_epi32(
                _mm256_add_epi32(HighHalves(e, o), cell.addHigh),
                _mm256_add_epi32(_mm256_mullo_epi32(sh, cell.mulLow), _mm256_mullo_epi32(sl, cell.mulHigh))),
            carry);
        // pcg32's output: bits 27..58 of state ^ state >> 18, rotated right by the top five bits.
        const __m256i xs = _mm256_xor_si256(
            _mm256_or_si256(_mm256_srli_epi32(lo, 27), _mm256_slli_epi32(hi, 5)), _mm256_srli_epi32(hi, 13));
        const __m256i rot = _mm256_srli_epi32(hi, 27);
        const __m256i out = _mm256_or_si256(_mm256_srlv_epi32(xs, rot),
                                            _mm256_sllv_epi32(xs, _mm256_sub_epi32(thirtyTwo, rot)));
        // The bounded draw: the high half of out x bound, a suspect where the low half is below it.
        const __m256i me = _mm256_mul_epu32(out, cell.bound),
                      mo = _mm256_mul_epu32(_mm256_srli_epi64(out, 32), cell.bound);
        idx[c] = HighHalves(me, mo);
        suspect = _mm256_or_si256(
            suspect, _mm256_cmpgt_epi32(cell.boundFlipped, _mm256_xor_si256(LowHalves(me, mo), sign)));
      }
      // Pool positions: the second index skips the first position, the third skips both.
      // Comparisons give -1 for true.
      const __m256i p1 = idx[0], q = idx[1], t = idx[2];
      const __m256i below = _mm256_cmpgt_epi32(p1, q);
      const __m256i p2 = _mm256_add_epi32(_mm256_add_epi32(q, one), below);
      const __m256i lim = _mm256_add_epi32(p1, below);
      const __m256i p3 = _mm256_add_epi32(
          _mm256_add_epi32(t, two), _mm256_add_epi32(_mm256_cmpgt_epi32(q, t), _mm256_cmpgt_epi32(lim, t)));
      storeBytes(sym[3 * r] + 8 * j, p1);
      storeBytes(sym[3 * r + 1] + 8 * j, p2);
      storeBytes(sym[3 * r + 2] + 8 * j, p3);
    }
    suspects |=
        static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(suspect))))
        << (8 * j);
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
