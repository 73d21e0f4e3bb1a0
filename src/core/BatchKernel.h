// The block evaluation written once over a set of lane operations V (a processor's vector
// unit, or one plain integer for the scalar form). Included by each file that compiles it for
// one instruction set, inside that file's anonymous namespace, so every form stays private to
// its file.
//
// The 25-line checks of one spin per lane. Each cell gets a word of class bits: bit s for
// symbol s = 1..9 (the paying codes), bit 16 for the mixed combination of 2, 3, 5 and bit 24 for
// that of 17, 19, 23; the wild carries every class and the long-icon code none, and a wild on
// reel 1 carries none (its line group is skipped). The AND of a line's first k words keeps the
// classes the line belongs to at level k. A line group shares its reel-1 symbol s, so summed
// over the group the words count its lines: n·2^s pure lines in the low half, mixed ones in
// bits 16 and 24, from which the level's line pays follow by one table lookup per group.
// A unit with 16-bit operations (kPairsLines) sums two spins in each lane instead, in words of
// 16 class bits (BatchTables::firstWord), and picks each half's counts out of the sums.
//
// Requires before inclusion: BatchTables.h (which brings core/Lines.h), and V with
//   I, F, M (integer, float and mask vectors of V::kLanes lanes) and the operations used below;
//   V::ShiftRight is given values below 2^16 only (the portable lanes shift by a float
//   multiply), and a V with LookupBytes looks up the symbol bytes themselves.

