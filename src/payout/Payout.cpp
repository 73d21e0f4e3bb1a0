#include "payout/Payout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Bits.h"
#include "engine/Debug.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {
namespace {

using Table = std::vector<std::int32_t>;

// The seven pay table sets: five-, four- and three-cell multipliers by pay index.
struct TableSet {
  Table hit5, hit4, hit3;
};
const TableSet kAnyMix{{1500, 750, 500, 250, 100, 75, 40, 30, 20, 75, 15},
                       {500, 250, 100, 75, 50, 40, 30, 20, 10, 20, 10},
                       {100, 50, 30, 25, 20, 10, 5, 3, 3, 5, 3}};
const TableSet kLongIcon9{{3000, 1500, 1000, 700, 400, 0, 200, 100, 75},
                          {400, 200, 150, 75, 50, 0, 25, 20, 15},
                          {100, 50, 25, 20, 15, 0, 10, 5, 3}};
const TableSet kLongIcon10{{1750, 1250, 800, 650, 200, 100, 50, 25, 20},
                           {150, 125, 100, 80, 40, 25, 20, 10, 5},
                           {65, 55, 45, 35, 18, 10, 8, 5, 3}};
const TableSet kCollection{{3000, 2000, 1500, 1000, 700, 500, 200, 100, 100},
                           {600, 400, 200, 150, 75, 50, 25, 25, 20},
                           {150, 100, 50, 25, 20, 18, 10, 5, 3}};
const TableSet kStar{{750, 500, 250, 100, 75, 40, 30, 20, 0},
                     {250, 100, 75, 50, 40, 30, 20, 10, 0},
                     {50, 30, 25, 20, 10, 5, 3, 3, 0}};
const TableSet kScatter{{1000, 500, 300, 250, 200, 150, 100, 50, 30},
                        {200, 100, 60, 50, 40, 30, 20, 10, 6},
                        {100, 50, 30, 25, 20, 15, 10, 5, 3}};
const TableSet kStandard{{1500, 750, 500, 250, 100, 75, 40, 30, 20, 0, 0},
                         {500, 250, 100, 75, 50, 40, 30, 20, 10, 0, 0},
                         {100, 50, 30, 25, 20, 10, 5, 3, 3, 0, 0}};
const Table kStarPay{0, 0, 0, 1000, 6238, 22000, 60000};

// Paying symbol codes in pay index order.
constexpr std::array<std::int32_t, 9> kPaying{2, 3, 5, 7, 11, 13, 17, 19, 23};

// Cells of the 25 lines, reels 1 to 5, and the order the line groups evaluate them in.
constexpr std::array<std::array<std::int32_t, 5>, 25> kLines25{{
    {1, 4, 7, 10, 13}, {1, 5, 9, 11, 13}, {2, 5, 8, 11, 14}, {3, 5, 7, 11, 15}, {3, 6, 9, 12, 15},
    {1, 5, 7, 11, 15}, {2, 6, 8, 10, 14}, {2, 6, 8, 12, 14}, {3, 5, 7, 11, 13}, {3, 5, 9, 11, 13},
    {1, 5, 7, 11, 13}, {1, 5, 9, 11, 15}, {2, 4, 8, 10, 14}, {2, 4, 8, 12, 14}, {3, 5, 9, 11, 15},
    {1, 4, 9, 10, 13}, {1, 4, 8, 10, 13}, {2, 5, 7, 11, 14}, {2, 5, 9, 11, 14}, {3, 6, 8, 12, 15},
    {1, 4, 7, 11, 15}, {2, 5, 8, 12, 14}, {3, 5, 8, 11, 13}, {3, 6, 9, 11, 13}, {3, 6, 7, 12, 15},
}};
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
constexpr std::array<std::array<std::int32_t, 5>, 9> kLines9{{
    {1, 4, 7, 10, 13},
    {2, 5, 8, 11, 14},
    {3, 6, 9, 12, 15},
    {1, 5, 9, 11, 13},
    {3, 5, 7, 11, 15},
    {1, 4, 8, 12, 15},
    {3, 6, 8, 10, 13},
    {2, 4, 8, 12, 14},
    {1, 6, 8, 10, 14},
}};

const char* const kJackpotNames[4] = {"Mini", "Mega", "Monster", "Collosal"};

// Symbol bits of the fast evaluation: bit 0 the long-icon code, bit 1 the wild, bits 2..10 the
// paying symbols by pay index.
constexpr std::array<std::int8_t, 24> MakeCodeBit() {
  std::array<std::int8_t, 24> t{};
  for (auto& v : t) v = -1;
  t[0] = 0;
  t[1] = 1;
  for (std::size_t i = 0; i < kPaying.size(); ++i)
    t[static_cast<std::size_t>(kPaying[i])] = static_cast<std::int8_t>(i + 2);
  return t;
}
constexpr std::array<std::int8_t, 24> kCodeBit = MakeCodeBit();
constexpr std::uint32_t kBitLong = 1u << 0, kBitWild = 1u << 1, kBit23 = 1u << 10;
constexpr std::int8_t kNone = 11;  // decoded pay index of a line that pays nothing and counts nothing

// 32-bit products as the game computes them: wrapping, never undefined.
constexpr std::int32_t Mul(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// bets x multiplier in 32-bit floats, truncated toward zero. A product beyond the int range
// saturates instead of being undefined.
std::int32_t Pay(std::int32_t bets, float mp) noexcept {
  const float p = static_cast<float>(bets) * mp;
  if (p >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (p < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(p);
}
std::int32_t AddChips(std::int32_t a, std::int32_t b) noexcept {
  const std::int64_t s = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool ReelOneAllWild(const Grid& g) noexcept { return g[1] == 1 && g[2] == 1 && g[3] == 1; }

}  // namespace

namespace {
// Symbol classes of the fast 25-line check: class c < 9 is the paying symbol of pay index c,
// class 9 the codes 2, 3, 5 and class 10 the codes 17, 19, 23 (the two mixed combinations of
// the eleven-entry sets); the wild belongs to every class, the long-icon code to none. A reel's
// cells make one word: bits 4c..4c+2 hold the rows of the reel whose cell belongs to class c,
// so byte p holds the rows of classes 2p and 2p + 1.
constexpr std::uint64_t kNotSymbol = std::uint64_t{1} << 60;  // a code that is no symbol
constexpr std::array<std::uint64_t, 32> MakeClassRows(bool firstReel, bool mixed) {
  std::array<std::uint64_t, 32> t{};
  for (auto& v : t) v = kNotSymbol;
  t[0] = 0;
  // A wild on reel 1 skips its line group: its row joins no class there.
  std::uint64_t wild = 0;
  for (std::size_t c = 0; c < 11; ++c) wild |= std::uint64_t{1} << (4 * c);
  t[1] = firstReel ? 0 : wild;
  for (std::size_t i = 0; i < kPaying.size(); ++i) {
    std::uint64_t v = std::uint64_t{1} << (4 * i);
    if (mixed && i <= 2) v |= std::uint64_t{1} << 36;
    if (mixed && i >= 6) v |= std::uint64_t{1} << 40;
    t[static_cast<std::size_t>(kPaying[i])] = v;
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
    t[b] = engine::BitCast<std::uint64_t>(bytes);
  }
  return t;
}();

// Byte p of a word as stored in memory, whatever the byte order.
constexpr std::size_t BytePos(std::size_t p) noexcept {
  return std::endian::native == std::endian::little ? p : 7 - p;
}

// The fast checks are compiled once per instruction set below: their parts must be inlined.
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

// Whether the fast checks may use the processor's population count instruction.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__POPCNT__)
#define SLOTS_PAYOUT_POPCNT_CLONE 1
const bool kHasPopcnt = [] {
  __builtin_cpu_init();  // the processor's features may not be read yet during static set-up
  return __builtin_cpu_supports("popcnt") != 0;
}();
#endif
}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

void Payout::Setup() {
  static const GameManager kNoHub;  // all flags off
  const GameManager& hub = GameManager::instance ? *GameManager::instance : kNoHub;

  if (hub.IsSingleJackpot && !hub.IsMultiJackpot)
    mp_Jackpot = single_Jackpot;
  else if (!hub.IsSingleJackpot && hub.IsMultiJackpot)
    mp_Jackpot = multi_Jackpot;

  if (hub.IsLongIcon) _isLongIcon = true;
  if (hub.IsIcon_9) _isIcon9 = true;
  if (hub.IsIcon_10) _isIcon10 = true;
  if (hub.IsCollection) _isCollection = true;
  if (hub.IsStar) _isStar = true;
  if (hub.IsCountMode) _isCountMode = true;

  const TableSet* set = &kStandard;
  if (hub.IsAny)
    set = &kAnyMix;
  else if (_isLongIcon && _isIcon9)
    set = &kLongIcon9;
  else if (_isLongIcon && _isIcon10)
    set = &kLongIcon10;
  else if (_isCollection)
    set = &kCollection;
  else if (_isStar) {
    set = &kStar;
    mp_star = kStarPay;
  } else if (hub.IsScatter)
    set = &kScatter;
  mp_Hit5 = set->hit5;
  mp_Hit4 = set->hit4;
  mp_Hit3 = set->hit3;

  // Decode of the set of symbols on a line (as bits) to its pay index: what the decoders make
  // of the line's product, since the paying codes are distinct primes.
  const bool eleven = mp_Hit5.size() > 9 && mp_Hit4.size() > 9 && mp_Hit3.size() > 9;
  for (std::uint32_t mask = 0; mask < decode_.size(); ++mask) {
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
    decode_[mask] = idx;
  }
  const std::vector<std::int32_t>* tables[3] = {&mp_Hit3, &mp_Hit4, &mp_Hit5};
  for (std::size_t k = 0; k < 3; ++k) {
    pay_[k].fill(0);  // entry kNone pays nothing
    std::copy_n(tables[k]->begin(), std::min<std::size_t>(tables[k]->size(), 11), pay_[k].begin());
    for (std::size_t p = 0; p < 6; ++p)
      payMask_[k][p] = (pay_[k][2 * p] > 0 ? kLow : 0) | (pay_[k][2 * p + 1] > 0 ? kLow << 32 : 0);
  }
  firstReel_ = eleven ? &kFirstClassRowsMixed : &kFirstClassRows;
  ready_ = true;
}

// ---------------------------------------------------------------------------------------------
// Decoders and products, as the game describes them

std::int32_t Payout::Decode(std::int32_t value, std::int32_t k, const std::vector<std::int32_t>& table,
                            std::array<std::int32_t, 11>& counter, bool jackpots) {
  for (std::size_t i = 0; i < kPaying.size(); ++i) {
    const std::int64_t s = kPaying[i];
    std::int64_t power = s;
    for (std::int32_t j = 1; j <= k; ++j, power *= s) {
      if (value != power) continue;
      if (jackpots) {
        if (i == 0)
          JackPot = "Collosal";
        else if (i == 1 && JackPot != "Collosal")
          JackPot = "Monster";
        else if (i == 2 && JackPot != "Collosal" && JackPot != "Monster")
          JackPot = "Mega";
      }
      ++counter[i];
      return i < table.size() ? table[i] : 0;
    }
  }
  if (table.size() > 9) {
    auto divides = [value](std::int32_t d) { return value % d == 0; };
    if (!divides(7) && !divides(11) && !divides(13) && !divides(17) && !divides(19) && !divides(23)) {
      if (jackpots && JackPot != "Collosal" && JackPot != "Monster" && JackPot != "Mega") JackPot = "Mini";
      ++counter[9];
      return table[9];
    }
    if (value % 2 != 0 && !divides(3) && !divides(5) && !divides(7) && !divides(11) && !divides(13)) {
      ++counter[10];
      return table.size() > 10 ? table[10] : 0;
    }
  }
  return 0;
}

std::int32_t Payout::GetMP5(std::int32_t value) { return Decode(value, 5, mp_Hit5, count5, true); }
std::int32_t Payout::GetMP4(std::int32_t value) { return Decode(value, 4, mp_Hit4, count4, false); }
std::int32_t Payout::GetMP3(std::int32_t value) { return Decode(value, 3, mp_Hit3, count3, false); }
std::int32_t Payout::GetMP2(std::int32_t value) noexcept {
  if (value == 23 || value == 529) {
    ++count2;
    return 1;
  }
  return 0;
}

std::int32_t Payout::MultiPly(std::int32_t a, std::int32_t b) const noexcept {
  return Mul(generated[static_cast<std::size_t>(a)], generated[static_cast<std::size_t>(b)]);
}
std::int32_t Payout::MultiPly(std::int32_t a, std::int32_t b, std::int32_t c) const noexcept {
  return Mul(MultiPly(a, b), generated[static_cast<std::size_t>(c)]);
}
std::int32_t Payout::MultiPly(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) const noexcept {
  return Mul(MultiPly(a, b, c), generated[static_cast<std::size_t>(d)]);
}
std::int32_t Payout::MultiPly(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                              std::int32_t e) const noexcept {
  return Mul(MultiPly(a, b, c, d), generated[static_cast<std::size_t>(e)]);
}

std::int32_t Payout::LiteralLine(const std::array<std::int32_t, 5>& c, std::int32_t hits) {
  switch (hits) {
    case 5:
      return GetMP5(MultiPly(c[0], c[1], c[2], c[3], c[4]));
    case 4:
      return GetMP4(MultiPly(c[0], c[1], c[2], c[3]));
    case 3:
      return GetMP3(MultiPly(c[0], c[1], c[2]));
    default:
      return GetMP2(MultiPly(c[0], c[1]));
  }
}

void Payout::CheckHits_25(std::int32_t hits) {
  if (ReelOneAllWild(generated)) return;
  std::array<std::int32_t, 25> results = _zero25;
  if (hits >= 2 && hits <= 5) {
    results.fill(0);
    for (const auto& group : kGroups) {
      if (generated[static_cast<std::size_t>(group.cell)] == 1) continue;
      for (std::int32_t n = 0; n < group.count; ++n) {
        const auto line = static_cast<std::size_t>(group.lines[static_cast<std::size_t>(n)]);
        results[line] = LiteralLine(kLines25[line], hits);
      }
    }
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i] >= 1) {
      _sumMP += static_cast<float>(results[i]);
      _lines25[i] = true;
    }
  }
  Hits = hits;
  if (hits == 5 && !JackPot.empty()) _sumMP += JackpotBonus(JackPot);
  Multiplier = _sumMP;
}

void Payout::CheckHits_9(std::int32_t hits) {
  if (ReelOneAllWild(generated)) return;
  std::array<std::int32_t, 9> results = _zero9;
  if (hits >= 2 && hits <= 5) {
    results.fill(0);
    for (std::size_t line = 0; line < kLines9.size(); ++line)
      results[line] = LiteralLine(kLines9[line], hits);
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i] >= 1) {
      _sumMP += static_cast<float>(results[i]);
      _lines9[i] = true;
    }
  }
}

