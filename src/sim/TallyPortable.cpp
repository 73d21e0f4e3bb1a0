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

}  // namespace slots::sim::detail
