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
  // The entries of the lanes' bytes at p, read one by one as they are looked up; the bytes are
  // masked with kMask (0xFF: bytes known to be below the table's size).
  template <unsigned kMask = 15>
  static I LookupBytesMasked(const std::int32_t* table, const std::uint8_t* p) {
    alignas(16) std::int32_t e[kLanes];
    for (int i = 0; i < kLanes; ++i) e[i] = table[p[i] & kMask];
    I v;
    __builtin_memcpy(&v, e, sizeof v);
    return v;
  }
  static I LookupBytes(const std::int32_t* table, const std::uint8_t* p) {
    return LookupBytesMasked(table, p);
  }
  // The entries of table `field` for the lanes' bytes at p, from their symbols' records (sixteen
  // of them, whole vectors each): the four lanes' records are read four entries at a time and
  // transposed, so the four tables of a quarter come from the same four loads.
  template <unsigned kMask = 15, class Record>
  static I LookupRecordMasked(const Record* records, const std::uint8_t* p, std::uintptr_t field) {
    const std::uintptr_t q = field / 4 * 4;
    const I a = Load(records[p[0] & kMask] + q), b = Load(records[p[1] & kMask] + q),
            c = Load(records[p[2] & kMask] + q), d = Load(records[p[3] & kMask] + q);
    const I ab =
        field % 4 < 2 ? __builtin_shufflevector(a, b, 0, 4, 1, 5) : __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const I cd =
        field % 4 < 2 ? __builtin_shufflevector(c, d, 0, 4, 1, 5) : __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return field % 2 == 0 ? __builtin_shufflevector(ab, cd, 0, 1, 4, 5)
                          : __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
  }
  template <class Record>
  static I LookupRecord(const Record* records, const std::uint8_t* p, std::uintptr_t field) {
    return LookupRecordMasked(records, p, field);
  }
  static F Lookup16F(const float* table, I idx) {
    // Where every lane looks up entry 0 (no spin of the group has the jackpot the entry pays,
    // say), one test spares the loads lane by lane.
    const M first = (idx & 15) == 0;
#if defined(__SSE2__)
    if (__builtin_ia32_movmskps(reinterpret_cast<F>(first)) == (1 << kLanes) - 1) return SetF(table[0]);
#else
    if (ReduceAdd(first) == -kLanes) return SetF(table[0]);
#endif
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
  static F Scale(I n) { return reinterpret_cast<F>(ShiftLeft<23>(Sub(Set(127), n))); }
  static I ShiftRight(I a, I n) {
    return __builtin_convertvector(__builtin_convertvector(a, F) * Scale(n), I);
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

  // For the draw: four pcg32 states, one per lane, in plain integers: SSE2 has neither a 64-bit
  // multiply nor a rotate by a count per lane, and the scalar unit has both in one instruction.
  // The bounded draws' products are taken in vectors (on SSE2 two 32 x 32-bit multiplies, two
  // lanes each), where their high halves are the indexes and their low halves the fractions.
  static constexpr int kStateLanes = kLanes;
  static constexpr bool kStepsCells = true;
  struct State {
    std::uint64_t v[kStateLanes];
  };
  using Index = I;
  using IndexMask = M;
  using Pair = std::uint64_t __attribute__((vector_size(16)));
  // Per lane, the least of its products' bytes, byte by byte (lanes 0 and 1 in `low`, 2 and 3
  // in `high`, each lane's fraction in the low four bytes of its 64-bit half). A fraction
  // below 64 has three zero bytes above a byte below 64, so the least bytes do too: the test
  // of the least flags every such lane, and others only where each of the three bytes was zero
  // in some draw of the lane (about one spin in 5,500, checked exactly and drawn again alone),
  // for one instruction a product instead of a comparison and two more.
  struct Fractions {
    B16 low, high;
  };
  static constexpr std::uint32_t kFlagged = 64;
  // A bound for every lane, kept once, in the even 32-bit lanes the multiplies read.
  struct Bound {
    Pair v;
  };
  static Bound SetBound(std::uint64_t v) { return {Pair{} + v}; }
  // Lane i's state is mul[i] * s0 + sum[i] * increment.
  static State StartStates(const std::uint64_t* mul, const std::uint64_t* sum, std::uint64_t s0,
                           std::uint64_t increment) {
    State s;
    for (int i = 0; i < kStateLanes; ++i) s.v[i] = mul[i] * s0 + sum[i] * increment;
    return s;
  }
  // A jump of the states, the same for every lane: state * mul + add.
  struct Jump {
    std::uint64_t mul, add;
  };
  static Jump MakeJump(std::uint64_t mul, std::uint64_t add) { return {mul, add}; }
  static State Jumped(const Jump& j, const State& st) {
    State s;
    for (int i = 0; i < kStateLanes; ++i) s.v[i] = st.v[i] * j.mul + j.add;
    return s;
  }
  // pcg32's output: bits 27..58 of state ^ state >> 18, rotated right by the top five bits.
  // (The rotate written out: std::rotr's count is int in libstdc++ and unsigned in libc++,
  // which -Wconversion tells apart.)
  static State Output(const State& st) {
    State s;
    for (int i = 0; i < kStateLanes; ++i) {
      const std::uint64_t v = st.v[i];
      const auto x = static_cast<std::uint32_t>((v ^ v >> 18) >> 27);
      const auto r = static_cast<unsigned>(v >> 59);
      s.v[i] = x >> r | x << ((32u - r) & 31u);
    }
    return s;
  }
  // The two outputs' products with the bound, each below 2^38.
  static Pair Products(std::uint64_t a, std::uint64_t b, const Bound& bound) {
#if defined(__SSE2__)
    return reinterpret_cast<Pair>(
        __builtin_ia32_pmuludq128(reinterpret_cast<I>(Pair{a, b}), reinterpret_cast<I>(bound.v)));
#else
    return Pair{a, b} * bound.v;
#endif
  }
  // (pminub on SSE2, umin on NEON.) g++'s builtin keeps it from reordering the chain of
  // minimums, which left products waiting in memory; clang has none of that name.
  static B16 LeastBytes(B16 a, B16 b) {
#if defined(__SSE2__) && !defined(__clang__)
    using C16 = char __attribute__((vector_size(16)));
    return reinterpret_cast<B16>(
        __builtin_ia32_pminub128(reinterpret_cast<C16>(a), reinterpret_cast<C16>(b)));
#else
    return a < b ? a : b;
#endif
  }
  // The bounded draw of out below bound: the index, the high half of their product; its low
  // half, the fraction, goes into the lane's least bytes.
  static Index Bounded(const State& out, const Bound& bound, Fractions& least) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a product's low half comes first");
    const Pair a = Products(out.v[0], out.v[1], bound), b = Products(out.v[2], out.v[3], bound);
    least.low = LeastBytes(least.low, reinterpret_cast<B16>(a));
    least.high = LeastBytes(least.high, reinterpret_cast<B16>(b));
    return reinterpret_cast<I>(
        __builtin_shufflevector(reinterpret_cast<U>(a), reinterpret_cast<U>(b), 1, 3, 5, 7));
  }
  static Fractions NoFraction() { return {B16{} + 0xFF, B16{} + 0xFF}; }
  // Bit i set where a draw of lane i may have had a fraction below `below`: the lanes whose
  // least bytes could come from a fraction below kFlagged, or every lane for a bound above it
  // (a spin flagged needlessly is checked exactly and drawn again alone).
  static std::uint32_t FractionBelow(const Fractions& least, std::uint32_t below) {
    static_assert((kFlagged & (kFlagged - 1)) == 0, "below a power of two: the bits above are 0");
    const U low =
        __builtin_shufflevector(reinterpret_cast<U>(least.low), reinterpret_cast<U>(least.high), 0, 2, 4, 6);
    const M flagged = reinterpret_cast<M>(low & ~(kFlagged - 1)) == 0;
#if defined(__SSE2__)
    const auto bits = static_cast<std::uint32_t>(__builtin_ia32_movmskps(reinterpret_cast<F>(flagged)));
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < kStateLanes; ++i) bits |= (static_cast<std::uint32_t>(flagged[i]) & 1u) << i;
#endif
    return below > kFlagged ? (1u << kStateLanes) - 1 : bits;
  }
  // Indexes lie below 64, so signed comparisons serve.
  static IndexMask Below(Index a, Index b) { return a < b; }
  static IndexMask AtLeast(Index a, Index b) { return a >= b; }
  static IndexMask Unless(IndexMask m) { return ~m; }
  static Index AddOneWhere(IndexMask m, Index a) { return a - m; }
  static Index SubOneWhere(IndexMask m, Index a) { return a + m; }
  // The indexes of each of a reel's three cells as bytes, in lane order, at `at` in its rows
  // (every index is below 64): each word gathers the next one's byte, then each the word's two
  // places on.
  template <int kSpins>
  static void StoreIndexes(std::uint8_t (*rows)[kSpins], int at, Index a, Index b, Index c) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a word's low byte comes first");
