// The AVX-512 lane operations of the block kernels. Included inside the anonymous namespace of
// each file that compiles a kernel with them, after <immintrin.h>, in files compiled for that
// instruction set alone.

namespace lanes {

struct Avx512 {
  static constexpr int kLanes = 16;
  using I = __m512i;
  using F = __m512;
  using M = __mmask16;
  static I Zero() { return _mm512_setzero_si512(); }
  static F ZeroF() { return _mm512_setzero_ps(); }
  static I Set(std::int32_t v) { return _mm512_set1_epi32(v); }
  static F SetF(float v) { return _mm512_set1_ps(v); }
  static I LoadBytes(const std::uint8_t* p) {
    return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static I Lookup16(const std::int32_t* table, I idx) {
    return _mm512_permutexvar_epi32(idx, _mm512_load_si512(table));
  }
  static F Lookup16F(const float* table, I idx) { return _mm512_permutexvar_ps(idx, _mm512_load_ps(table)); }
  static I And(I a, I b) { return _mm512_and_si512(a, b); }
  static I Add(I a, I b) { return _mm512_add_epi32(a, b); }
  static I Sub(I a, I b) { return _mm512_sub_epi32(a, b); }
  static I Mul(I a, I b) { return _mm512_mullo_epi32(a, b); }
  static I Max(I a, I b) { return _mm512_max_epi32(a, b); }
  static I ShiftRight(I a, I n) { return _mm512_srlv_epi32(a, n); }
  static I ShiftRight16(I a) { return _mm512_srli_epi32(a, 16); }
  static I ShiftRight24(I a) { return _mm512_srli_epi32(a, 24); }
  template <int N>
  static I ShiftLeft(I a) {
    return _mm512_slli_epi32(a, N);
  }
  static M Greater(I a, I b) { return _mm512_cmpgt_epi32_mask(a, b); }
  static M Equal(I a, I b) { return _mm512_cmpeq_epi32_mask(a, b); }
  static M GreaterF(F a, F b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  static M And(M a, M b) { return static_cast<M>(a & b); }
  static M AndNot(M a, M b) { return static_cast<M>(~a & b); }
  static M Not(M a) { return static_cast<M>(~a); }
  static M All() { return static_cast<M>(0xFFFF); }
  static I MaskToInt(M m) { return _mm512_movm_epi32(m); }
  static I Select(M m, I a, I b) { return _mm512_mask_blend_epi32(m, b, a); }
  static F SelectF(M m, F a, F b) { return _mm512_mask_blend_ps(m, b, a); }
  static F ToFloat(I a) { return _mm512_cvtepi32_ps(a); }
  static F AddF(F a, F b) { return _mm512_add_ps(a, b); }
  static F MulF(F a, F b) { return _mm512_mul_ps(a, b); }
  static I Truncate(F a) { return _mm512_cvttps_epi32(a); }
  static void Store(std::int32_t* p, I v) { _mm512_store_si512(p, v); }
  static void StoreF(float* p, F v) { _mm512_store_ps(p, v); }
  // For the tally: whole lanes, their numbers and their sums.
  static I Load(const std::int32_t* p) { return _mm512_loadu_si512(p); }
  static I Iota() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
  static std::int64_t ReduceAdd(I v) { return _mm512_reduce_add_epi32(v); }
  static std::int32_t ReduceMax(I v) { return _mm512_reduce_max_epi32(v); }
};

}  // namespace lanes
