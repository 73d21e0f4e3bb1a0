// The batched draw written once over a set of lane operations V. Included by each file that
// compiles it for one instruction set, inside that file's anonymous namespace, after
// core/DrawKernels.h and the lane operations.
//
// A block's 64 spins are drawn V::kStateLanes at a time, one spin per lane: each lane jumps from
// its spin's state to each of the fifteen cells', so that no number waits on the one before,
// and to the state of the spin kStateLanes later (a unit with V::kStepsCells, whose jump is one
// plain multiply and add, steps from cell to cell and on from the last cell instead). Each
// cell's bounded draw gives an index into what is left of its reel's pool; the pool positions
// follow without branches, are stored as bytes by cell and spin, and each reel's rows of
// positions are turned into symbols at the end.
//
// Requires of V, besides kStateLanes: State (the pcg32 states of the lanes), Jump (a number of
// steps of them), Bound, Index and IndexMask (the drawn indexes and comparisons of them), and
// StartStates, MakeJump, Jumped, SetBound, Output, Bounded, NoFraction, FractionBelow, Below,
// AtLeast, Unless, AddOneWhere, SubOneWhere, StoreIndexes and ToSymbols. What a lane's fraction
// is belongs to V: below kMaxBound wherever the draw could be rejected or its index is not
// exact. A unit that holds a cell's 64 positions in one register draws reel by reel instead
// (DrawByReels): it has Row, EmptyRow, Place (a group's indexes into a row) and StoreSymbols (a
// reel's three rows of indexes to its cells' symbols) in place of the index comparisons,
// StoreIndexes and ToSymbols.

namespace draw {

using slots::core::detail::DrawConstants;
using slots::core::detail::kBlockSpins;
using slots::core::detail::kDrawCells;

template <class V>
inline __attribute__((always_inline)) std::uint64_t DrawByGroups(std::uint64_t s0, std::uint64_t increment,
                                                                 const DrawConstants& k,
                                                                 std::uint8_t (*sym)[kBlockSpins]) {
  using State = typename V::State;
  using Jump = typename V::Jump;
  using Index = typename V::Index;
  using IndexMask = typename V::IndexMask;
  constexpr int kLanes = V::kStateLanes;
  static_assert(kBlockSpins % kLanes == 0);
  constexpr std::uint32_t kMaxBound = 64;
  // The first cell's state is its spin's (a jump of no steps).
  Jump cellJump[kDrawCells];
  typename V::Bound bound[kDrawCells];
  for (int c = 0; c < kDrawCells; ++c) {
    cellJump[c] = V::MakeJump(k.cellMul[c], k.cellSum[c] * increment);
    bound[c] = V::SetBound(k.bound[c]);
  }
  const Jump nextSpins = V::MakeJump(k.spinMul[kLanes], k.spinSum[kLanes] * increment);
  // A unit whose jump is one multiply and one add per lane (V::kStepsCells) steps from each
  // cell's state to the next one's instead: the same states, the one multiplier and increment
  // held for all fifteen, where the jump from the spin takes each cell's own.
  constexpr bool kSteps = requires { requires V::kStepsCells; };
  const Jump step = V::MakeJump(k.cellMul[1], k.cellSum[1] * increment);
  // And from its last cell's state to the spin kLanes on, in jumps of at most the last cell's
  // steps: first (m1, a1) then (m2, a2) is (m1 m2, a1 m2 + a2).
  std::uint64_t lastMul = 1, lastAdd = 0;
  for (int left = kLanes * kDrawCells - (kDrawCells - 1); left > 0;) {
    const int n = left < kDrawCells - 1 ? left : kDrawCells - 1;
    lastMul *= k.cellMul[n];
    lastAdd = lastAdd * k.cellMul[n] + k.cellSum[n] * increment;
    left -= n;
  }
  const Jump fromLast = V::MakeJump(lastMul, lastAdd);
  // Each lane's state at the start of its spin.
  State spin = V::StartStates(k.spinMul, k.spinSum, s0, increment);
  std::uint64_t suspects = 0;
  for (int j = 0; j < kBlockSpins / kLanes; ++j) {
    // The least fraction of each lane's draws: a draw can be rejected only where its fraction
    // falls below its bound, so below 64, which bounds every pool.
    auto least = V::NoFraction();
    State cellState = spin;
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r) {
      Index idx[3];
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const int cell = 3 * r + c;
        if constexpr (kSteps)
          cellState = cell == 0 ? spin : V::Jumped(step, cellState);
        else
          cellState = cell == 0 ? spin : V::Jumped(cellJump[cell], spin);
        idx[c] = V::Bounded(V::Output(cellState), bound[cell], least);
      }
      // A unit with V::kPositionsInRows stores the indexes as drawn; its ToSymbols takes the
      // positions from them, with more spins to a vector than here.
      if constexpr (requires { requires V::kPositionsInRows; }) {
        V::StoreIndexes(sym + 3 * r, kLanes * j, idx[0], idx[1], idx[2]);
        continue;
      }
      // Pool positions: the second index skips the first position, the third skips both.
      const Index p1 = idx[0], q = idx[1], t = idx[2];
      const IndexMask below = V::Below(q, p1);
      const Index p2 = V::AddOneWhere(V::Unless(below), q);
      const Index lim = V::SubOneWhere(below, p1);
      Index p3 = V::AddOneWhere(V::AtLeast(t, q), t);
      p3 = V::AddOneWhere(V::AtLeast(t, lim), p3);
      V::StoreIndexes(sym + 3 * r, kLanes * j, p1, p2, p3);
    }
    suspects |= static_cast<std::uint64_t>(V::FractionBelow(least, kMaxBound)) << (kLanes * j);
    if (j + 1 < kBlockSpins / kLanes)
      spin = kSteps ? V::Jumped(fromLast, cellState) : V::Jumped(nextSpins, spin);
  }
  // Positions to symbols, a reel's three rows of 64 spins at a time, by what the constants
  // hold of reel r (its table of symbols, say).
