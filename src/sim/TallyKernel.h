// The tally of a block's payouts written once over a set of lane operations V (see
// core/LanesPortable.h): every count is a sum of comparison masks in lanes, with no count that
// waits on the one before, as a counter indexed by each payout's bucket or jackpot would.
// Included by each file that compiles it for one instruction set, inside that file's anonymous
// namespace, after sim/Tally.h and the lane operations.

namespace tally {

using slots::sim::detail::PayoutSums;

template <class V>
inline __attribute__((always_inline)) void SumPayoutsWith(const std::int32_t* payout,
                                                          const std::int32_t* jackpot, int n,
                                                          const std::int64_t* thresholds, PayoutSums& sums) {
  using I = typename V::I;
  // p >= threshold as p > threshold - 1; a threshold beyond the int range is never reached.
  I limit[7];
#pragma GCC unroll 7
  for (int t = 0; t < 7; ++t)
    limit[t] =
        V::Set(thresholds[t] <= 2147483647LL ? static_cast<std::int32_t>(thresholds[t] - 1) : 2147483647);
  const I zero = V::Zero(), none = V::Set(-1), lane = V::Iota();
  I most = V::Set(sums.max);
  // Counts as sums of masks in lanes, or, where the unit counts a mask's bits at once, in
  // plain integers.
  constexpr bool kPopCount = requires(typename V::M m) { V::PopCount(m); };
  using Count = decltype([] {
    if constexpr (kPopCount)
      return std::uint64_t{};
    else
      return V::Zero();
  }());
  auto add = [](Count& count, auto mask) {
    if constexpr (kPopCount)
      count += V::PopCount(mask);
    else
      count = V::Sub(count, V::MaskToInt(mask));
  };
  auto total = [](const Count& count) -> std::uint64_t {
    if constexpr (kPopCount)
      return count;
    else
      return static_cast<std::uint64_t>(V::ReduceAdd(count));
  };
  // A unit with V::KindByte (1 in the byte of each lane's jackpot kind, 0 for none) counts
  // the four kinds in the bytes of one sum of lanes: a block's 64 spins keep every byte of the
  // sum below 2^8.
  constexpr bool kKindBytes = requires(I j) { V::KindByte(j); };
  [[maybe_unused]] I kinds = zero;
  Count paying{}, atLeast[7], jackpots[4];
#pragma GCC unroll 7
  for (auto& a : atLeast) a = Count{};
#pragma GCC unroll 4
  for (auto& j : jackpots) j = Count{};
  // The arrays hold a block's 64 entries: lanes beyond n are read and left out (a whole
  // block's loop, without them, comes apart).
  const bool whole = n % V::kLanes == 0;
  for (int at = 0; at < n; at += V::kLanes) {
    const auto valid = V::Greater(V::Set(n - at), lane);
    const I p = whole ? V::Load(payout + at) : V::Select(valid, V::Load(payout + at), zero);
    const I j = whole ? V::Load(jackpot + at) : V::Select(valid, V::Load(jackpot + at), none);
    most = V::Max(most, p);
    add(paying, V::Greater(p, zero));
#pragma GCC unroll 7
    for (int t = 0; t < 7; ++t) add(atLeast[t], V::Greater(p, limit[t]));
    if constexpr (kKindBytes) {
      kinds = V::Add(kinds, V::KindByte(j));
    } else {
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) add(jackpots[k], V::Equal(j, V::Set(k)));
    }
  }
  sums.max = V::ReduceMax(most);
  // Payouts are never negative: the paying ones are those of 1 chip or more.
  sums.nonZero = total(paying);
  sums.hits = sums.nonZero;
  for (int t = 0; t < 7; ++t) sums.atLeast[t] = total(atLeast[t]);
  if constexpr (kKindBytes) {
    const auto kindSum = static_cast<std::uint64_t>(V::ReduceAdd(kinds));
    for (int k = 0; k < 4; ++k) sums.jackpots[k] = kindSum >> (8 * k) & 0xFF;
  } else {
    for (int k = 0; k < 4; ++k) sums.jackpots[k] = total(jackpots[k]);
  }
  // The sum and the squares in 64 and 128 bits, where the unit has no wider form of its own.
  if constexpr (requires { V::SumSquares(payout, n, sums); }) {
    V::SumSquares(payout, n, sums);
  } else {
    std::int64_t won = 0;
    unsigned __int128 squares = 0;
    for (int k = 0; k < n; ++k) {
      const std::int64_t p = payout[k];
      won += p;
      squares += static_cast<std::uint64_t>(p * p);
    }
    sums.won = won;
    sums.squares[0] = static_cast<std::uint64_t>(squares);
    sums.squares[1] = static_cast<std::uint64_t>(squares >> 64);
  }
}

}  // namespace tally
