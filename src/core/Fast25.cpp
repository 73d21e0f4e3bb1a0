// The fast check of the 25 lines, by symbol class: for each class (a paying symbol, or one of
// the two mixed combinations) the set of lines, as bits, whose first k cells all belong to it,
// for every level at once. Same results and counts as the literal checks.
#include <bit>
#include <cmath>
#include <cstring>

#include "base/Bits.h"
#include "core/Detail.h"
#include "core/Steps.h"

namespace slots::core::detail {
namespace {

// Symbol classes: class c < 9 is the paying symbol of pay index c, class 9 the codes 2, 3, 5 and
// class 10 the codes 17, 19, 23 (the two mixed combinations of the eleven-entry sets); the wild
// belongs to every class, the long-icon code to none. A reel's cells make one word: bits
// 4c..4c+2 hold the rows of the reel whose cell belongs to class c, so byte p holds the rows of
// classes 2p and 2p + 1.
constexpr std::uint64_t kNotSymbol = std::uint64_t{1} << 60;  // a code that is no symbol
constexpr std::array<std::uint64_t, 32> MakeClassRows(bool firstReel, bool mixed) {
  std::array<std::uint64_t, 32> t{};
  for (auto& v : t) v = kNotSymbol;
  t[0] = 0;
  // A wild on reel 1 skips its line group: its row joins no class there.
  std::uint64_t wild = 0;
  for (std::size_t c = 0; c < 11; ++c) wild |= std::uint64_t{1} << (4 * c);
  t[1] = firstReel ? 0 : wild;
  for (std::size_t i = 0; i < kPayingCodes.size(); ++i) {
    std::uint64_t v = std::uint64_t{1} << (4 * i);
    if (mixed && i <= 2) v |= std::uint64_t{1} << 36;
    if (mixed && i >= 6) v |= std::uint64_t{1} << 40;
    t[static_cast<std::size_t>(kPayingCodes[i])] = v;
  }
  return t;
}
// The mixed classes are kept out on reel 1 when the tables have no entry for them; the other
// reels always carry them.
constexpr std::array<std::uint64_t, 32> kClassRows = MakeClassRows(false, true);
constexpr std::array<std::uint64_t, 32> kFirstClassRows = MakeClassRows(true, false);
constexpr std::array<std::uint64_t, 32> kFirstClassRowsMixed = MakeClassRows(true, true);

// The lines through each row of each reel, as bits.
constexpr std::array<std::array<std::uint32_t, 3>, 5> kRowLines = [] {
  std::array<std::array<std::uint32_t, 3>, 5> t{};
  for (std::size_t line = 0; line < kLines25.size(); ++line)
    for (std::size_t r = 0; r < 5; ++r)
      t[r][static_cast<std::size_t>(kLines25[line][r] - 1) % 3] |= 1u << line;
  return t;
}();
// Per reel, from a byte of class rows to the lines of class 2p (low half) and 2p + 1 (high half)
// that run through those rows.
constexpr std::array<std::array<std::uint64_t, 128>, 5> kPairLines = [] {
  std::array<std::array<std::uint64_t, 128>, 5> t{};
  for (std::size_t r = 0; r < 5; ++r) {
    for (std::size_t b = 0; b < 128; ++b) {
      std::uint64_t lo = 0, hi = 0;
      for (std::size_t row = 0; row < 3; ++row) {
        if (b & (1u << row)) lo |= kRowLines[r][row];
        if (b & (16u << row)) hi |= kRowLines[r][row];
      }
      t[r][b] = lo | hi << 32;
    }
  }
  return t;
}();

constexpr std::uint64_t kLow = 0xFFFFFFFFu;

// Flags of the lines in a set, as bytes of 0 and 1: entry b holds bit k of b in byte k.
constexpr std::array<std::uint64_t, 256> kFlagBytes = [] {
  std::array<std::uint64_t, 256> t{};
  for (std::size_t b = 0; b < 256; ++b) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t k = 0; k < 8; ++k) bytes[k] = static_cast<std::uint8_t>((b >> k) & 1u);
    t[b] = base::BitCast<std::uint64_t>(bytes);
  }
  return t;
}();

// Byte p of a word as stored in memory, whatever the byte order.
constexpr std::size_t BytePos(std::size_t p) noexcept {
  return std::endian::native == std::endian::little ? p : 7 - p;
}

// The checks are compiled once per instruction set below: their parts must be inlined.
#if defined(__GNUC__) || defined(__clang__)
#define SLOTS_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define SLOTS_ALWAYS_INLINE inline
#endif

