// The tally of a block's payouts in the portable lanes: any processor.
#include <cstdint>

#include "sim/Tally.h"

namespace slots::sim::detail {
namespace {

#include "core/LanesPortable.h"
using V = lanes::Portable;

#include "sim/TallyKernel.h"

}  // namespace

void SumPayoutsPortable(const std::int32_t* payout, const std::int32_t* jackpot, int n,
                        const std::int64_t* thresholds, PayoutSums& sums) noexcept {
  tally::SumPayoutsWith<V>(payout, jackpot, n, thresholds, sums);
}

std::uint64_t PayingPortable(const float* multiplier, int n) noexcept {
  // Each lane's bit by its place, summed across the lanes.
  V::I place = V::Set(1);
  for (int i = 0; i < V::kLanes; ++i) place[i] = 1 << i;
  std::uint64_t paying = 0;
  for (int at = 0; at < 64; at += V::kLanes) {
    V::F m;
    __builtin_memcpy(&m, multiplier + at, sizeof m);
    paying |= static_cast<std::uint64_t>(V::ReduceAdd(V::And(V::GreaterF(m, V::ZeroF()), place))) << at;
  }
  return n >= 64 ? paying : paying & ((std::uint64_t{1} << n) - 1);
}

}  // namespace slots::sim::detail
