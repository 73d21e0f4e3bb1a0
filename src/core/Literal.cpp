// The line checks as the game describes them: the product of the codes along a line, decoded
// against the powers of each paying symbol and, with the eleven-entry tables, the two mixed
// combinations.
#include "core/Detail.h"
#include "core/Steps.h"

namespace slots::core::detail {
namespace {

// Cells of the 25 lines grouped by their reel-1 cell, in the order the groups evaluate them.
struct LineGroup {
  std::int32_t cell;
  std::array<std::int32_t, 9> lines;
  std::int32_t count;
};
constexpr std::array<LineGroup, 3> kGroups{{
    {1, {0, 1, 5, 10, 11, 15, 16, 20}, 8},
    {2, {2, 6, 7, 12, 13, 17, 18, 21}, 8},
    {3, {3, 4, 8, 9, 14, 19, 22, 23, 24}, 9},
}};

// Ranks jackpots by their enumerator values, so the enum's order decides which one a spin keeps.
Jackpot Higher(Jackpot a, Jackpot b) noexcept { return static_cast<int>(a) >= static_cast<int>(b) ? a : b; }

// The pay index of a line product of k cells; counts it, and at level 5 records its jackpot
// (the highest of the spin stands).
std::int32_t Decode(std::int32_t value, std::int32_t k, const std::array<std::int32_t, 11>& table,
                    std::size_t entries, std::array<std::int32_t, 11>& counter, Jackpot* jackpot) noexcept {
  static constexpr std::array<Jackpot, 3> kOfIndex{Jackpot::Collosal, Jackpot::Monster, Jackpot::Mega};
  for (std::size_t i = 0; i < kPayingCodes.size(); ++i) {
    const std::int64_t s = kPayingCodes[i];
    std::int64_t power = s;
    // Powers below k count too: a cell holding 1 leaves the product unchanged, so s, 1, s over
    // three cells gives s * s and matches at j = 2. The power is kept in 64 bits because the loop
    // multiplies once more after the last comparison.
    for (std::int32_t j = 1; j <= k; ++j, power *= s) {
      if (value != power) continue;
      if (jackpot && i < 3) *jackpot = Higher(*jackpot, kOfIndex[i]);
      // Counted even where the table has no entry i and the line pays 0.
      ++counter[i];
      return i < entries ? table[i] : 0;
    }
  }
  // Reached only when no single symbol's power matched, so a line of one symbol is never taken for
  // a mixed one.
  if (entries > 9) {
    auto divides = [value](std::int32_t d) { return value % d == 0; };
    // Passes products free of these primes: 2 * 3 * 5 = 30 takes entry 9.
    if (!divides(7) && !divides(11) && !divides(13) && !divides(17) && !divides(19) && !divides(23)) {
      if (jackpot) *jackpot = Higher(*jackpot, Jackpot::Mini);
      ++counter[9];
      return table[9];
    }
    // 17 * 19 * 23 = 7429 fails the test above but passes here, for entry 10.
    if (value % 2 != 0 && !divides(3) && !divides(5) && !divides(7) && !divides(11) && !divides(13)) {
      ++counter[10];
      return entries > 10 ? table[10] : 0;
    }
  }
  return 0;
}

// Multiplies the first `hits` cells from reel 1 on; the first is read unconditionally, so hits
// must be at least 1.
std::int32_t Product(const Grid& g, const std::array<std::int32_t, 5>& c, std::int32_t hits) noexcept {
  std::int32_t p = g[static_cast<std::size_t>(c[0])];
  for (std::int32_t k = 1; k < hits; ++k)
    p = Mul(p, g[static_cast<std::size_t>(c[static_cast<std::size_t>(k)])]);
  return p;
}

std::int32_t LiteralLine(const Grid& g, const Machine& m, FeatureState& s,
                         const std::array<std::int32_t, 5>& c, std::int32_t hits) noexcept {
  const PayTable& t = m.pay;
  switch (hits) {
    case 5:
      return Decode(Product(g, c, 5), 5, t.hit5, t.entries, s.count5, &s.jackpot);
    case 4:
      return Decode(Product(g, c, 4), 4, t.hit4, t.entries, s.count4, nullptr);
    case 3:
      return Decode(Product(g, c, 3), 3, t.hit3, t.entries, s.count3, nullptr);
    default: {
      const std::int32_t v = Product(g, c, 2);
      // One 23 beside a 1, or two of them (23 * 23 = 529), pays a fixed 1 without the pay table.
      if (v == 23 || v == 529) {
        ++s.count2;
        return 1;
      }
      return 0;
    }
  }
}

}  // namespace

// The jackpot's factor times its five-hit pay; 0 for a jackpot without a factor or an entry beyond
// the table.
float JackpotBonus(const Machine& m, Jackpot jackpot) noexcept {
  for (std::size_t j = 0; j < kFactorJackpots.size(); ++j) {
    if (kFactorJackpots[j] != jackpot) continue;
    const std::size_t e = kFactorEntries[j];
    return m.jackpotFactor[j] * (e < m.pay.entries ? static_cast<float>(m.pay.hit5[e]) : 0.0f);
  }
  return 0.0f;
}

void CheckHits_25(const Grid& g, const Machine& m, FeatureState& s, std::int32_t hits) noexcept {
  // Returns before any write, so Hits and Multiplier keep their earlier values too.
  if (ReelOneAllWild(g)) return;
  std::array<std::int32_t, 25> results{};
  if (hits >= 2 && hits <= 5) {
    for (const auto& group : kGroups) {
      // A 1 on reel 1 skips the whole group, leaving its results 0 and its counters untouched.
      if (g[static_cast<std::size_t>(group.cell)] == 1) continue;
      for (std::int32_t n = 0; n < group.count; ++n) {
        const auto line = static_cast<std::size_t>(group.lines[static_cast<std::size_t>(n)]);
        results[line] = LiteralLine(g, m, s, kLines25[line], hits);
      }
    }
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i] >= 1) {
      s._sumMP += static_cast<float>(results[i]);
      s._lines25[i] = true;
    }
  }
  s.Hits = hits;
  // Added once per call, after all lines, since s.jackpot holds just the highest; it must not
  // carry over from another spin.
  if (hits == 5 && s.jackpot != Jackpot::None) s._sumMP += JackpotBonus(m, s.jackpot);
  s.Multiplier = s._sumMP;
}

// Unlike the 25-line check, evaluates lines whose reel-1 cell is 1, and leaves Hits, Multiplier
// and the jackpot bonus alone.
void CheckHits_9(const Grid& g, const Machine& m, FeatureState& s, std::int32_t hits) noexcept {
  if (ReelOneAllWild(g)) return;
  std::array<std::int32_t, 9> results{};
  if (hits >= 2 && hits <= 5) {
    for (std::size_t line = 0; line < kLines9.size(); ++line)
      results[line] = LiteralLine(g, m, s, kLines9[line], hits);
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i] >= 1) {
      s._sumMP += static_cast<float>(results[i]);
      s._lines9[i] = true;
    }
  }
}

}  // namespace slots::core::detail