namespace kernel {

using slots::core::detail::BatchTables;
using slots::core::detail::kBatchSpins;

// Cells (0-based rows of the block) of the core's 25 lines, reels 1 to 5, as a plain array that
// the unrolled loop below reads as constants.
struct LineCells {
  int at[25][5];
};
// In the order of their cells, so that the lines of a reel-1 row come together and those that
// share their first cells follow each other (their sums do not depend on the order).
constexpr LineCells kLineCells = [] {
  LineCells t{};
  for (int l = 0; l < 25; ++l)
    for (int r = 0; r < 5; ++r)
      t.at[l][r] = slots::core::kLines25[static_cast<std::size_t>(l)][static_cast<std::size_t>(r)] - 1;
  auto before = [](const int* a, const int* b) {
    for (int r = 0; r < 5; ++r)
      if (a[r] != b[r]) return a[r] < b[r];
    return false;
  };
  for (int l = 1; l < 25; ++l)
    for (int k = l; k > 0 && before(t.at[k], t.at[k - 1]); --k)
      for (int r = 0; r < 5; ++r) {
        const int v = t.at[k][r];
        t.at[k][r] = t.at[k - 1][r];
        t.at[k - 1][r] = v;
      }
  return t;
}();

// Per line and level 2..5, how many lines share its first cells up to that level, on the first
// of them (the others, which follow it, hold 0): their words are equal, so the sum takes the
// word once, times that number.
struct LineShares {
  int lines[25][4];
  bool any[3][4][26];  // a reel-1 row's level has a word shared by so many lines
  bool adds[25][4];    // the word is not the first of its row, level and number
};
constexpr LineShares kLineShares = [] {
  LineShares t{};
  for (int l = 0; l < 25; ++l)
    for (int k = 0; k < 4; ++k) {
      auto same = [&](int a, int b) {
        for (int r = 0; r < k + 2; ++r)
          if (kLineCells.at[a][r] != kLineCells.at[b][r]) return false;
        return true;
      };
      if (l > 0 && same(l, l - 1)) continue;
      int n = 1;
      while (l + n < 25 && same(l, l + n)) ++n;
      t.lines[l][k] = n;
      t.adds[l][k] = t.any[kLineCells.at[l][0]][k][n];
      t.any[kLineCells.at[l][0]][k][n] = true;
    }
  return t;
}();

// Units that pack a vector's chosen lanes into memory at once also list the line items that
// count (see BatchOut::lineItems).
template <class V>
constexpr bool kPacksLines = requires(std::uint32_t* to, typename V::M m, typename V::I v) {
  V::Pack(to, m, v);
  V::AnyOf(v, v);
};

// Units that sum the line words of two spins in one lane, a 16-bit half each (the words of
// BatchTables::firstWord): spin at + i in lane i's low half, at + V::kLanes + i in its high
// one, so that each operation of the 25 lines serves twice the spins. No half's sum reaches
// 2^16, so the lanes' own adds serve.
template <class V>
constexpr bool kPairsLines = requires(const std::uint16_t* table, const std::uint8_t* p, typename V::I v) {
  V::LookupPairs(table, p);
  V::PickBytes(v, v);
  V::PickBase();
  V::MulAddPairs(v, v);
  V::MaxWhere(V::HighAboveLow(v), v, v);
};

// A table's entries for the symbols sc of cell c of the spins at `at`: a unit that looks up
// lane by lane takes them straight from the symbol bytes.
template <class V>
inline __attribute__((always_inline)) typename V::I Look(const BatchTables& t,
                                                         const std::uint8_t (*sym)[kBatchSpins], int at,
                                                         const std::int32_t* table, int c, typename V::I sc) {
  // A reel-1 cell's tables from its symbols' records, where the unit reads them so.
  if constexpr (requires { V::LookupRecord(t.records, sym[c] + at, 0); })
    if (c < 3)
      return V::LookupRecord(
          t.records, sym[c] + at,
          (reinterpret_cast<std::uintptr_t>(table) - reinterpret_cast<std::uintptr_t>(&t)) /
              sizeof t.firstMask);
  if constexpr (requires { V::LookupBytes(table, sym[c] + at); })
    return V::LookupBytes(table, sym[c] + at);
  else
    return V::Lookup16(table, sc);
}

// Per reel-1 row and level 2..5, the sum g of the line words of its group, from the cells'
// words m. Where the unit can keep the sums in the lines' order (V::InOrder), the distinct
// words are summed by how many lines share them, then each sum times that number (by
// doubling): the compiler would otherwise compute every line's words first and add them at the
// end, which takes more vectors than there are registers.
template <class V>
inline __attribute__((always_inline)) void SumLines(const typename V::I (&m)[15], typename V::I (&g)[3][4]) {
  using I = typename V::I;
  if constexpr (!requires(I v) { V::InOrder(v); }) {
    // Left to the compiler, which schedules the plain sums better on the narrower units.
    for (auto& row : g)
      for (auto& v : row) v = V::Zero();
#pragma GCC unroll 25
    for (int l = 0; l < 25; ++l) {
      const int* line = kLineCells.at[l];
      const int f = line[0];
      I a = V::And(m[line[0]], m[line[1]]);
      g[f][0] = V::Add(g[f][0], a);
      a = V::And(a, m[line[2]]);
      g[f][1] = V::Add(g[f][1], a);
      a = V::And(a, m[line[3]]);
      g[f][2] = V::Add(g[f][2], a);
      a = V::And(a, m[line[4]]);
      g[f][3] = V::Add(g[f][3], a);
    }
    return;
  }
  I sums[3][4][26];
#pragma GCC unroll 25
  for (int l = 0; l < 25; ++l) {
    const int* line = kLineCells.at[l];
    const int f = line[0];
    I a = m[line[0]];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      a = V::And(a, m[line[k + 1]]);
      const int n = kLineShares.lines[l][k];
      if (n == 0) continue;
      I& to = sums[f][k][n];
      // (The first word needs no order: it is the sum, and the next lines still read it.)
      if (!kLineShares.adds[l][k]) {
        to = a;
        continue;
      }
      to = V::Add(to, a);
      if constexpr (requires { V::InOrder(to); }) V::InOrder(to);
    }
  }
#pragma GCC unroll 3
  for (int f = 0; f < 3; ++f)
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      g[f][k] = V::Zero();
      bool first = true;
#pragma GCC unroll 26
      for (int n = 1; n <= 25; ++n) {
        if (!kLineShares.any[f][k][n]) continue;
        // n times the sum, bit by bit.
        I times = V::Zero(), power = sums[f][k][n];
        bool none = true;
#pragma GCC unroll 5
        for (int bit = 1; bit <= n; bit *= 2) {
          if (n & bit) {
            times = none ? power : V::Add(times, power);
            none = false;
          }
          if (bit * 2 <= n) power = V::Add(power, power);
        }
        g[f][k] = first ? times : V::Add(g[f][k], times);
        first = false;
      }
    }
}

