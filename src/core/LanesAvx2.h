// The AVX2 lane operations of the block kernels. Included inside the anonymous namespace of
// each file that compiles a kernel with them, after <immintrin.h>, in files compiled for that
// instruction set alone.

namespace lanes {

struct Avx2 {
  static constexpr int kLanes = 8;
  using I = __m256i;
  using F = __m256;
  using M = __m256i;  // all ones where true
  static I Zero() { return _mm256_setzero_si256(); }
  static F ZeroF() { return _mm256_setzero_ps(); }
  static I Set(std::int32_t v) { return _mm256_set1_epi32(v); }
  static F SetF(float v) { return _mm256_set1_ps(v); }
  static I LoadBytes(const std::uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }
  // Sixteen entries from two eight-entry permutes, by bit 3 of the index (moved to the sign
  // bit, which the blend reads).
  static I Lookup16(const std::int32_t* table, I idx) {
    const I lo = _mm256_permutevar8x32_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(table)), idx);
    const I hi =
        _mm256_permutevar8x32_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(table + 8)), idx);
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi),
                                                _mm256_castsi256_ps(_mm256_slli_epi32(idx, 28))));
  }
  static F Lookup16F(const float* table, I idx) {
    const F lo = _mm256_permutevar8x32_ps(_mm256_load_ps(table), idx);
    const F hi = _mm256_permutevar8x32_ps(_mm256_load_ps(table + 8), idx);
    return _mm256_blendv_ps(lo, hi, _mm256_castsi256_ps(_mm256_slli_epi32(idx, 28)));
  }
  static I And(I a, I b) { return _mm256_and_si256(a, b); }
  static I Add(I a, I b) { return _mm256_add_epi32(a, b); }
  static I Sub(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I Mul(I a, I b) { return _mm256_mullo_epi32(a, b); }
  static I Max(I a, I b) { return _mm256_max_epi32(a, b); }
  static I ShiftRight(I a, I n) { return _mm256_srlv_epi32(a, n); }
  static I ShiftRight16(I a) { return _mm256_srli_epi32(a, 16); }
  static I ShiftRight24(I a) { return _mm256_srli_epi32(a, 24); }
  template <int N>
  static I ShiftLeft(I a) {
    return _mm256_slli_epi32(a, N);
  }
  static M Greater(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
  static M Equal(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
  static M GreaterF(F a, F b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ)); }
  static M AndNot(M a, M b) { return _mm256_andnot_si256(a, b); }
  static M Not(M a) { return _mm256_xor_si256(a, _mm256_set1_epi32(-1)); }
  static M All() { return _mm256_set1_epi32(-1); }
  static I MaskToInt(M m) { return m; }
  static I Select(M m, I a, I b) {
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(b), _mm256_castsi256_ps(a), _mm256_castsi256_ps(m)));
  }
  static F SelectF(M m, F a, F b) { return _mm256_blendv_ps(b, a, _mm256_castsi256_ps(m)); }
  static F ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  static F AddF(F a, F b) { return _mm256_add_ps(a, b); }
  static F MulF(F a, F b) { return _mm256_mul_ps(a, b); }
  static I Truncate(F a) { return _mm256_cvttps_epi32(a); }
  static void Store(std::int32_t* p, I v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
  static void StoreF(float* p, F v) { _mm256_store_ps(p, v); }
  // For the tally: whole lanes, their numbers and their sums.
  static I Load(const std::int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static I Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  static std::int64_t ReduceAdd(I v) {
    const __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i t = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    return _mm_cvtsi128_si32(_mm_add_epi32(t, _mm_shuffle_epi32(t, 0xB1)));
  }
  static std::int32_t ReduceMax(I v) {
    const __m128i s = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i t = _mm_max_epi32(s, _mm_shuffle_epi32(s, 0x4E));
    return _mm_cvtsi128_si32(_mm_max_epi32(t, _mm_shuffle_epi32(t, 0xB1)));
  }

  // For the draw: eight pcg32 states in two registers, each state in two 32-bit halves (one
  // register of low halves, one of high halves), so that every operation works on eight lanes;
  // a bounded draw's index and fraction are eight 32-bit lanes.
  static constexpr int kStateLanes = 8;
  struct State {
    __m256i low, high;
  };
  using Bound = __m256i;
  using Index = __m256i;
  // All ones where true; its negation keeps the same register, all ones where false, so that
  // negating costs nothing and adding one where it holds is an add of one and of the register.
  struct IndexMask {
    __m256i where;
  };
  struct IndexMaskNot {
    __m256i whereNot;
  };
  // Lane i's state is mul[i] * s0 + sum[i] * increment.
  static State StartStates(const std::uint64_t* mul, const std::uint64_t* sum, std::uint64_t s0,
                           std::uint64_t increment) {
    alignas(32) std::uint32_t low[kStateLanes], high[kStateLanes];
    for (int i = 0; i < kStateLanes; ++i) {
      const std::uint64_t st = mul[i] * s0 + sum[i] * increment;
      low[i] = static_cast<std::uint32_t>(st);
      high[i] = static_cast<std::uint32_t>(st >> 32);
    }
    return {_mm256_load_si256(reinterpret_cast<const __m256i*>(low)),
            _mm256_load_si256(reinterpret_cast<const __m256i*>(high))};
  }
  // A jump of the states (state * mul + add modulo 2^64): the multiplier in halves, the addend
  // whole in each 64-bit lane.
  struct Jump {
    __m256i mulLow, mulHigh, add;
  };
  static Jump MakeJump(std::uint64_t mul, std::uint64_t add) {
    return {_mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(mul))),
            _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(mul >> 32))),
            _mm256_set1_epi64x(static_cast<long long>(add))};
  }
  static State Jumped(const Jump& j, State st) {
    // The low halves times the multiplier's low half plus the addend in 64 bits, of the even
    // lanes (e) and of the odd ones (o), which carries into the high halves; the high halves
    // add the low 32 bits of the two cross products.
    const __m256i e = _mm256_add_epi64(_mm256_mul_epu32(st.low, j.mulLow), j.add);
    const __m256i o = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(st.low, 32), j.mulLow), j.add);
    const __m256i low = _mm256_blend_epi32(e, _mm256_slli_epi64(o, 32), 0xAA);
    const __m256i high =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_blend_epi32(_mm256_srli_epi64(e, 32), o, 0xAA),
                                          _mm256_mullo_epi32(st.high, j.mulLow)),
                         _mm256_mullo_epi32(st.low, j.mulHigh));
    return {low, high};
  }
  // pcg32's output: bits 27..58 of state ^ state >> 18, rotated right by the top five bits.
  static __m256i Output(State st) {
    const __m256i xs =
        _mm256_xor_si256(_mm256_or_si256(_mm256_srli_epi32(st.low, 27), _mm256_slli_epi32(st.high, 5)),
                         _mm256_srli_epi32(st.high, 13));
    const __m256i rot = _mm256_srli_epi32(st.high, 27);
    return _mm256_or_si256(_mm256_srlv_epi32(xs, rot),
                           _mm256_sllv_epi32(xs, _mm256_sub_epi32(_mm256_set1_epi32(32), rot)));
  }
  static Bound SetBound(std::uint64_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  // The bounded draw of out below bound (at most 64) from out's top 24 bits: with
  // q = (out >> 8) * bound the index is q >> 24, unless the rest of q is 0 (the low half of the
  // full product may be below the bound, a draw that could be rejected) or within 63 of 2^24
  // (out's low bits could carry into the index). The fraction kept in least is
  // (rest + 63) mod 2^24, below 64 in just those cases.
  static Index Bounded(__m256i out, Bound bound, __m256i& least) {
    const __m256i q = _mm256_mullo_epi32(_mm256_srli_epi32(out, 8), bound);
    least = _mm256_min_epu32(
        least, _mm256_and_si256(_mm256_add_epi32(q, _mm256_set1_epi32(63)), _mm256_set1_epi32(0xFFFFFF)));
    return _mm256_srli_epi32(q, 24);
  }
  static __m256i NoFraction() { return _mm256_set1_epi32(0xFFFFFF); }
  // Bit i set where lane i's least fraction is below `below` (fractions are below 2^24).
  static std::uint32_t FractionBelow(__m256i least, std::uint32_t below) {
    const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(below)), least);
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(m)));
  }
  static IndexMask Below(Index a, Index b) { return {_mm256_cmpgt_epi32(b, a)}; }
  static IndexMaskNot AtLeast(Index a, Index b) { return {_mm256_cmpgt_epi32(b, a)}; }
  static IndexMaskNot Unless(IndexMask m) { return {m.where}; }
  static Index AddOneWhere(IndexMask m, Index a) { return _mm256_sub_epi32(a, m.where); }
  static Index AddOneWhere(IndexMaskNot m, Index a) {
    return _mm256_add_epi32(_mm256_add_epi32(a, _mm256_set1_epi32(1)), m.whereNot);
  }
  static Index SubOneWhere(IndexMask m, Index a) { return _mm256_add_epi32(a, m.where); }
  // The eight indexes of each of a reel's three cells as bytes, in lane order, at `at` in its
  // rows. The packs work within 128-bit halves, which the permute puts back in order: its low
  // half holds the first cell's bytes and the second's, its high half the third's.
  template <int kSpins>
  static void StoreIndexes(std::uint8_t (*rows)[kSpins], int at, Index a, Index b, Index c) {
    const __m256i bytes =
        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, c)),
                                    _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m128i low = _mm256_castsi256_si128(bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[0] + at), low);
    _mm_storeh_pd(reinterpret_cast<double*>(rows[1] + at), _mm_castsi128_pd(low));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2] + at), _mm256_extracti128_si256(bytes, 1));
  }
  // A reel's three rows of 64 positions to their symbols by its table (k.symAt, 64 bytes), in
  // place, 32 at a time by sixteen-entry byte shuffles. A shuffle gives 0 for an index below 0,
  // so each sixteen entries hold their difference from the sixteen before and the results are
  // joined by XOR.
  template <int kSpins, class Constants>
  static void ToSymbols(std::uint8_t (*rows)[kSpins], const Constants& k, int reel) {
    static_assert(kSpins == 64);
    const std::uint8_t* table = k.symAt[reel];
    __m256i part[4];
    for (int t = 0; t < 4; ++t) {
      const __m128i here = _mm_load_si128(reinterpret_cast<const __m128i*>(table + 16 * t));
      const __m128i before = t == 0 ? _mm_setzero_si128()
                                    : _mm_load_si128(reinterpret_cast<const __m128i*>(table + 16 * t - 16));
      part[t] = _mm256_broadcastsi128_si256(_mm_xor_si128(here, before));
    }
    const __m256i sixteen = _mm256_set1_epi8(16);
    for (int i = 0; i < 3; ++i) {
      for (int half = 0; half < 2; ++half) {
        auto* at = reinterpret_cast<__m256i*>(rows[i] + 32 * half);
        __m256i p = _mm256_load_si256(at);
        __m256i s = _mm256_shuffle_epi8(part[0], p);
#pragma GCC unroll 3
        for (int t = 1; t < 4; ++t) {
          p = _mm256_sub_epi8(p, sixteen);
          s = _mm256_xor_si256(s, _mm256_shuffle_epi8(part[t], p));
        }
        _mm256_store_si256(at, s);
      }
    }
  }
};

}  // namespace lanes