float Payout::JackpotBonus(const std::string& name) const noexcept {
  auto entry = [this](std::size_t i) { return i < mp_Hit5.size() ? static_cast<float>(mp_Hit5[i]) : 0.0f; };
  if (name == "Collosal") return mp_Jackpot[0] * entry(0);
  if (name == "Monster") return mp_Jackpot[1] * entry(1);
  if (name == "Mega") return mp_Jackpot[2] * entry(2);
  if (name == "Mini") return mp_Jackpot[3] * entry(9);
  return 0.0f;
}

// ---------------------------------------------------------------------------------------------
// The evaluations

bool Payout::DrawGrid() {
  if (!ready_) Setup();
  GameManager* hub = GameManager::instance;
  if (hub == nullptr || hub->RNG == nullptr) {
    engine::Debug::Log("Payout: no reel generator in the scene; nothing evaluated");
    return false;
  }
  generated = hub->RNG->RNG();
  _sumMP = 0;
  JackPot.clear();
  return true;
}

bool Payout::CountModeStep(std::int32_t bets, std::int32_t& payout) {
  if (!_isCountMode) return false;
  // No line check runs in count mode. Multiplier takes the count multiplier so the spin log
  // shows what the spin paid; Hits and the line flags keep their values (no line won).
  _sumMP = static_cast<float>(GetCount(generated));
  Multiplier = _sumMP;
  payout = Pay(bets, _sumMP);
  return true;
}

