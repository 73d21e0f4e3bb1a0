// The portable lane operations of the block kernels: GCC and Clang vector extensions, which
// compile to the processor's own vector unit (SSE2 on any x86-64, NEON on ARM) where it has the
// operation, and to plain code per lane where not. Included inside the anonymous namespace of
// each file that compiles a kernel with it, after <cstdint>.

namespace lanes {

// Vectors wider than the baseline's registers are passed differently with wider units; these
// never leave the file.
#pragma GCC diagnostic ignored "-Wpsabi"

struct Portable {
  static constexpr int kLanes = 4;
  using I = std::int32_t __attribute__((vector_size(4 * kLanes)));
  using U = std::uint32_t __attribute__((vector_size(4 * kLanes)));
  using F = float __attribute__((vector_size(4 * kLanes)));
  using M = I;  // all ones where true
  static I Zero() { return I{} + 0; }
  static F ZeroF() { return F{} + 0.0f; }
  static I Set(std::int32_t v) { return I{} + v; }
  static F SetF(float v) { return F{} + v; }
  // Four bytes widened by interleaving with zeros, bytes to halves and halves to words (a
  // conversion of the bytes would take them out and put them in one at a time).
  using B16 = std::uint8_t __attribute__((vector_size(16)));
  using H8 = std::uint16_t __attribute__((vector_size(16)));
  static I LoadBytes(const std::uint8_t* p) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a byte and a zero make a half of its value");
    std::uint32_t word;
    __builtin_memcpy(&word, p, sizeof word);
    const B16 b = reinterpret_cast<B16>(U{word, 0, 0, 0}), zero{};
    const H8 h = reinterpret_cast<H8>(
        __builtin_shufflevector(b, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
    return reinterpret_cast<I>(__builtin_shufflevector(h, H8{}, 0, 8, 1, 9, 2, 10, 3, 11));
  }
  // Per lane from memory: SSE2 has no lookup across lanes.
  static I Lookup16(const std::int32_t* table, I idx) {
    alignas(16) std::int32_t at[kLanes], e[kLanes];
    __builtin_memcpy(at, &idx, sizeof at);
    for (int i = 0; i < kLanes; ++i) e[i] = table[at[i] & 15];
    I v;
    __builtin_memcpy(&v, e, sizeof v);
    return v;
  }
  // The entries of the lanes' bytes at p, read one by one as they are looked up.
  static I LookupBytes(const std::int32_t* table, const std::uint8_t* p) {
    alignas(16) std::int32_t e[kLanes];
    for (int i = 0; i < kLanes; ++i) e[i] = table[p[i] & 15];
    I v;
    __builtin_memcpy(&v, e, sizeof v);
    return v;
  }
  static F Lookup16F(const float* table, I idx) {
    alignas(16) std::int32_t at[kLanes];
    alignas(16) float e[kLanes];
    __builtin_memcpy(at, &idx, sizeof at);
    for (int i = 0; i < kLanes; ++i) e[i] = table[at[i] & 15];
    F v;
    __builtin_memcpy(&v, e, sizeof v);
    return v;
  }
  static I And(I a, I b) { return a & b; }
  // In unsigned lanes: wrapping, as the vector units do.
  static I Add(I a, I b) { return reinterpret_cast<I>(reinterpret_cast<U>(a) + reinterpret_cast<U>(b)); }
  static I Sub(I a, I b) { return reinterpret_cast<I>(reinterpret_cast<U>(a) - reinterpret_cast<U>(b)); }
  static I Mul(I a, I b) { return reinterpret_cast<I>(reinterpret_cast<U>(a) * reinterpret_cast<U>(b)); }
  static I Select(M m, I a, I b) { return (a & m) | (b & ~m); }
  static F SelectF(M m, F a, F b) {
    return reinterpret_cast<F>(Select(m, reinterpret_cast<I>(a), reinterpret_cast<I>(b)));
  }
  static I Max(I a, I b) { return Select(a > b, a, b); }
  // For a below 2^24, as the kernels shift: a times 2^-n in floats is exact, and SSE2 has the
  // float multiply but no shift by a count per lane.
  static I ShiftRight(I a, I n) {
    const F scale = reinterpret_cast<F>(ShiftLeft<23>(Sub(Set(127), n)));
    return __builtin_convertvector(__builtin_convertvector(a, F) * scale, I);
  }
  static I ShiftRight16(I a) { return reinterpret_cast<I>(reinterpret_cast<U>(a) >> 16); }
  static I ShiftRight24(I a) { return reinterpret_cast<I>(reinterpret_cast<U>(a) >> 24); }
  template <int N>
  static I ShiftLeft(I a) {
    return reinterpret_cast<I>(reinterpret_cast<U>(a) << N);
  }
  static M Greater(I a, I b) { return a > b; }
  static M Equal(I a, I b) { return a == b; }
  static M GreaterF(F a, F b) { return a > b; }
  static M AndNot(M a, M b) { return ~a & b; }
  static M Not(M a) { return ~a; }
  static M All() { return Set(-1); }
  static I MaskToInt(M m) { return m; }
  static F ToFloat(I a) { return __builtin_convertvector(a, F); }
  static F AddF(F a, F b) { return a + b; }
  static F MulF(F a, F b) { return a * b; }
  // Lanes beyond the int range hold garbage on some units: the kernel replaces them.
  static I Truncate(F a) { return __builtin_convertvector(SelectF(a < SetF(2147483648.0f), a, ZeroF()), I); }
  static void Store(std::int32_t* p, I v) { __builtin_memcpy(p, &v, sizeof v); }
  static void StoreF(float* p, F v) { __builtin_memcpy(p, &v, sizeof v); }
  // For the tally: whole lanes, their numbers and their sums.
  static I Load(const std::int32_t* p) {
    I v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  static I Iota() {
    I v;
    for (int i = 0; i < kLanes; ++i) v[i] = i;
    return v;
  }
  static std::int64_t ReduceAdd(I v) {
    std::int64_t s = 0;
    for (int i = 0; i < kLanes; ++i) s += v[i];
    return s;
  }
  static std::int32_t ReduceMax(I v) {
    std::int32_t m = v[0];
    for (int i = 1; i < kLanes; ++i) m = v[i] > m ? v[i] : m;
    return m;
  }
};

}  // namespace lanes
