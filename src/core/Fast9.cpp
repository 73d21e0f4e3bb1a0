// The fast check of the 9 lines: each line's symbol set is the OR of its cells' bits, decoded to
// a pay index through the machine's table. Same results and counts as the literal checks.
#include <cmath>

#include "core/Detail.h"
#include "core/Steps.h"

namespace slots::core::detail {
namespace {

constexpr std::array<std::int8_t, 24> MakeCodeBit() {
  std::array<std::int8_t, 24> t{};
  for (auto& v : t) v = -1;
  t[0] = 0;
  t[1] = 1;
  for (std::size_t i = 0; i < kPayingCodes.size(); ++i)
    t[static_cast<std::size_t>(kPayingCodes[i])] = static_cast<std::int8_t>(i + 2);
  return t;
}
constexpr std::array<std::int8_t, 24> kCodeBit = MakeCodeBit();

// Jackpot by decoded pay index: 0, 1, 2 are Collosal, Monster, Mega; 9 is Mini.
constexpr std::array<Jackpot, 12> kJackpotOf{
    Jackpot::Collosal, Jackpot::Monster, Jackpot::Mega, Jackpot::None, Jackpot::None, Jackpot::None,
    Jackpot::None,     Jackpot::None,    Jackpot::None, Jackpot::Mini, Jackpot::None, Jackpot::None};
// One count of pay index i in the packed per-index counts (5 bits each).
constexpr std::array<std::uint64_t, 12> kPackedOne = [] {
  std::array<std::uint64_t, 12> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::uint64_t{1} << (5 * i);
  return t;
}();

// Line masks by level 2..5 and line.
using Masks = std::array<std::array<std::uint32_t, 9>, 4>;

template <std::int32_t K>
void FastCheck(const Grid& g, const Machine& m, FeatureState& st, const Masks& all,
               Jackpot& jackpot) noexcept {
  if (ReelOneAllWild(g)) return;
  const auto& masks = all[static_cast<std::size_t>(K - 2)];
  const auto& pay = m.levelPay[static_cast<std::size_t>(K < 3 ? 0 : K - 3)];
  // One pass without branches on the symbols: each line's result, and the counts per pay
  // index packed 5 bits each (kNone pays and counts nothing).
  std::array<std::int32_t, 9> results;
  std::uint64_t packed = 0;
  std::int32_t lineSum = 0;
  for (std::size_t line = 0; line < masks.size(); ++line) {
    const std::uint32_t mk = masks[line];
    std::size_t i;
    if constexpr (K == 2)
      i = (mk | kBitWild) == (kBit23 | kBitWild) ? 8 : static_cast<std::size_t>(kNone);
    else
      i = static_cast<std::size_t>(m.decode[mk]);
    packed += kPackedOne[i];
    std::int32_t r;
    if constexpr (K == 2)
      r = i == 8 ? 1 : 0;
    else
      r = pay[i];
    results[line] = r;
    lineSum += r;
    if constexpr (K == 5) {
      if (static_cast<int>(kJackpotOf[i]) > static_cast<int>(jackpot)) jackpot = kJackpotOf[i];
    }
  }
  constexpr std::uint64_t kCounted = (std::uint64_t{1} << (5 * 11)) - 1;  // indexes 0..10
  if (packed & kCounted) {
    if constexpr (K == 2) {
      st.count2 += static_cast<std::int32_t>((packed >> 40) & 31);
    } else {
      auto& counter = K == 5 ? st.count5 : K == 4 ? st.count4 : st.count3;
      for (std::size_t i = 0; i < 11; ++i) counter[i] += static_cast<std::int32_t>((packed >> (5 * i)) & 31);
    }
  }
  // Entries are never negative: a line sum of 0 means no line paid. Otherwise add the results
  // of 1 or more in index order; while every partial sum is a whole number below 2^24 (the
  // common case) one float add of the integer sum gives the same value.
  if (lineSum != 0) {
    for (std::size_t line = 0; line < results.size(); ++line)
      if (results[line] >= 1) st._lines9[line] = true;
    constexpr float kExact = 16777216.0f;
    const float start = st._sumMP;
    if (lineSum < (1 << 24) && start == std::trunc(start) &&
        std::fabs(start) + static_cast<float>(lineSum) < kExact) {
      st._sumMP = start + static_cast<float>(lineSum);
    } else {
      for (const std::int32_t r : results)
        if (r >= 1) st._sumMP += static_cast<float>(r);
    }
  }
  if constexpr (K == 5) {
    if (jackpot != Jackpot::None) st.jackpot = jackpot;
  }
}

}  // namespace

bool FastLines9(const Grid& g, const Machine& m, FeatureState& st) noexcept {
  std::array<std::uint32_t, 16> bits{};
  for (std::size_t a = 1; a < 16; ++a) {
    const std::int32_t code = g[a];
    if (code < 0 || code > 23 || kCodeBit[static_cast<std::size_t>(code)] < 0) return false;
    bits[a] = 1u << kCodeBit[static_cast<std::size_t>(code)];
  }
  Masks masks;
  for (std::size_t line = 0; line < kLines9.size(); ++line) {
    const auto& c = kLines9[line];
    std::uint32_t mk = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      mk |= bits[static_cast<std::size_t>(c[k])];
      if (k >= 1) masks[k - 1][line] = mk;
    }
  }
  Jackpot jackpot = Jackpot::None;
  FastCheck<5>(g, m, st, masks, jackpot);
  if (st._sumMP > 0) return true;
  FastCheck<4>(g, m, st, masks, jackpot);
  if (st._sumMP > 0) return true;
  FastCheck<3>(g, m, st, masks, jackpot);
  if (st._sumMP > 0) return true;
  FastCheck<2>(g, m, st, masks, jackpot);
  return true;
}

}  // namespace slots::core::detail
