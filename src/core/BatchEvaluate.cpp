#include "core/BatchEvaluate.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

namespace slots::core {
namespace detail {
namespace {

#include "core/LanesPortable.h"
using V = lanes::Portable;

#include "core/BatchKernel.h"

// With pays below 2^16, a line count (below 2^8) times a pay is below 2^24, so exact in floats:
// SSE2 multiplies floats in one instruction and 32-bit integers in about eight.
struct SmallPays : V {
  static I MulLinePay(I n, I pay) { return __builtin_convertvector(ToFloat(n) * ToFloat(pay), I); }
  // The line pays summed in floats, exact too: each level's lines number at most 50 (25 pure,
  // 25 mixed), so every partial sum stays below 50 * 2^16 < 2^24; x's lines, x shifted right,
  // come from the same float product as ShiftRight's.
  static F AddLinePay(F acc, I x, I shift, I pay) {
    return acc + __builtin_convertvector(x, F) * Scale(shift) * ToFloat(pay);
  }
};

// Lookups indexed by the symbol bytes as they are: EvaluateBlockPortable gives the kernel a
// copy of the block's bytes masked below 16 (the tables' size), sixteen at a time, instead of
// a mask for each lane of each lookup.
template <class Base>
struct ByMaskedBytes : Base {
  using typename Base::I;
  static I LookupBytes(const std::int32_t* table, const std::uint8_t* p) {
    return Base::template LookupBytesMasked<0xFF>(table, p);
  }
  template <class Record>
  static I LookupRecord(const Record* records, const std::uint8_t* p, std::uintptr_t field) {
    return Base::template LookupRecordMasked<0xFF>(records, p, field);
  }
};

void EvaluateBlockPortable(const BatchTables& t, const std::uint8_t (*sym)[kBatchSpins], int count,
                           float bets, BatchOut& out) noexcept {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  alignas(16) std::uint8_t masked[15][kBatchSpins];
  for (int c = 0; c < 15; ++c)
    for (int at = 0; at < kBatchSpins; at += 16) {
      Bytes b;
      __builtin_memcpy(&b, sym[c] + at, sizeof b);
      b &= 15;
      __builtin_memcpy(masked[c] + at, &b, sizeof b);
    }
  if (t.smallPays)
    kernel::EvaluateBlockWith<ByMaskedBytes<SmallPays>>(t, masked, count, bets, out);
  else
    kernel::EvaluateBlockWith<ByMaskedBytes<V>>(t, masked, count, bets, out);
}

// The int tables a record holds: those from firstMask to groupOf, one after another.
constexpr std::size_t kRecordTables = std::size(BatchTables{}.records[0]) - 2;
static_assert(offsetof(BatchTables, groupOf) == (kRecordTables - 1) * sizeof(BatchTables::firstMask) &&
              offsetof(BatchTables, firstMask) == 0);

constexpr std::int32_t kClassWild = 0x3FE | 1 << 16 | 1 << 24;

constexpr std::int32_t Classes(int s, bool mixed) {
  if (s < 1 || s > 9) return 0;
  std::int32_t bits = 1 << s;
  if (mixed && s <= 3) bits |= 1 << 16;
  if (mixed && s >= 7) bits |= 1 << 24;
  return bits;
}

// The same classes in 16 bits (see BatchTables::firstWord).
constexpr std::uint16_t kWordWild = 0x1FF | 1 << 9 | 1 << 12;

constexpr std::uint16_t ClassWord(int s, bool mixed) {
  if (s < 1 || s > 9) return 0;
  unsigned bits = 1u << (s - 1);
  if (mixed && s <= 3) bits |= 1u << 9;
  if (mixed && s >= 7) bits |= 1u << 12;
  return static_cast<std::uint16_t>(bits);
}

// Four bytes in an int, the first lowest.
constexpr std::int32_t Bytes(int b0, int b1, int b2, int b3) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8 |
                                   static_cast<std::uint32_t>(b2) << 16 |
                                   static_cast<std::uint32_t>(b3) << 24);
}

// The number of fields of an aggregate: the most initialisers it takes.
struct AnyField {
  template <class T>
  constexpr operator T() const noexcept;  // NOLINT: converts to any field's type
};
template <class T, class... A>
constexpr std::size_t FieldCount() {
  if constexpr (requires { T{A{}..., AnyField{}}; })
    return FieldCount<T, A..., AnyField>();
  else
    return sizeof...(A);
}

// Every on/off flag of a machine and whether the block evaluation serves a machine that sets
// it. A flag missing here is refused at compile time (below), so a new one cannot slip through.
struct FlagRule {
  bool MachineFlags::*flag;
  bool batched;
};
constexpr FlagRule kFlagRules[] = {
    {&MachineFlags::IsSingleJackpot, true}, {&MachineFlags::IsMultiJackpot, true},
    {&MachineFlags::IsLongIcon, false},     {&MachineFlags::IsIcon_9, true},
    {&MachineFlags::IsIcon_10, true},       {&MachineFlags::IsScatter, true},
    {&MachineFlags::IsAny, true},           {&MachineFlags::IsCollection, true},
    {&MachineFlags::IsStar, true},          {&MachineFlags::IsFreeMode, true},
    {&MachineFlags::IsCountMode, true},
};
// The flags' one value field: the scatter symbol, read with IsScatter.
constexpr std::size_t kValueFields = 1;

constexpr bool EachFlagOnce() {
  for (std::size_t i = 0; i < std::size(kFlagRules); ++i)
    for (std::size_t j = i + 1; j < std::size(kFlagRules); ++j)
      if (kFlagRules[i].flag == kFlagRules[j].flag) return false;
  return true;
}
static_assert(std::size(kFlagRules) + kValueFields == FieldCount<MachineFlags>(),
              "every machine flag needs a rule: may the block evaluation serve it?");
static_assert(EachFlagOnce());

}  // namespace
}  // namespace detail