void Payout::FeatureSteps() {
  if (_isLongIcon) {
    CheckLongIcon();
    _sumMP += static_cast<float>(CheckProgress());
  }
  if (_isStar) _sumMP += static_cast<float>(GetStar(generated));
}

std::int32_t Payout::Finish(std::int32_t bets) {
  if (!(_sumMP > 0)) return 0;
  if (_isCollection) return AddChips(PayoutCollection(), Pay(bets, _sumMP));
  return Pay(bets, _sumMP);
}

std::int32_t Payout::LiteralPayout_25(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  std::int32_t payout = 0;
  if (CountModeStep(bets, payout)) return payout;
  FeatureSteps();
  CheckHits_25(5);
  for (std::int32_t level = 4; level >= 2 && !(_sumMP > 0); --level) CheckHits_25(level);
  return Finish(bets);
}

std::int32_t Payout::LiteralPayout_9(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  CheckHits_9(5);
  for (std::int32_t level = 4; level >= 2 && !(_sumMP > 0); --level) CheckHits_9(level);
  if (!(_sumMP > 0)) return 0;
  return Pay(bets, _sumMP);
}

// Sets the flags of the paying lines and adds their results to _sumMP in line order. While
// every partial sum is a whole number below 2^24 (the common case) one float add of the integer
// sum gives the same value; otherwise the results are added one by one.
SLOTS_ALWAYS_INLINE void Payout::AddLines25(std::uint32_t paying, std::int32_t lineSum,
                                            const std::array<std::uint64_t, 6>& sets,
                                            const std::array<std::int32_t, 12>& pay) noexcept {
  auto* flags = reinterpret_cast<unsigned char*>(_lines25.data());
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t bytes;
    std::memcpy(&bytes, flags + 8 * i, 8);
    bytes |= kFlagBytes[(paying >> (8 * i)) & 0xFFu];
    std::memcpy(flags + 8 * i, &bytes, 8);
  }
  flags[24] = static_cast<unsigned char>(flags[24] | ((paying >> 24) & 1u));
  constexpr float kExact = 16777216.0f;
  const float start = _sumMP;
  if (lineSum < (1 << 24) && start == std::trunc(start) &&
      std::fabs(start) + static_cast<float>(lineSum) < kExact) [[likely]] {
    _sumMP = start + static_cast<float>(lineSum);
    return;
  }
  for (std::size_t line = 0; line < 25; ++line) {
    if (!((paying >> line) & 1u)) continue;
    for (std::size_t c = 0; c < 11; ++c)
      if ((sets[c / 2] >> (32 * (c % 2) + line)) & 1u) _sumMP += static_cast<float>(pay[c]);
  }
}