// The spins at `at` from their group sums g: of 32-bit line words (kHalf < 0), or the low
// (kHalf 0) or high (1) halves of paired ones, whose pays then lie within 16 bits where
// kShortPays (BatchTables::shortPays). kMixed: the machine has the mixed combinations;
// kExtras: it may have star, collection or scatter. Without them the compiler leaves their
// code out of the loop.
template <class V, bool kMixed, bool kExtras, int kHalf, bool kShortPays = false>
inline __attribute__((always_inline)) void EvaluateLanes(const BatchTables& t,
                                                         const std::uint8_t (*sym)[kBatchSpins], int at,
                                                         int count, float bets,
                                                         slots::core::detail::BatchOut& out,
                                                         std::int64_t& packed, typename V::I& twoCells,
                                                         const typename V::I (&g)[3][4]) {
  using I = typename V::I;
  using F = typename V::F;
  using M = typename V::M;
  constexpr bool kPaired = kHalf >= 0;
  // The reel-1 symbols kept; the code-23 cells (for the star step) and the scatter cells
  // counted.
  I s[3];
  I stars = V::Zero(), scatters = V::Zero();
  const I star = V::Set(t.starSymbol), scatter = V::Set(t.scatterSymbol);
  auto look = [&](const std::int32_t* table, int c, I sc) { return Look<V>(t, sym, at, table, c, sc); };
  for (int c = 0; c < 3; ++c) s[c] = V::LoadBytes(sym[c] + at);
  // Apart, so that a machine without them tests for them once.
  if (kExtras && (t.star || t.scatterSymbol >= 0)) {
#pragma GCC unroll 15
    for (int c = 0; c < 15; ++c) {
      const I sc = V::LoadBytes(sym[c] + at);
      if (t.star) stars = V::Sub(stars, V::MaskToInt(V::Equal(sc, star)));
      if (t.scatterSymbol >= 0) scatters = V::Sub(scatters, V::MaskToInt(V::Equal(sc, scatter)));
    }
  }
  // A row's line count (at most 25) times a line pay: by the unit's own form where it has one
  // for those (pays below 2^16, BatchTables::smallPays).
  auto linePay = [](I n, I pay) {
    if constexpr (requires { V::MulLinePay(n, pay); })
      return V::MulLinePay(n, pay);
    else
      return V::Mul(n, pay);
  };
  const I low16 = V::Set(0xFFFF), low8 = V::Set(0xFF), none = V::Set(-1);
  // The line pays of levels 3 to 5 in floats where the unit sums them so (V::AddLinePay, exact
  // for its tables), else in the integer lanes; those of two cells in the integers.
  constexpr bool kFloatPays = requires(F acc, I v) { V::AddLinePay(acc, v, v, v); };
  using P = decltype([] {
    if constexpr (kFloatPays)
      return V::ZeroF();
    else
      return V::Zero();
  }());
  // acc plus the lines n, or x shifted right by `shift`, times pay.
  auto addLinePay = [&](P acc, I n, I x, I shift, I pay) {
    if constexpr (kFloatPays)
      return V::AddLinePay(acc, x, shift, pay);
    else
      return V::Add(acc, linePay(n, pay));
  };
  I twoPays = V::Zero();
  P levelPays[4] = {P{}, P{}, P{}, P{}};
  // The pays summed as they come (see SumLines).
  [[maybe_unused]] auto inOrder = [](I& v) {
    if constexpr (requires { V::InOrder(v); }) V::InOrder(v);
  };
  I pure[3][4], two[3];
  I rank = none;
  // With the mixed combinations a level's lines of the row's mixed class, n of them pure, pay
  // n times the pure pay and the rest the mixed one: n times their difference, all the mixed.
  constexpr bool mixed = kMixed;
  const auto& purePay = mixed ? t.pureLessMixed : t.purePay;
  // A paired half's counts, pure and mixed, picked from the line words in the halves of a lane
  // (each at most 9: 4 bits).
  [[maybe_unused]] I pickBase{}, countBits{}, itemPicks[3];
  if constexpr (kPaired) {
    static_assert(!kFloatPays, "paired halves sum their pays in the integer lanes");
    pickBase = V::PickBase();
    countBits = V::Set(0x000F000F);
  }
#pragma GCC unroll 3
  for (int f = 0; f < 3; ++f) {
    const I sf = s[f];
    const I rankF = look(t.rankOf, f, sf);
    if constexpr (kPaired) {
      const I picks = V::Add(look(t.countPicks[kHalf], f, sf), pickBase);
      itemPicks[f] = picks;
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const I counts = V::And(V::PickBytes(picks, g[f][k]), countBits);
        const I n = V::And(counts, low16);
        pure[f][k] = n;
        if (k == 0) {
          // Two cells pay one for each line of 23 alone: its lines are its pays.
          two[f] = V::And(counts, look(t.twoCells, f, sf));
          twoPays = V::Add(twoPays, two[f]);
          inOrder(twoPays);
          continue;
        }
        if constexpr (kShortPays) {
          levelPays[k] = V::Add(levelPays[k], V::MulAddPairs(counts, look(t.linePays[k - 1], f, sf)));
        } else {
          levelPays[k] = V::Add(levelPays[k], V::Mul(n, look(purePay[k], f, sf)));
          if (mixed)
            levelPays[k] = V::Add(levelPays[k], V::Mul(V::ShiftRight16(counts), look(t.mixedPay[k], f, sf)));
        }
        inOrder(levelPays[k]);
        // Five cells of 2, 3 and 5 mixed (a symbol with a jackpot rank) win the Mini jackpot.
        // (The mixed count is that of the high half, the pure one that of the low.)
        if (mixed && k == 3)
          rank = V::MaxWhere(V::And(V::HighAboveLow(counts), V::Greater(rankF, none)), rank, V::Zero());
        // A row of pure five-cell lines (bits 0..3 of the counts) wins its symbol's rank.
        if (k == 3) rank = V::MaxWhere(V::AnyOf(counts, V::Set(0xF)), rank, rankF);
      }
    } else {
      // The row's mixed class holds its count in bits 16..23 or 24..31 of the line words:
      // shifted down 16, then by this.
      const I classShift = mixed ? look(t.mixedShift, f, sf) : V::Zero();
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const I n = V::ShiftRight(V::And(g[f][k], low16), sf);
        pure[f][k] = n;
        if (k == 0) {
          two[f] = V::And(n, look(t.twoCells, f, sf));
          twoPays = V::Add(twoPays, two[f]);
        } else {
          levelPays[k] = addLinePay(levelPays[k], n, V::And(g[f][k], low16), sf, look(purePay[k], f, sf));
        }
        if (mixed && k > 0) {
          const I classes = V::ShiftRight16(g[f][k]);
          const I all = kFloatPays ? classes : V::ShiftRight(classes, classShift);
          levelPays[k] = addLinePay(levelPays[k], all, classes, classShift, look(t.mixedPay[k], f, sf));
          // The class of 2, 3 and 5 in bits 16..23.
          if (k == 3) rank = V::Max(rank, V::Select(V::Greater(V::And(classes, low8), n), V::Zero(), none));
        }
      }
    }
    if constexpr (!kPaired) rank = V::Max(rank, V::Select(V::Greater(pure[f][3], V::Zero()), rankF, none));
  }
  // The running multiplier: the star step first, then the cascade from level 5 down; only the
  // first level that leaves it above 0 counts.
  auto toFloat = [](P p) {
    if constexpr (kFloatPays)
      return p;
    else
      return V::ToFloat(p);
  };
  auto positive = [](P p) {
    if constexpr (kFloatPays)
      return V::GreaterF(p, V::ZeroF());
    else
      return V::Greater(p, V::Zero());
  };
  F start = V::ZeroF();
  if (kExtras && t.star) start = V::Lookup16F(t.starPay, stars);
  F five = V::AddF(start, toFloat(levelPays[3]));
  const M jackpot = V::Greater(rank, none);
  five = V::SelectF(jackpot, V::AddF(five, V::Lookup16F(t.bonus, V::Add(rank, V::Set(1)))), five);
  const M at5 = V::GreaterF(five, V::ZeroF());
  const M at4 = V::AndNot(at5, positive(levelPays[2]));
  const M reach3 = V::AndNot(at5, V::Not(positive(levelPays[2])));
  const M at3 = V::And(reach3, positive(levelPays[1]));
  const M reach2 = V::AndNot(at3, reach3);
  F sum = V::SelectF(
      at5, five,
      V::SelectF(at4, toFloat(levelPays[2]), V::SelectF(at3, toFloat(levelPays[1]), V::ToFloat(twoPays))));
  const I hits = V::Select(at5, V::Set(5), V::Select(at4, V::Set(4), V::Select(at3, V::Set(3), V::Set(2))));
  const F chips = V::MulF(V::SetF(bets), sum);
  const M paid = V::GreaterF(sum, V::ZeroF());
  const M huge = V::Not(V::GreaterF(V::SetF(2147483648.0f), chips));
  I payout = V::Select(huge, V::Set(2147483647), V::Truncate(chips));
  payout = V::Select(paid, payout, V::Zero());
  V::Store(out.payout + at, payout);
  V::StoreF(out.multiplier + at, sum);
  V::Store(out.jackpot + at, rank);
  V::Store(out.hits + at, hits);
  if (kExtras && t.scatterSymbol >= 0) V::Store(out.scatters + at, scatters);
  if (kExtras && t.star) V::Store(out.stars + at, stars);
  // The line items of the level the cascade ended at, for the count of each combination: per
  // reel-1 row the lines of its symbol alone, the key, and the line word's mixed classes (none
  // without the mixed combinations). A spin that paid nothing ended at two cells with no line
  // of 23: its items count nothing.
  const I keyLevel = V::template ShiftLeft<12>(V::Sub(hits, V::Set(2)));
  const I high = V::Set(static_cast<std::int32_t>(0xFFFF0000u));
  // Where the unit packs the items, those of two cells (lines of 23 alone: the level's pays)
  // are summed in lanes instead and left out of the list.
  [[maybe_unused]] M listed{};
  if constexpr (kPacksLines<V>) {
    const M valid = V::Greater(V::Set(count - at), V::Iota());
    listed = V::AndNot(reach2, V::And(paid, valid));
    twoCells = V::Add(twoCells, V::Select(V::And(reach2, valid), twoPays, V::Zero()));
  }
