// The vector kernels of the batched draw. Each lives in a file of its own, compiled for its
// instruction set; these declarations and the constant tables are all they share, in plain
// arrays, so that no inline function of a library is compiled with the wider instruction set.
#pragma once

#include <cstdint>

namespace slots::core::detail {

inline constexpr int kBlockSpins = 64;
inline constexpr int kDrawCells = 15;

struct DrawConstants {
  // pcg32 jumps: after n steps the state is mul * state + sum * increment. Indexed by spin
  // (n = 15 k, k = 0..64) and by cell within a spin (n = c, c = 0..14).
  std::uint64_t spinMul[kBlockSpins + 1];
  std::uint64_t spinSum[kBlockSpins + 1];
  std::uint64_t cellMul[kDrawCells];
  std::uint64_t cellSum[kDrawCells];
  // The bound of each cell's index: the reel's pool size less the cells drawn before it.
  std::uint64_t bound[kDrawCells];
  // Per reel, the symbol number at each position of its ascending pool.
  alignas(64) std::uint8_t symAt[5][64];
  // Per reel, the same as a count of boundaries: symbol = first + number of starts <= p.
  std::uint8_t first[5];
  std::uint8_t starts[5][16];
  std::uint8_t startCount[5];
  // Per reel, each start less one in all sixteen bytes, and 127 for the starts a reel does not
  // have: a position p is at or beyond start n where p > startBytes[r][n][any byte].
  static constexpr int kMostStarts = 10;
  alignas(16) std::int8_t startBytes[5][kMostStarts][16];
};

// Draw positions of all 64 spins of a block whose first spin starts at pcg32 state s0, written
// as symbol numbers to sym[cell][spin]. Returns suspect spins (bit k for spin k): every spin
// with a bounded draw whose low half fell below its bound, up to the first rejected draw at
// least (only those can be rejected). The caller checks them in order: one whose draws all
// stand it draws again alone, and from the first rejected draw on it draws the grids one number
// at a time. A kernel may flag more than those (a spin whose index it did not compute exactly).
std::uint64_t DrawBlockPortable(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                                std::uint8_t (*sym)[kBlockSpins]) noexcept;
#if defined(__x86_64__)
std::uint64_t DrawBlockAvx2(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                            std::uint8_t (*sym)[kBlockSpins]) noexcept;
std::uint64_t DrawBlockAvx512(std::uint64_t s0, std::uint64_t increment, const DrawConstants& k,
                              std::uint8_t (*sym)[kBlockSpins]) noexcept;
#endif

}  // namespace slots::core::detail