// One check of levels 5 to 3 from the line sets of the level's classes.
template <std::int32_t K>
SLOTS_ALWAYS_INLINE void Payout::FastLevel25(std::array<std::uint64_t, 6> s) noexcept {
  std::int32_t rank = -1;  // jackpot: 3 Collosal, 2 Monster, 1 Mega, 0 Mini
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
    auto& counter = K == 5 ? count5 : K == 4 ? count4 : count3;
    for (std::size_t c = 0; c < 11; ++c) counter[c] += n[c];
    if constexpr (K == 5) {
      rank = (s[0] & kLow) ? 3 : (s[0] >> 32) ? 2 : (s[1] & kLow) ? 1 : (s[4] >> 32) ? 0 : -1;
    }
    const auto& mask = payMask_[static_cast<std::size_t>(K - 3)];
    const std::uint64_t paying = (s[0] & mask[0]) | (s[1] & mask[1]) | (s[2] & mask[2]) | (s[3] & mask[3]) |
                                 (s[4] & mask[4]) | (s[5] & mask[5]);
    const auto payingLines = static_cast<std::uint32_t>(paying | paying >> 32);
    if (payingLines != 0) {
      const auto& pay = pay_[static_cast<std::size_t>(K - 3)];
      std::int32_t lineSum = 0;
      for (std::size_t c = 0; c < 11; ++c) lineSum += pay[c] * n[c];  // at most 25 lines of an entry
      AddLines25(payingLines, lineSum, s, pay);
    }
  }
  if constexpr (K == 5) {
    if (rank >= 0) [[unlikely]]
      JackPot = kJackpotNames[rank];
  }
  Hits = K;
  if (K == 5 && rank >= 0) [[unlikely]]
    _sumMP += JackpotBonus(JackPot);
  Multiplier = _sumMP;
}