#pragma GCC unroll 3
  for (int f = 0; f < 3; ++f) {
    I item{};
    if constexpr (!kPaired)
      item = V::Select(at5, pure[f][3], V::Select(at4, pure[f][2], V::Select(at3, pure[f][1], two[f])));
    if constexpr (kPaired) {
      // From the group sum of the level, taken again (fewer vectors kept); of two cells, the
      // lines of 23 alone.
      const I word = V::Select(at5, g[f][3], V::Select(at4, g[f][2], g[f][1]));
      item = V::Select(reach2, two[f], V::And(V::PickBytes(itemPicks[f], word), look(t.itemBits, f, s[f])));
    } else if (mixed) {
      item = V::Add(
          item,
          V::And(V::Select(at5, g[f][3], V::Select(at4, g[f][2], V::Select(at3, g[f][1], V::Zero()))), high));
    }
    item = V::Add(item, V::Add(keyLevel, V::template ShiftLeft<8>(s[f])));
    V::Store(out.items[f] + at, item);
    if constexpr (kPacksLines<V>) {
      // Its line counts: all but the key.
      const M counts = V::AnyOf(item, V::Set(static_cast<std::int32_t>(0xFFFF00FFu)));
      packed += V::Pack(out.lineItems + packed, V::And(listed, counts), item);
    }
  }
  if (kExtras && t.collection) {
    // Hits counted by the levels the cascade went through, by symbol group; two-cell lines of
    // 23 belong to group 2.
    const M reach4 = V::Not(at5);
    const M reached[4] = {reach2, reach3, reach4, V::All()};
    I groups[3] = {V::Zero(), V::Zero(), V::Zero()};
    for (int f = 0; f < 3; ++f) {
      const I group = look(t.groupOf, f, s[f]);
      for (int gi = 0; gi < 3; ++gi) {
        const M mine = V::Equal(group, V::Set(gi));
        for (int k = 1; k < 4; ++k)
          groups[gi] = V::Add(groups[gi], V::Select(V::And(mine, reached[k]), pure[f][k], V::Zero()));
      }
    }
    groups[2] = V::Add(groups[2], V::Select(reach2, twoPays, V::Zero()));
    for (int gi = 0; gi < 3; ++gi) V::Store(out.counted[gi] + at, groups[gi]);
  }
}