// g++ packs the five class-row words into vector registers and then stores them again for
// every byte read; kept in general registers they are read once.
#if defined(__GNUC__) && !defined(__clang__)
#define SLOTS_NO_SLP __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define SLOTS_NO_SLP
#endif

// Whether the checks may use the processor's population count instruction.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__POPCNT__)
#define SLOTS_CORE_POPCNT_CLONE 1
const bool kHasPopcnt = [] {
  __builtin_cpu_init();  // the processor's features may not be read yet during static set-up
  return __builtin_cpu_supports("popcnt") != 0;
}();
#endif

static_assert(sizeof(bool) == 1, "the line flags are written as bytes");

// Sets the flags of the paying lines and adds their results to _sumMP in line order. While
// every partial sum is a whole number below 2^24 (the common case) one float add of the integer
// sum gives the same value; otherwise the results are added one by one.
SLOTS_ALWAYS_INLINE void AddLines25(FeatureState& st, std::uint32_t paying, std::int32_t lineSum,
                                    const std::array<std::uint64_t, 6>& sets,
                                    const std::array<std::int32_t, 12>& pay) noexcept {
  auto* flags = reinterpret_cast<unsigned char*>(st._lines25.data());
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t bytes;
    std::memcpy(&bytes, flags + 8 * i, 8);
    bytes |= kFlagBytes[(paying >> (8 * i)) & 0xFFu];
    std::memcpy(flags + 8 * i, &bytes, 8);
  }
  flags[24] = static_cast<unsigned char>(flags[24] | ((paying >> 24) & 1u));
  constexpr float kExact = 16777216.0f;
  const float start = st._sumMP;
  if (lineSum < (1 << 24) && start == std::trunc(start) &&
      std::fabs(start) + static_cast<float>(lineSum) < kExact) [[likely]] {
    st._sumMP = start + static_cast<float>(lineSum);
    return;
  }
  for (std::size_t line = 0; line < 25; ++line) {
    if (!((paying >> line) & 1u)) continue;
    for (std::size_t c = 0; c < 11; ++c)
      if ((sets[c / 2] >> (32 * (c % 2) + line)) & 1u) st._sumMP += static_cast<float>(pay[c]);
  }
}

// One check of levels 5 to 3 from the line sets of the level's classes.
template <std::int32_t K>
SLOTS_ALWAYS_INLINE void FastLevel25(const Machine& m, FeatureState& st,
                                     std::array<std::uint64_t, 6> s) noexcept {
  Jackpot jackpot = Jackpot::None;
  if ((s[0] | s[1] | s[2] | s[3] | s[4] | s[5]) != 0) {
    // A mixed class holds the lines of its symbols that no single symbol holds.
    const std::uint64_t low = (s[0] | s[0] >> 32 | s[1]) & kLow;   // lines of 2, 3 or 5 alone
    const std::uint64_t high = (s[3] | s[3] >> 32 | s[4]) & kLow;  // lines of 17, 19 or 23 alone
    s[4] &= ~(low << 32);
    s[5] &= ~high;
    // Every line decoded counts, whatever its entry pays.
    std::array<std::int32_t, 12> n;
    for (std::size_t p = 0; p < 6; ++p) {
      n[2 * p] = std::popcount(static_cast<std::uint32_t>(s[p]));
      n[2 * p + 1] = std::popcount(static_cast<std::uint32_t>(s[p] >> 32));
    }
    auto& counter = K == 5 ? st.count5 : K == 4 ? st.count4 : st.count3;
    for (std::size_t c = 0; c < 11; ++c) counter[c] += n[c];
    if constexpr (K == 5) {
      jackpot = (s[0] & kLow)   ? Jackpot::Collosal
                : (s[0] >> 32)  ? Jackpot::Monster
                : (s[1] & kLow) ? Jackpot::Mega
                : (s[4] >> 32)  ? Jackpot::Mini
                                : Jackpot::None;
    }
    const auto& mask = m.payMask[static_cast<std::size_t>(K - 3)];
    const std::uint64_t paying = (s[0] & mask[0]) | (s[1] & mask[1]) | (s[2] & mask[2]) | (s[3] & mask[3]) |
                                 (s[4] & mask[4]) | (s[5] & mask[5]);
    const auto payingLines = static_cast<std::uint32_t>(paying | paying >> 32);
    if (payingLines != 0) {
      const auto& pay = m.levelPay[static_cast<std::size_t>(K - 3)];
      std::int32_t lineSum = 0;
      for (std::size_t c = 0; c < 11; ++c) lineSum += pay[c] * n[c];  // at most 25 lines of an entry
      AddLines25(st, payingLines, lineSum, s, pay);
    }
  }
  if constexpr (K == 5) {
    if (jackpot != Jackpot::None) [[unlikely]] {
      st.jackpot = jackpot;
    }
  }
  st.Hits = K;
  if (K == 5 && jackpot != Jackpot::None) [[unlikely]]
    st._sumMP += JackpotBonus(m, st.jackpot);
  st.Multiplier = st._sumMP;
}