// The cascade over the 25 lines. A grid with a code outside the symbol codes goes the literal
// way (false).
SLOTS_ALWAYS_INLINE bool Payout::FastLines25Body() noexcept {
  const Grid& g = generated;
  std::uint32_t any = 0;
  for (std::size_t a = 1; a < 16; ++a) any |= static_cast<std::uint32_t>(g[a]);
  if (any > 31) return false;  // a negative code or one above 31
  auto code = [&g](std::size_t a) { return static_cast<std::uint32_t>(g[a]); };
  const auto& first = *firstReel_;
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
  FastLevel25<5>(sets[3]);
  if (_sumMP > 0) return true;
  FastLevel25<4>(sets[2]);
  if (_sumMP > 0) return true;
  FastLevel25<3>(sets[1]);
  if (_sumMP > 0) return true;
  // Level 2 pays 1 for each line starting with 23 and 23 or a wild: class 8 on two cells.
  const auto lines2 = static_cast<std::uint32_t>(sets[0][4]);
  if (lines2 != 0) {
    const std::int32_t n = std::popcount(lines2);
    count2 += n;
    static constexpr std::array<std::int32_t, 12> kPay2{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    AddLines25(lines2, n, {0, 0, 0, 0, lines2, 0}, kPay2);
  }
  Hits = 2;
  Multiplier = _sumMP;
  return true;
}

SLOTS_NO_SLP bool Payout::FastLines25() noexcept { return FastLines25Body(); }

#ifdef SLOTS_PAYOUT_POPCNT_CLONE
// The same checks compiled for processors with a population count instruction.
__attribute__((target("popcnt"))) SLOTS_NO_SLP bool Payout::FastLines25Popcnt() noexcept {
  return FastLines25Body();
}
#else
SLOTS_NO_SLP bool Payout::FastLines25Popcnt() noexcept { return FastLines25Body(); }
#endif

std::int32_t Payout::GetPayout_25(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  std::int32_t payout = 0;
  if (CountModeStep(bets, payout)) return payout;
  if (_isLongIcon || _isStar) FeatureSteps();
#ifdef SLOTS_PAYOUT_POPCNT_CLONE
  const bool fast = kHasPopcnt ? FastLines25Popcnt() : FastLines25();
#else
  const bool fast = FastLines25();
#endif
  if (!fast) {
    CheckHits_25(5);
    for (std::int32_t level = 4; level >= 2 && !(_sumMP > 0); --level) CheckHits_25(level);
  }
  return Finish(bets);
}

// ---------------------------------------------------------------------------------------------
// The fast 9-line evaluation: each line's symbol set is the OR of its cells' bits, decoded
// through the table built at set-up. A grid with a code outside the symbol codes goes the
// literal way.

bool Payout::FastGrid() noexcept {
  for (std::size_t a = 1; a < 16; ++a) {
    const std::int32_t code = generated[a];
    if (code < 0 || code > 23 || kCodeBit[static_cast<std::size_t>(code)] < 0) return false;
    bits_[a] = 1u << kCodeBit[static_cast<std::size_t>(code)];
  }
  for (std::size_t line = 0; line < kLines9.size(); ++line) {
    const auto& c = kLines9[line];
    std::uint32_t m = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      m |= bits_[static_cast<std::size_t>(c[k])];
      if (k >= 1) masks_[k - 1][line] = m;
    }
  }
  return true;
}