// Count mode: no line check; a spin pays by how many cells show each counted code (two or
// more) and how many reels are covered. The counts are nibbles of one word per spin.
template <class V>
inline __attribute__((always_inline)) void CountLanes(const BatchTables& t,
                                                      const std::uint8_t (*sym)[kBatchSpins], int at,
                                                      float bets, slots::core::detail::BatchOut& out) {
  using I = typename V::I;
  using F = typename V::F;
  using M = typename V::M;
  const I nibble = V::Set(15), scatter = V::Set(t.scatterSymbol);
  I counts = V::Zero(), covered = V::Zero(), scatters = V::Zero();
#pragma GCC unroll 5
  for (int r = 0; r < 5; ++r) {
    I reel = V::Zero();
#pragma GCC unroll 3
    for (int c = 3 * r; c < 3 * r + 3; ++c) {
      const I sc = V::LoadBytes(sym[c] + at);
      reel = V::Add(reel, V::Lookup16(t.countBit, sc));
      if (t.scatterSymbol >= 0) scatters = V::Sub(scatters, V::MaskToInt(V::Equal(sc, scatter)));
    }
    covered = V::Sub(covered, V::MaskToInt(V::Equal(V::And(V::ShiftRight24(reel), nibble), V::Set(3))));
    counts = V::Add(counts, reel);
  }
  I entry[6];
  entry[0] = V::Select(V::Greater(covered, V::Zero()), V::Mul(covered, V::Set(t.countPay[0])), V::Zero());
  I sum = entry[0];
  // Nibble i brought to bits 24..27 and down (shifts by constants: every unit has them).
  auto count = [&]<int i>() {
    const I n = V::And(V::ShiftRight24(V::template ShiftLeft<24 - 4 * i>(counts)), nibble);
    entry[i] = V::Select(V::Greater(n, V::Set(1)), V::Mul(n, V::Set(t.countPay[i])), V::Zero());
    sum = V::Add(sum, entry[i]);
  };
  count.template operator()<1>();
  count.template operator()<2>();
  count.template operator()<3>();
  count.template operator()<4>();
  count.template operator()<5>();
  const F mp = V::ToFloat(sum);
  const M paid = V::GreaterF(mp, V::ZeroF());
  const F chips = V::MulF(V::SetF(bets), mp);
  const M huge = V::Not(V::GreaterF(V::SetF(2147483648.0f), chips));
  const I payout = V::Select(huge, V::Set(2147483647), V::Truncate(chips));
  V::Store(out.payout + at, V::Select(paid, payout, V::Zero()));
  V::StoreF(out.multiplier + at, mp);
  V::Store(out.jackpot + at, V::Set(-1));
  V::Store(out.hits + at, V::Zero());
  if (t.scatterSymbol >= 0) V::Store(out.scatters + at, scatters);
  if (t.star) V::Store(out.stars + at, V::Zero());
  for (int f = 0; f < 3; ++f) V::Store(out.items[f] + at, V::Zero());
  for (int i = 0; i < 6; ++i) V::Store(out.countPay[i] + at, V::Select(paid, entry[i], V::Zero()));
}

