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
  // The entries of a table of 32 halves for the bytes of 32 spins at p: spin i's in lane i's
  // low half, spin 16 + i's in its high half (the bytes put there by one permute).
  static I LookupPairs(const std::uint16_t* table, const std::uint8_t* p) {
    const __m512i bytes = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    const __m512i order = _mm512_add_epi32(_mm512_set1_epi32(0x00100000),
                                           _mm512_mullo_epi32(Iota(), _mm512_set1_epi32(0x00010001)));
    const __m512i idx = _mm512_maskz_permutexvar_epi8(0x5555555555555555ull, order, bytes);
    return _mm512_permutexvar_epi16(idx, _mm512_load_si512(table));
  }
  // v as computed so far: the compiler does not move operations across this.
  static void InOrder(I& v) { __asm__("" : "+v"(v)); }
  // Byte j of each lane: the 8 bits of the lane's 64 at the offset in byte j of picks (plus
  // PickBase, the lane's place in them).
  static I PickBytes(I picks, I v) { return _mm512_multishift_epi64_epi8(picks, v); }
  static I PickBase() { return _mm512_set1_epi64(0x2020202000000000LL); }
  // Per lane, the sum of its two 16-bit halves' products (signed).
  static I MulAddPairs(I a, I b) { return _mm512_madd_epi16(a, b); }
  static I And(I a, I b) { return _mm512_and_si512(a, b); }
  static I Add(I a, I b) { return _mm512_add_epi32(a, b); }
  static I Sub(I a, I b) { return _mm512_sub_epi32(a, b); }
  static I Mul(I a, I b) { return _mm512_mullo_epi32(a, b); }
  static I Max(I a, I b) { return _mm512_max_epi32(a, b); }
  // a, and the greater of a and b in the lanes of m.
  static I MaxWhere(M m, I a, I b) { return _mm512_mask_max_epi32(a, m, a, b); }
  // The lanes whose high 16 bits are greater than their low 16 (unsigned): a above a with its
  // halves swapped.
  static M HighAboveLow(I a) { return _mm512_cmpgt_epu32_mask(a, _mm512_rol_epi32(a, 16)); }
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
  // The lanes of v in m, one after another at `to`, followed by zeros up to a whole vector;
  // their number. Packed in a register and stored whole: the packing store to memory is slow
  // on some processors.
  static M AnyOf(I a, I bits) { return _mm512_test_epi32_mask(a, bits); }  // a & bits not 0
  static int Pack(std::uint32_t* to, M m, I v) {
    _mm512_storeu_si512(to, _mm512_maskz_compress_epi32(m, v));
    return _mm_popcnt_u32(m);
  }

  // For the draw: eight pcg32 states per register, one per 64-bit lane. A bounded draw leaves
  // its index in the high half of its lane (where the 64-bit product puts it) and its fraction
  // in the low half.
  static constexpr int kStateLanes = 8;
  using State = __m512i;
  using Index = __m512i;
  using Bound = State;
  static State SetState(std::uint64_t v) { return _mm512_set1_epi64(static_cast<long long>(v)); }
  static State LoadStates(const std::uint64_t* p) { return _mm512_loadu_si512(p); }
  // a * b + c modulo 2^64.
  static State MulAdd(State a, State b, State c) { return _mm512_add_epi64(_mm512_mullo_epi64(a, b), c); }
  // Lane i's state is mul[i] * s0 + sum[i] * increment.
  static State StartStates(const std::uint64_t* mul, const std::uint64_t* sum, std::uint64_t s0,
                           std::uint64_t increment) {
    return MulAdd(LoadStates(mul), SetState(s0), MulAdd(LoadStates(sum), SetState(increment), SetState(0)));
  }
  // A jump of the states: state * mul + add.
  struct Jump {
    State mul, add;
  };
  static Jump MakeJump(std::uint64_t mul, std::uint64_t add) { return {SetState(mul), SetState(add)}; }
  static State Jumped(const Jump& j, State st) { return MulAdd(st, j.mul, j.add); }
  static Bound SetBound(std::uint64_t v) { return SetState(v); }
  // pcg32's output (xorshift high, random rotation), in the low half of each lane.
  static State Output(State st) {
    const __m512i xs = _mm512_srli_epi64(_mm512_xor_si512(_mm512_srli_epi64(st, 18), st), 27);
    return _mm512_rorv_epi32(xs, _mm512_srli_epi64(st, 59));
  }
  // The bounded draw of out (low halves) below bound (a lane's bound in its low half, 0 above):
  // the index, and the least fraction so far kept in least's low halves.
  static Index Bounded(State out, State bound, State& least) {
    const __m512i m = _mm512_mul_epu32(out, bound);
    least = _mm512_min_epu32(least, m);
    return m;
  }
  static State NoFraction() { return _mm512_set1_epi32(-1); }
  // Bit i set where lane i's least fraction is below `below`, a power of two: where none of
  // the fraction's higher bits is set.
  static std::uint32_t FractionBelow(State least, std::uint32_t below) {
    const auto high = static_cast<long long>(~(below - 1) & 0xFFFFFFFFu);
    return _mm512_testn_epi64_mask(least, _mm512_set1_epi64(high));
  }
  // A cell's 64 indexes as bytes in one register, spin by spin.
  using Row = __m512i;
  static Row EmptyRow() { return _mm512_setzero_si512(); }
  // The eight indexes of group j put in bytes 8 j .. 8 j + 7 of row: byte 4 of each lane.
  static Row Place(Row row, int j, Index p) {
    const __m512i pick = _mm512_set1_epi64(0x3C342C241C140C04LL);
    return _mm512_mask_permutexvar_epi8(row, static_cast<__mmask64>(0xFFull << (8 * j)), pick, p);
  }
  // The pool positions of a reel's three rows of indexes (the second skips the first
  // position, the third skips both), as symbols by its table (k.symAt, 64 bytes), at to[0..2].
  template <class Constants>
  static void StoreSymbols(std::uint8_t (*to)[64], Row p1, Row q, Row t, const Constants& k, int reel) {
    const __m512i one = _mm512_set1_epi8(1), symbols = _mm512_load_si512(k.symAt[reel]);
    const __mmask64 below = _mm512_cmplt_epu8_mask(q, p1);
    const __m512i p2 = _mm512_mask_add_epi8(q, static_cast<__mmask64>(~below), q, one);
    const __m512i lim = _mm512_mask_sub_epi8(p1, below, p1, one);
    __m512i p3 = _mm512_mask_add_epi8(t, _mm512_cmpge_epu8_mask(t, q), t, one);
    p3 = _mm512_mask_add_epi8(p3, _mm512_cmpge_epu8_mask(t, lim), p3, one);
    _mm512_store_si512(to[0], _mm512_permutexvar_epi8(p1, symbols));
    _mm512_store_si512(to[1], _mm512_permutexvar_epi8(p2, symbols));
    _mm512_store_si512(to[2], _mm512_permutexvar_epi8(p3, symbols));
  }
};

}  // namespace lanes