bool BatchEvaluator::Serves(const MachineFlags& flags) noexcept {
  // The names themselves: a field added to the flags fails here until it is decided on.
  [[maybe_unused]] const auto& [single, multi, longIcon, icon9, icon10, scatter, scatterIndex, any,
                                collection, star, freeMode, countMode] = flags;
  for (const detail::FlagRule& rule : detail::kFlagRules)
    if (flags.*rule.flag && !rule.batched) return false;
  return true;
}

std::optional<BatchEvaluator> BatchEvaluator::For(const Machine& m) {
  if (!Serves(m.flags)) return std::nullopt;
  // Count pays whose sums stay in the int range, as the lanes add them (15 cells at most).
  constexpr std::int32_t kCountPayMax = 1 << 26;
  if (m.flags.IsCountMode)
    for (const std::int32_t pay : m.iconCountPay)
      if (pay < 0 || pay > kCountPayMax) return std::nullopt;
  BatchEvaluator e;
  detail::BatchTables& t = e.t_;
  const std::size_t entries = m.pay.entries;
  t.mixed = entries > 9;
  const std::array<std::int32_t, 11>* tables[3] = {&m.pay.hit3, &m.pay.hit4, &m.pay.hit5};
  auto entry = [entries](const std::array<std::int32_t, 11>& table, std::size_t i) {
    return i < entries && i < table.size() ? table[i] : 0;
  };
  for (int s = 0; s < 16; ++s) {
    const auto i = static_cast<std::size_t>(s);
    t.firstMask[i] = detail::Classes(s, t.mixed);
    t.cellMask[i] = s == kSymbolWild ? detail::kClassWild : detail::Classes(s, true);
    const bool paying = s >= 1 && s <= 9;
    t.purePay[0][i] = s == 9 ? 1 : 0;  // two cells pay only for 23
    t.twoCells[i] = s == 9 ? 0xFFFF : 0;
    t.mixedPay[0][i] = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      t.purePay[k + 1][i] = paying ? entry(*tables[k], i - 1) : 0;
      t.mixedPay[k + 1][i] = t.mixed && paying ? (s <= 3   ? entry(*tables[k], 9)
                                                  : s >= 7 ? entry(*tables[k], 10)
                                                           : 0)
                                               : 0;
    }
    for (std::size_t k = 0; k < 4; ++k) t.pureLessMixed[k][i] = t.purePay[k][i] - t.mixedPay[k][i];
    t.mixedShift[i] = (detail::Classes(s, true) >> 24) != 0 ? 8 : 0;
    t.rankOf[i] = paying && s <= 3 ? 4 - s : -1;
    t.groupOf[i] = paying ? (s - 1) / 3 : 3;
    t.bonus[i] = 0;
    t.starPay[i] = 0;
  }
  // Bonus by jackpot rank + 1 (the enum's value: Mini 1 .. Collosal 4), as the five-cell check
  // adds it.
  for (std::size_t j = 0; j < kFactorJackpots.size(); ++j) {
    const std::size_t at = kFactorEntries[j];
    t.bonus[static_cast<std::size_t>(kFactorJackpots[j])] =
        m.jackpotFactor[j] * (at < entries ? static_cast<float>(m.pay.hit5[at]) : 0.0f);
  }
  t.star = m.flags.IsStar;
  for (std::size_t n = 1; n <= 3; ++n)
    t.starPay[n] = m.hasStarPay ? static_cast<float>(m.starPay[3 * n - 3]) : 0.0f;
  // Count mode runs no line check, so no collection either.
  t.countMode = m.flags.IsCountMode;
  t.collection = m.flags.IsCollection && !t.countMode;
  for (std::size_t i = 0; i < 16; ++i)
    t.countBit[i] = i >= 1 && i <= 5 ? 1 << (4 * i) : i == kSymbolLongIcon ? 1 << 24 : 0;
  for (std::size_t i = 0; i < 6; ++i) t.countPay[i] = m.iconCountPay[i];
  t.starSymbol = SymbolOf(23);
  t.scatterSymbol = m.flags.IsScatter ? SymbolOf(m.flags.ScatterIndex) : -1;
  if (m.flags.IsScatter && t.scatterSymbol < 0) t.scatterSymbol = 15;  // no cell holds it: always 0 scatters
  constexpr std::int32_t kSmallPay = 1 << 16;
  t.smallPays = true;
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t s = 0; s < 16; ++s)
      for (const std::int32_t pay : {t.purePay[k][s], t.mixedPay[k][s], t.pureLessMixed[k][s]})
        if (pay <= -kSmallPay || pay >= kSmallPay) t.smallPays = false;
  for (int s = 0; s < 32; ++s) {
    const auto i = static_cast<std::size_t>(s);
    t.firstWord[i] = detail::ClassWord(s % 16, t.mixed);
    t.cellWord[i] = s % 16 == kSymbolWild ? detail::kWordWild : detail::ClassWord(s % 16, true);
  }
  t.shortPays = true;
  for (int s = 0; s < 16; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const bool paying = s >= 1 && s <= 9, classA = s >= 1 && s <= 3, classB = s >= 7 && s <= 9;
    const int pure = paying ? s - 1 : 0;
    for (int h = 0; h < 2; ++h) {
      const int o = 16 * h;
      t.countPicks[h][i] = detail::Bytes(pure + o, 0, (classA ? 9 : 12) + o, 12 + o);
    }
    t.itemBits[i] = 0xF | (t.mixed && classA ? 0xF << 16 : 0) | (t.mixed && classB ? 0xF << 24 : 0);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::int32_t pureLine = (t.mixed ? t.pureLessMixed : t.purePay)[k + 1][i],
                         mixedLine = t.mixedPay[k + 1][i];
      for (const std::int32_t pay : {pureLine, mixedLine})
        if (pay < std::numeric_limits<std::int16_t>::min() || pay > std::numeric_limits<std::int16_t>::max())
          t.shortPays = false;
      t.linePays[k][i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(pureLine & 0xFFFF) |
                                                   static_cast<std::uint32_t>(mixedLine) << 16);
    }
  }
  for (std::size_t s = 0; s < 16; ++s)
    for (std::size_t i = 0; i < std::size(t.records[s]); ++i)
      t.records[s][i] = i < detail::kRecordTables ? (&t.firstMask[0])[16 * i + s] : 0;
  return e;
}

void BatchEvaluator::Evaluate(const SpinBlock& block, std::int32_t bets,
                              detail::BatchOut& out) const noexcept {
  Evaluate(block, bets, out, BestVectorUnit());
}

void BatchEvaluator::Evaluate(const SpinBlock& block, std::int32_t bets, detail::BatchOut& out,
                              VectorUnit unit) const noexcept {
  const float b = static_cast<float>(bets);
#if defined(__x86_64__)
  if (unit == VectorUnit::Avx512) return detail::EvaluateBlockAvx512(t_, block.sym, block.count, b, out);
  if (unit == VectorUnit::Avx2) return detail::EvaluateBlockAvx2(t_, block.sym, block.count, b, out);
#else
  (void)unit;
#endif
  detail::EvaluateBlockPortable(t_, block.sym, block.count, b, out);
}

}  // namespace slots::core