#if defined(__SSE2__)
    // By SSE2's packs (which saturate nothing here): the three cells' bytes in one register.
    using H = short __attribute__((vector_size(16)));
    const H ab = __builtin_ia32_packssdw128(a, b), cc = __builtin_ia32_packssdw128(c, c);
    const U words = reinterpret_cast<U>(__builtin_ia32_packuswb128(ab, cc));
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t word = words[i];
      __builtin_memcpy(rows[i] + at, &word, sizeof word);
    }
#else
    const Index cells[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      U x = reinterpret_cast<U>(cells[i]);
      x |= __builtin_shufflevector(x, x, 1, 2, 3, 0) << 8;
      x |= __builtin_shufflevector(x, x, 2, 3, 0, 1) << 16;
      const std::uint32_t word = x[0];
      __builtin_memcpy(rows[i] + at, &word, sizeof word);
    }
#endif
  }
  // A reel's three rows of 64 drawn indexes to their symbols, in place, sixteen spins at a
  // time: first the pool positions (as the draw kernel takes them), then the reel's first
  // symbol plus the symbol starts at or below each position (k.startBytes), by comparisons, as
  // SSE2 has no lookup across lanes.
  static constexpr bool kPositionsInRows = true;
  template <int kSpins, class Constants>
  static void ToSymbols(std::uint8_t (*rows)[kSpins], const Constants& k, int reel) {
    // By the reel's own number of starts, where it has fewer than the most (the starts beyond
    // its own are never passed, so comparing with them changes nothing).
    switch (k.startCount[reel]) {
      case 8:
        return ToSymbolsBy<8>(rows, k, reel);
      case 9:
        return ToSymbolsBy<9>(rows, k, reel);
      default:
        return ToSymbolsBy<Constants::kMostStarts>(rows, k, reel);
    }
  }
  template <int kStarts, int kSpins, class Constants>
  static void ToSymbolsBy(std::uint8_t (*rows)[kSpins], const Constants& k, int reel) {
    static_assert(kStarts <= Constants::kMostStarts);
    // Indexes and positions lie below 64, so signed bytes serve.
    using Bytes = std::int8_t __attribute__((vector_size(16)));
    Bytes start[kStarts];
    for (int n = 0; n < kStarts; ++n) __builtin_memcpy(&start[n], k.startBytes[reel][n], sizeof start[n]);
    const auto first = static_cast<std::int8_t>(k.first[reel]);
    for (int at = 0; at < kSpins; at += 16) {
      Bytes p[3];
      for (int i = 0; i < 3; ++i) __builtin_memcpy(&p[i], rows[i] + at, sizeof p[i]);
      // The second index skips the first position, the third skips both: q + [q >= p1], and
      // t + [t >= q] + [t >= p1 - below] (below: q < p1). A comparison is -1 where true.
      const Bytes q = p[1], t = p[2], below = q < p[0];
      p[1] = q + 1 + below;
      p[2] = t + 2 + (t < q) + (t < p[0] + below);
      for (int i = 0; i < 3; ++i) {
        Bytes s = Bytes{} + first;
#pragma GCC unroll 10
        for (int n = 0; n < kStarts; ++n) s -= p[i] > start[n];  // -1 where true
        __builtin_memcpy(rows[i] + at, &s, sizeof s);
      }
    }
  }
};

}  // namespace lanes