// A block's spins by pairs of lane groups (kPairsLines).
template <class V, bool kMixed, bool kExtras, bool kShortPays>
inline __attribute__((always_inline)) void EvaluatePairs(const BatchTables& t,
                                                         const std::uint8_t (*sym)[kBatchSpins], int count,
                                                         float bets, slots::core::detail::BatchOut& out,
                                                         std::int64_t& packed, typename V::I& twoCells) {
  for (int at = 0; at < count; at += 2 * V::kLanes) {
    typename V::I m[15], g[3][4];
#pragma GCC unroll 15
    for (int c = 0; c < 15; ++c) m[c] = V::LookupPairs(c < 3 ? t.firstWord : t.cellWord, sym[c] + at);
    SumLines<V>(m, g);
    EvaluateLanes<V, kMixed, kExtras, 0, kShortPays>(t, sym, at, count, bets, out, packed, twoCells, g);
    if (at + V::kLanes < count)
      EvaluateLanes<V, kMixed, kExtras, 1, kShortPays>(t, sym, at + V::kLanes, count, bets, out, packed,
                                                       twoCells, g);
  }
}

// A block's spins in one form, in a function of its own: g++ optimises a very large function
// less.
template <class V, bool kMixed, bool kExtras>
__attribute__((noinline)) void EvaluateSpins(const BatchTables& t, const std::uint8_t (*sym)[kBatchSpins],
                                             int count, float bets, slots::core::detail::BatchOut& out,
                                             std::int64_t& packed, typename V::I& twoCells) {
  using I = typename V::I;
  // Kept in registers: the stores to out could reach them.
  std::int64_t n = packed;
  I two = twoCells;
  if constexpr (kPairsLines<V>) {
    if (t.shortPays)
      EvaluatePairs<V, kMixed, kExtras, true>(t, sym, count, bets, out, n, two);
    else
      EvaluatePairs<V, kMixed, kExtras, false>(t, sym, count, bets, out, n, two);
  } else {
    I m[15], g[3][4];
    for (int at = 0; at < count; at += V::kLanes) {
      // The class words of every cell.
#pragma GCC unroll 15
      for (int c = 0; c < 15; ++c)
        m[c] = Look<V>(t, sym, at, c < 3 ? t.firstMask : t.cellMask, c, V::LoadBytes(sym[c] + at));
      SumLines<V>(m, g);
      EvaluateLanes<V, kMixed, kExtras, -1>(t, sym, at, count, bets, out, n, two, g);
    }
  }
  packed = n;
  twoCells = two;
}