SLOTS_ALWAYS_INLINE bool FastLines25Body(const Grid& g, const Machine& m, FeatureState& st) noexcept {
  std::uint32_t any = 0;
  for (std::size_t a = 1; a < 16; ++a) any |= static_cast<std::uint32_t>(g[a]);
  if (any > 31) return false;  // a negative code or one above 31
  auto code = [&g](std::size_t a) { return static_cast<std::uint32_t>(g[a]); };
  const auto& first = *m.firstReel;
  std::array<std::uint64_t, 5> rows;
  rows[0] = first[code(1)] | first[code(2)] << 1 | first[code(3)] << 2;
  for (std::size_t r = 1; r < 5; ++r)
    rows[r] =
        kClassRows[code(3 * r + 1)] | kClassRows[code(3 * r + 2)] << 1 | kClassRows[code(3 * r + 3)] << 2;
  if ((rows[0] | rows[1] | rows[2] | rows[3] | rows[4]) & (kNotSymbol * 7)) return false;
  if (ReelOneAllWild(g)) return true;  // every check changes nothing
  // Line sets by level 2..5: a line belongs to a class at level k when its first k cells do.
  // The bytes of the class rows (below 128: bits 3 and 7 of every byte are clear) index the
  // lookups straight from memory.
  const auto* bytes = reinterpret_cast<const unsigned char*>(rows.data());
  std::array<std::array<std::uint64_t, 6>, 4> sets;
  for (std::size_t p = 0; p < 6; ++p) {
    auto lines = [bytes, p](std::size_t r) { return kPairLines[r][bytes[8 * r + BytePos(p)]]; };
    std::uint64_t s = lines(0) & lines(1);
    sets[0][p] = s;
    s &= lines(2);
    sets[1][p] = s;
    s &= lines(3);
    sets[2][p] = s;
    sets[3][p] = s & lines(4);
  }
  FastLevel25<5>(m, st, sets[3]);
  if (st._sumMP > 0) return true;
  FastLevel25<4>(m, st, sets[2]);
  if (st._sumMP > 0) return true;
  FastLevel25<3>(m, st, sets[1]);
  if (st._sumMP > 0) return true;
  // Level 2 pays 1 for each line starting with 23 and 23 or a wild: class 8 on two cells.
  const auto lines2 = static_cast<std::uint32_t>(sets[0][4]);
  if (lines2 != 0) {
    const std::int32_t n = std::popcount(lines2);
    st.count2 += n;
    static constexpr std::array<std::int32_t, 12> kPay2{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    AddLines25(st, lines2, n, {0, 0, 0, 0, lines2, 0}, kPay2);
  }
  st.Hits = 2;
  st.Multiplier = st._sumMP;
  return true;
}

SLOTS_NO_SLP bool FastLines25Plain(const Grid& g, const Machine& m, FeatureState& st) noexcept {
  return FastLines25Body(g, m, st);
}

#ifdef SLOTS_CORE_POPCNT_CLONE
// The same checks compiled for processors with a population count instruction.
__attribute__((target("popcnt"))) SLOTS_NO_SLP bool FastLines25Popcnt(const Grid& g, const Machine& m,
                                                                      FeatureState& st) noexcept {
  return FastLines25Body(g, m, st);
}
#endif

}  // namespace

const std::array<std::uint64_t, 32>* FirstReelRows(bool mixed) noexcept {
  return mixed ? &kFirstClassRowsMixed : &kFirstClassRows;
}

bool FastLines25(const Grid& g, const Machine& m, FeatureState& st) noexcept {
#ifdef SLOTS_CORE_POPCNT_CLONE
  return kHasPopcnt ? FastLines25Popcnt(g, m, st) : FastLines25Plain(g, m, st);
#else
  return FastLines25Plain(g, m, st);
#endif
}

}  // namespace slots::core::detail