namespace {
// Jackpot rank by decoded pay index: 0, 1, 2 are Collosal, Monster, Mega; 9 is Mini.
constexpr std::array<std::int32_t, 12> kRankOf{3, 2, 1, -1, -1, -1, -1, -1, -1, 0, -1, -1};
// One count of pay index i in the packed per-index counts (5 bits each).
constexpr std::array<std::uint64_t, 12> kPackedOne = [] {
  std::array<std::uint64_t, 12> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::uint64_t{1} << (5 * i);
  return t;
}();
}  // namespace

template <std::int32_t K>
void Payout::FastCheck(std::int32_t& rank) noexcept {
  if (ReelOneAllWild(generated)) return;
  const auto& masks = masks_[static_cast<std::size_t>(K - 2)];
  const auto& pay = pay_[static_cast<std::size_t>(K < 3 ? 0 : K - 3)];
  // One pass without branches on the symbols: each line's result, and the counts per pay
  // index packed 5 bits each (kNone pays and counts nothing).
  std::array<std::int32_t, 9> results;
  std::uint64_t packed = 0;
  std::int32_t lineSum = 0;
  for (std::size_t line = 0; line < masks.size(); ++line) {
    const std::uint32_t m = masks[line];
    std::size_t i;
    if constexpr (K == 2)
      i = (m | kBitWild) == (kBit23 | kBitWild) ? 8 : static_cast<std::size_t>(kNone);
    else
      i = static_cast<std::size_t>(decode_[m]);
    packed += kPackedOne[i];
    std::int32_t r;
    if constexpr (K == 2)
      r = i == 8 ? 1 : 0;
    else
      r = pay[i];
    results[line] = r;
    lineSum += r;
    if constexpr (K == 5) rank = std::max(rank, kRankOf[i]);
  }
  constexpr std::uint64_t kCounted = (std::uint64_t{1} << (5 * 11)) - 1;  // indexes 0..10
  if (packed & kCounted) {
    if constexpr (K == 2) {
      count2 += static_cast<std::int32_t>((packed >> 40) & 31);
    } else {
      auto& counter = K == 5 ? count5 : K == 4 ? count4 : count3;
      for (std::size_t i = 0; i < 11; ++i) counter[i] += static_cast<std::int32_t>((packed >> (5 * i)) & 31);
    }
  }
  // Entries are never negative: a line sum of 0 means no line paid. Otherwise add the results
  // of 1 or more in index order; while every partial sum is a whole number below 2^24 (the
  // common case) one float add of the integer sum gives the same value.
  if (lineSum != 0) {
    for (std::size_t line = 0; line < results.size(); ++line)
      if (results[line] >= 1) _lines9[line] = true;
    constexpr float kExact = 16777216.0f;
    const float start = _sumMP;
    if (lineSum < (1 << 24) && start == std::trunc(start) &&
        std::fabs(start) + static_cast<float>(lineSum) < kExact) {
      _sumMP = start + static_cast<float>(lineSum);
    } else {
      for (const std::int32_t r : results)
        if (r >= 1) _sumMP += static_cast<float>(r);
    }
  }
  if constexpr (K == 5) {
    if (rank >= 0) JackPot = kJackpotNames[rank];
  }
}