template <class V>
inline __attribute__((always_inline)) void EvaluateBlockWith(const BatchTables& t,
                                                             const std::uint8_t (*sym)[kBatchSpins],
                                                             int count, float bets,
                                                             slots::core::detail::BatchOut& out) {
  std::int64_t packed = 0;  // in a register: the items' stores could reach out.lineCount
  typename V::I twoCells = V::Zero();
  if (t.countMode) {
    for (int at = 0; at < count; at += V::kLanes) CountLanes<V>(t, sym, at, bets, out);
  } else {
    const bool extras = t.star || t.collection || t.scatterSymbol >= 0;
    if (extras && t.mixed)
      EvaluateSpins<V, true, true>(t, sym, count, bets, out, packed, twoCells);
    else if (extras)
      EvaluateSpins<V, false, true>(t, sym, count, bets, out, packed, twoCells);
    else if (t.mixed)
      EvaluateSpins<V, true, false>(t, sym, count, bets, out, packed, twoCells);
    else
      EvaluateSpins<V, false, false>(t, sym, count, bets, out, packed, twoCells);
  }
  if constexpr (kPacksLines<V>) {
    (void)V::Pack(out.lineItems + packed, V::Not(V::All()), V::Zero());
    out.lineTwoCells = V::ReduceAdd(twoCells);
  }
  out.lineCount = kPacksLines<V> ? static_cast<int>(packed) : -1;
}

}  // namespace kernel
