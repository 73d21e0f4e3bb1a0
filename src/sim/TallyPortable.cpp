// The tally of a block's payouts in the portable lanes: any processor.
#include <cstdint>

#include "sim/Tally.h"

namespace slots::sim::detail {
namespace {

#include "core/LanesPortable.h"

// The portable lanes with the sum and the squares in 64-bit lanes: the even and the odd 32-bit
// lanes apart, each of four registers in turn, so that four squares add up in a lane in a block
// and stay below 2^64 (a payout is below 2^31 and never negative, so its square is the
// unsigned product of its low 32 bits, one instruction on SSE2).
struct V : lanes::Portable {
  using Q = std::uint64_t __attribute__((vector_size(16)));
  // A count's lanes hold a block's spins at most, so their sum is added up in the lanes by
  // two shuffles rather than lane by lane in 64 bits.
  static std::int64_t ReduceAdd(I v) {
    v += __builtin_shufflevector(v, v, 2, 3, 0, 1);
    v += __builtin_shufflevector(v, v, 1, 0, 3, 2);
    return v[0];
  }
  static Q Square(Q a) {
#if defined(__SSE2__)
    return reinterpret_cast<Q>(__builtin_ia32_pmuludq128(reinterpret_cast<I>(a), reinterpret_cast<I>(a)));
#else
    return a * a;
#endif
  }
  // 2^(8 j) for a jackpot kind j of 0 to 3, 0 for none (-1): by the float of exponent 8 j,
  // which SSE2 turns to an integer in one instruction, as it has no shift by a count per lane.
  static I KindByte(I j) {
    return __builtin_convertvector(reinterpret_cast<F>(ShiftLeft<23>(ShiftLeft<3>(j) + 127)), I);
  }
  static void SumSquares(const std::int32_t* payout, int n, PayoutSums& sums) {
    const Q low = Q{} + 0xFFFFFFFFu;
    Q won = Q{}, squares[4][2] = {};
    for (int at = 0; at < n; at += 4 * kLanes) {
#pragma GCC unroll 4
      for (int h = 0; h < 4; ++h) {
        // Lanes beyond n are read (the arrays hold a block) and left out.
        const I valid = Greater(Set(n - at - kLanes * h), Iota());
        const I read = Load(payout + at + kLanes * h);
        const Q p = reinterpret_cast<Q>(n == 64 ? read : And(read, valid));
        const Q even = p & low, odd = p >> 32;
        won += even + odd;
        squares[h][0] += Square(even);
        squares[h][1] += Square(odd);
      }
    }
    unsigned __int128 total = 0;
    for (const auto& pair : squares)
      for (const Q& q : pair) total += static_cast<unsigned __int128>(q[0]) + q[1];
    sums.won = static_cast<std::int64_t>(won[0] + won[1]);
    sums.squares[0] = static_cast<std::uint64_t>(total);
    sums.squares[1] = static_cast<std::uint64_t>(total >> 64);
  }
};

#include "sim/TallyKernel.h"

}  // namespace

void SumPayoutsPortable(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                        const std::int64_t* thresholds, PayoutSums& sums) noexcept {
  tally::SumPayoutsWith<V>(payout, jackpot, n, thresholds, sums);
}

std::uint64_t PayingPortable(const float* multiplier, int n) noexcept {
  // Each lane's bit by its place, summed across the lanes.
  [[maybe_unused]] V::I place = V::Set(1);
  for (int i = 0; i < V::kLanes; ++i) place[i] = 1 << i;
  std::uint64_t paying = 0;
  for (int at = 0; at < 64; at += V::kLanes) {
    V::F m;
    __builtin_memcpy(&m, multiplier + at, sizeof m);
    const V::M above = V::GreaterF(m, V::ZeroF());
#if defined(__SSE2__)
    // The lanes' sign bits at once.
    paying |= static_cast<std::uint64_t>(
                  static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<V::F>(above))))
              << at;
#else
    paying |= static_cast<std::uint64_t>(V::ReduceAdd(V::And(above, place))) << at;
#endif
  }
  return n >= 64 ? paying : paying & ((std::uint64_t{1} << n) - 1);
}

}  // namespace slots::sim::detail