void Payout::FastCascade() noexcept {
  std::int32_t rank = -1;
  FastCheck<5>(rank);
  if (_sumMP > 0) return;
  FastCheck<4>(rank);
  if (_sumMP > 0) return;
  FastCheck<3>(rank);
  if (_sumMP > 0) return;
  FastCheck<2>(rank);
}

std::int32_t Payout::GetPayout_9(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  if (FastGrid()) {
    FastCascade();
  } else {
    CheckHits_9(5);
    for (std::int32_t level = 4; level >= 2 && !(_sumMP > 0); --level) CheckHits_9(level);
  }
  if (!(_sumMP > 0)) return 0;
  return Pay(bets, _sumMP);
}

// ---------------------------------------------------------------------------------------------
// Long icon and count mode

void Payout::CheckLongIcon() noexcept {
  for (std::size_t r = 1; r <= 5; ++r)
    if (generated[3 * r - 2] == 0 && generated[3 * r - 1] == 0 && generated[3 * r] == 0) ++Progress;
}

std::int32_t Payout::CheckProgress() noexcept {
  if (Progress >= 6) {
    Progress = 0;
    Rewarded = true;
    ++LongIconRewardCount_;
    return Mul(LongIconReward_, 6);
  }
  if (Rewarded) Rewarded = false;
  return 0;
}

