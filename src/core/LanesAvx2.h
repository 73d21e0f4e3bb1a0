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
};

}  // namespace lanes