#pragma GCC unroll 5
  for (int r = 0; r < 5; ++r) V::ToSymbols(sym + 3 * r, k, r);
  return suspects;
}

// The same draw reel by reel, for a unit that holds a cell's 64 positions in one register (a
// Row): each cell's indexes are placed into its row as they come, and the pool positions and
// symbols follow for all 64 spins at once, so no position is stored and loaded again and each
// comparison covers the whole block. The states of the block's spins and their least
// fractions stay in registers from reel to reel.
template <class V>
inline __attribute__((always_inline)) std::uint64_t DrawByReels(std::uint64_t s0, std::uint64_t increment,
                                                                const DrawConstants& k,
                                                                std::uint8_t (*sym)[kBlockSpins]) {
  using State = typename V::State;
  using Row = typename V::Row;
  constexpr int kLanes = V::kStateLanes, kGroups = kBlockSpins / kLanes;
  static_assert(kBlockSpins % kLanes == 0);
  constexpr std::uint32_t kMaxBound = 64;
  State spins[kGroups];
  decltype(V::NoFraction()) least[kGroups];
#pragma GCC unroll 8
  for (int j = 0; j < kGroups; ++j) {
    spins[j] = V::StartStates(k.spinMul + kLanes * j, k.spinSum + kLanes * j, s0, increment);
    least[j] = V::NoFraction();
  }
  for (int r = 0; r < 5; ++r) {
    typename V::Jump jump[3];
    typename V::Bound bound[3];
    for (int c = 0; c < 3; ++c) {
      jump[c] = V::MakeJump(k.cellMul[3 * r + c], k.cellSum[3 * r + c] * increment);
      bound[c] = V::SetBound(k.bound[3 * r + c]);
    }
    Row row[3] = {V::EmptyRow(), V::EmptyRow(), V::EmptyRow()};
#pragma GCC unroll 8
    for (int j = 0; j < kGroups; ++j) {
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        // The first cell's state is its spin's (a jump of no steps).
        const State st = r == 0 && c == 0 ? spins[j] : V::Jumped(jump[c], spins[j]);
        row[c] = V::Place(row[c], j, V::Bounded(V::Output(st), bound[c], least[j]));
      }
    }
    V::StoreSymbols(sym + 3 * r, row[0], row[1], row[2], k, r);
  }
  std::uint64_t suspects = 0;
#pragma GCC unroll 8
  for (int j = 0; j < kGroups; ++j)
    suspects |= static_cast<std::uint64_t>(V::FractionBelow(least[j], kMaxBound)) << (kLanes * j);
  return suspects;
}

// Units whose Row holds a cell's positions for the whole block in one register. The Row is asked
// for first, on its own: clang 14 takes a missing type among a requires-expression's parameters
// as an error rather than as false.
template <class V>
concept RowUnit = requires {
  typename V::Row;
}
&&requires(typename V::Row row, typename V::Index p, std::uint8_t (*to)[kBlockSpins],
           const DrawConstants& k) {
  V::EmptyRow();
  V::Place(row, 0, p);
  V::StoreSymbols(to, row, row, row, k, 0);
};

template <class V>
inline __attribute__((always_inline)) std::uint64_t DrawBlockWith(std::uint64_t s0, std::uint64_t increment,
                                                                  const DrawConstants& k,
                                                                  std::uint8_t (*sym)[kBlockSpins]) {
  if constexpr (RowUnit<V>)
    return DrawByReels<V>(s0, increment, k, sym);
  else
    return DrawByGroups<V>(s0, increment, k, sym);
}

}  // namespace draw
