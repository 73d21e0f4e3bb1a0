// The batched draw written once over a set of lane operations V. Included by each file that
// compiles it for one instruction set, inside that file's anonymous namespace, after
// core/DrawKernels.h and the lane operations.
//
// A block's 64 spins are drawn V::kStateLanes at a time, one spin per lane: each lane jumps from
// the block's first state to its spin's, and from there to each of the fifteen cells', so that
// no number waits on the one before. Each cell's bounded draw gives an index into what is left
// of its reel's pool; the pool positions follow without branches, are stored as bytes by cell
// and spin, and each cell's 64 positions are turned into symbols at the end.
//
// Requires of V, besides kStateLanes: State (the pcg32 states of the lanes), Index and
// IndexMask (their drawn indexes and comparisons of them), and SetState, LoadStates, MulAdd,
// Output, Bounded, NoFraction, FractionBelow, Below, AtLeast, Unless, AddOneWhere, SubOneWhere,
// StoreIndexes and ToSymbols.

namespace draw {

using slots::core::detail::DrawConstants;
using slots::core::detail::kBlockSpins;
using slots::core::detail::kDrawCells;

template <class V>
inline __attribute__((always_inline)) std::uint64_t DrawBlockWith(std::uint64_t s0, std::uint64_t increment,
                                                                  const DrawConstants& k,
                                                                  std::uint8_t (*sym)[kBlockSpins]) {
  using State = typename V::State;
  using Index = typename V::Index;
  using IndexMask = typename V::IndexMask;
  constexpr int kLanes = V::kStateLanes;
  static_assert(kBlockSpins % kLanes == 0);
  constexpr std::uint32_t kMaxBound = 64;
  const State start = V::SetState(s0), inc = V::SetState(increment);
  State cellMul[kDrawCells], cellAdd[kDrawCells], bound[kDrawCells];
  for (int c = 0; c < kDrawCells; ++c) {
    cellMul[c] = V::SetState(k.cellMul[c]);
    cellAdd[c] = V::SetState(k.cellSum[c] * increment);
    bound[c] = V::SetState(k.bound[c]);
  }
  std::uint64_t suspects = 0;
  for (int j = 0; j < kBlockSpins / kLanes; ++j) {
    // Each lane's state at the start of its spin.
    const State spin = V::MulAdd(V::LoadStates(k.spinMul + kLanes * j), start,
                                 V::MulAdd(V::LoadStates(k.spinSum + kLanes * j), inc, V::SetState(0)));
    // The least fraction of each lane's draws: a draw can be rejected only where its fraction
    // falls below its bound, so below 64, which bounds every pool.
    State least = V::NoFraction();
#pragma GCC unroll 5
    for (int r = 0; r < 5; ++r) {
      Index idx[3];
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const int cell = 3 * r + c;
        idx[c] = V::Bounded(V::Output(V::MulAdd(spin, cellMul[cell], cellAdd[cell])), bound[cell], least);
      }
      // Pool positions: the second index skips the first position, the third skips both.
      const Index p1 = idx[0], q = idx[1], t = idx[2];
      const IndexMask below = V::Below(q, p1);
      const Index p2 = V::AddOneWhere(V::Unless(below), q);
      const Index lim = V::SubOneWhere(below, p1);
      Index p3 = V::AddOneWhere(V::AtLeast(t, q), t);
      p3 = V::AddOneWhere(V::AtLeast(t, lim), p3);
      V::StoreIndexes(sym[3 * r] + kLanes * j, p1);
      V::StoreIndexes(sym[3 * r + 1] + kLanes * j, p2);
      V::StoreIndexes(sym[3 * r + 2] + kLanes * j, p3);
    }
    suspects |= static_cast<std::uint64_t>(V::FractionBelow(least, kMaxBound)) << (kLanes * j);
  }
  // Positions to symbols, a cell's 64 spins at a time.
#pragma GCC unroll 15
  for (int c = 0; c < kDrawCells; ++c) V::ToSymbols(sym[c], k.symAt[c / 3]);
  return suspects;
}

}  // namespace draw
