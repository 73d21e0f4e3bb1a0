// The seven pay table sets, the choice among them, and the lookups the fast evaluation reads.
#include <algorithm>
#include <bit>

#include "core/Detail.h"
#include "core/Machine.h"
#include "core/Steps.h"

namespace slots::core {
namespace {

constexpr PayTable Set(std::array<std::int32_t, 11> hit5, std::array<std::int32_t, 11> hit4,
                       std::array<std::int32_t, 11> hit3, std::size_t entries) {
  return PayTable{hit5, hit4, hit3, entries};
}

constexpr PayTable kAnyMix =
    Set({1500, 750, 500, 250, 100, 75, 40, 30, 20, 75, 15}, {500, 250, 100, 75, 50, 40, 30, 20, 10, 20, 10},
        {100, 50, 30, 25, 20, 10, 5, 3, 3, 5, 3}, 11);
constexpr PayTable kLongIcon9 =
    Set({3000, 1500, 1000, 700, 400, 0, 200, 100, 75}, {400, 200, 150, 75, 50, 0, 25, 20, 15},
        {100, 50, 25, 20, 15, 0, 10, 5, 3}, 9);
constexpr PayTable kLongIcon10 =
    Set({1750, 1250, 800, 650, 200, 100, 50, 25, 20}, {150, 125, 100, 80, 40, 25, 20, 10, 5},
        {65, 55, 45, 35, 18, 10, 8, 5, 3}, 9);
constexpr PayTable kCollection =
    Set({3000, 2000, 1500, 1000, 700, 500, 200, 100, 100}, {600, 400, 200, 150, 75, 50, 25, 25, 20},
        {150, 100, 50, 25, 20, 18, 10, 5, 3}, 9);
constexpr PayTable kStar = Set({750, 500, 250, 100, 75, 40, 30, 20, 0}, {250, 100, 75, 50, 40, 30, 20, 10, 0},
                               {50, 30, 25, 20, 10, 5, 3, 3, 0}, 9);
constexpr PayTable kScatter =
    Set({1000, 500, 300, 250, 200, 150, 100, 50, 30}, {200, 100, 60, 50, 40, 30, 20, 10, 6},
        {100, 50, 30, 25, 20, 15, 10, 5, 3}, 9);
constexpr PayTable kStandard =
    Set({1500, 750, 500, 250, 100, 75, 40, 30, 20, 0, 0}, {500, 250, 100, 75, 50, 40, 30, 20, 10, 0, 0},
        {100, 50, 30, 25, 20, 10, 5, 3, 3, 0, 0}, 11);
constexpr std::array<std::int32_t, 7> kStarPay{0, 0, 0, 1000, 6238, 22000, 60000};

constexpr std::uint64_t kLow = 0xFFFFFFFFu;

}  // namespace

const PayTable& PayTableFor(const MachineFlags& f) noexcept {
  if (f.IsAny) return kAnyMix;
  if (f.IsLongIcon && f.IsIcon_9) return kLongIcon9;
  if (f.IsLongIcon && f.IsIcon_10) return kLongIcon10;
  if (f.IsCollection) return kCollection;
  if (f.IsStar) return kStar;
  if (f.IsScatter) return kScatter;
  return kStandard;
}

Machine MakeMachine(const MachineFlags& flags) noexcept {
  Machine m;
  m.flags = flags;
  if (flags.IsSingleJackpot && !flags.IsMultiJackpot)
    m.jackpotFactor = kSingleJackpot;
  else if (!flags.IsSingleJackpot && flags.IsMultiJackpot)
    m.jackpotFactor = kMultiJackpot;
  m.pay = PayTableFor(flags);
  // The star table comes only with the star set (a star machine whose set was chosen by an
  // earlier rule has none).
  const bool starSet = &PayTableFor(flags) == &kStar;
  m.hasStarPay = starSet;
  if (starSet) m.starPay = kStarPay;
  BuildLookups(m);
  return m;
}

void BuildLookups(Machine& m) noexcept {
  using detail::kBitLong;
  using detail::kNone;
  // Decode of the set of symbols on a line (as bits) to its pay index: what the decoders make
  // of the line's product, since the paying codes are distinct primes.
  const bool eleven = m.pay.entries > 9;
  for (std::uint32_t mask = 0; mask < m.decode.size(); ++mask) {
    const std::uint32_t paying = mask >> 2;
    std::int8_t idx = kNone;
    if (mask & kBitLong)
      idx = kNone;  // the product is 0
    else if (std::popcount(paying) == 1)
      idx = static_cast<std::int8_t>(std::countr_zero(paying));
    else if (eleven && (paying & 0b111111000u) == 0)
      idx = 9;  // only 2, 3, 5 or wilds alone
    else if (eleven && (paying & 0b000111111u) == 0)
      idx = 10;  // at least two of 17, 19, 23
    m.decode[mask] = idx;
  }
  const std::array<std::int32_t, 11>* tables[3] = {&m.pay.hit3, &m.pay.hit4, &m.pay.hit5};
  const std::size_t n = std::min<std::size_t>(m.pay.entries, 11);
  for (std::size_t k = 0; k < 3; ++k) {
    m.levelPay[k].fill(0);  // entry kNone pays nothing
    std::copy_n(tables[k]->begin(), n, m.levelPay[k].begin());
    for (std::size_t p = 0; p < 6; ++p)
      m.payMask[k][p] =
          (m.levelPay[k][2 * p] > 0 ? kLow : 0) | (m.levelPay[k][2 * p + 1] > 0 ? kLow << 32 : 0);
  }
  m.firstReel = detail::FirstReelRows(eleven);
}

}  // namespace slots::core