void Payout::IconCount(const Grid& generated_icon) {
  IconCount_.fill(0);
  Progress = 0;
  CheckLongIcon();
  IconCount_[0] = Progress;
  // Counted codes 2, 3, 5, 7, 11 go to entries 1..5; counted without a branch per cell.
  static constexpr std::array<std::uint8_t, 24> kEntry{0, 0, 1, 2, 0, 3, 0, 4, 0, 0, 0, 5};
  std::array<std::int32_t, 6> counts{};
  for (std::size_t a = 1; a < 16; ++a) {
    const std::int32_t code = generated_icon[a];
    const std::size_t entry = code >= 0 && code < 24 ? kEntry[static_cast<std::size_t>(code)] : 0;
    ++counts[entry];
  }
  for (std::size_t i = 1; i < 6; ++i) IconCount_[i] = counts[i];
  if (engine::Debug::Enabled()) {
    std::string line;
    for (std::size_t i = 0; i < IconCount_.size(); ++i) {
      if (i) line += ' ';
      line += std::to_string(IconCount_[i]);
    }
    engine::Debug::Log(line);
  }
}

std::int32_t Payout::GetCount(const Grid& generated_icon) {
  IconCount(generated_icon);
  std::int32_t sum = IconCount_[0] >= 1 ? Mul(IconCount_[0], IconCountPay_[0]) : 0;
  for (std::size_t i = 1; i < 6; ++i)
    if (IconCount_[i] >= 2) sum += Mul(IconCount_[i], IconCountPay_[i]);
  return sum;
}

// ---------------------------------------------------------------------------------------------
// Star and collection

std::int32_t Payout::Count_Star(const Grid& generated_icon) noexcept {
  std::int32_t n = 0;
  for (std::size_t a = 1; a < 16; ++a)
    if (generated_icon[a] == 23) n += 3;
  return n;
}

std::int32_t Payout::GetStar(const Grid& generated_icon) noexcept {
  const std::int32_t n = Count_Star(generated_icon);
  if (n < 3 || n > 9) return 0;
  const auto i = static_cast<std::size_t>(n - 3);
  ++StarCount_[i];
  // A star machine whose table set was chosen by an earlier rule has no star table: its star
  // step pays nothing.
  return i < mp_star.size() ? mp_star[i] : 0;
}

std::int32_t Payout::GetCollection(std::int32_t groupCode) noexcept {
  if (groupCode < 0 || groupCode > 2) return 0;
  const auto g = static_cast<std::size_t>(groupCode);
  _countGroup[g] = CollectionSum(groupCode);
  return _countGroup[g];
}

void Payout::CountReset(std::int32_t groupNum) noexcept {
  if (groupNum != 0 && groupNum != 3 && groupNum != 6) return;
  for (auto i = static_cast<std::size_t>(groupNum); i < static_cast<std::size_t>(groupNum) + 3; ++i) {
    count3[i] = 0;
    count4[i] = 0;
    count5[i] = 0;
  }
  if (groupNum == 6) count2 = 0;
}

std::int32_t Payout::PayoutCollection() noexcept {
  if (_countCollection >= 1) _countCollection = 0;
  for (std::size_t g = 0; g < 3; ++g) {
    if (GetCollection(static_cast<std::int32_t>(g)) >= kCollectionThreshold[g]) {
      _countRemain[g] = _countGroup[g] - kCollectionThreshold[g];
      CountReset(static_cast<std::int32_t>(3 * g));
      _countCollection += _collectionPay[g];
    }
  }
  return _countCollection > 0 ? _countCollection : 0;
}

}  // namespace slots
