#include "payout/Payout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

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
    {1, 4, 7, 10, 13}, {2, 5, 8, 11, 14}, {3, 6, 9, 12, 15}, {1, 5, 9, 11, 13}, {3, 5, 7, 11, 15},
    {1, 4, 8, 12, 15}, {3, 6, 8, 10, 13}, {2, 4, 8, 12, 14}, {1, 6, 8, 10, 14},
}};

const char* const kJackpotNames[4] = {"Mini", "Mega", "Monster", "Collosal"};

// Symbol bits of the fast evaluation: bit 0 the long-icon code, bit 1 the wild, bits 2..10 the
// paying symbols by pay index.
constexpr std::array<std::int8_t, 24> MakeCodeBit() {
  std::array<std::int8_t, 24> t{};
  for (auto& v : t) v = -1;
  t[0] = 0;
  t[1] = 1;
  for (std::size_t i = 0; i < kPaying.size(); ++i) t[static_cast<std::size_t>(kPaying[i])] = static_cast<std::int8_t>(i + 2);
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

// ---------------------------------------------------------------------------------------------
// Set-up

void Payout::Setup() {
  static const GameManager kNoHub;  // all flags off
  const GameManager& hub = GameManager::instance ? *GameManager::instance : kNoHub;

  if (hub.IsSingleJackpot && !hub.IsMultiJackpot) mp_Jackpot = single_Jackpot;
  else if (!hub.IsSingleJackpot && hub.IsMultiJackpot) mp_Jackpot = multi_Jackpot;

  if (hub.IsLongIcon) _isLongIcon = true;
  if (hub.IsIcon_9) _isIcon9 = true;
  if (hub.IsIcon_10) _isIcon10 = true;
  if (hub.IsCollection) _isCollection = true;
  if (hub.IsStar) _isStar = true;
  if (hub.IsCountMode) _isCountMode = true;

  const TableSet* set = &kStandard;
  if (hub.IsAny) set = &kAnyMix;
  else if (_isLongIcon && _isIcon9) set = &kLongIcon9;
  else if (_isLongIcon && _isIcon10) set = &kLongIcon10;
  else if (_isCollection) set = &kCollection;
  else if (_isStar) {
    set = &kStar;
    mp_star = kStarPay;
  } else if (hub.IsScatter) set = &kScatter;
  mp_Hit5 = set->hit5;
  mp_Hit4 = set->hit4;
  mp_Hit3 = set->hit3;

  // Decode of the set of symbols on a line (as bits) to its pay index: what the decoders make
  // of the line's product, since the paying codes are distinct primes.
  const bool eleven = mp_Hit5.size() > 9 && mp_Hit4.size() > 9 && mp_Hit3.size() > 9;
  for (std::uint32_t mask = 0; mask < decode_.size(); ++mask) {
    const std::uint32_t paying = mask >> 2;
    std::int8_t idx = kNone;
    if (mask & kBitLong) idx = kNone;  // the product is 0
    else if (std::popcount(paying) == 1) idx = static_cast<std::int8_t>(std::countr_zero(paying));
    else if (eleven && (paying & 0b111111000u) == 0) idx = 9;  // only 2, 3, 5 or wilds alone
    else if (eleven && (paying & 0b000111111u) == 0) idx = 10;  // at least two of 17, 19, 23
    decode_[mask] = idx;
  }
  const std::vector<std::int32_t>* tables[3] = {&mp_Hit3, &mp_Hit4, &mp_Hit5};
  for (std::size_t k = 0; k < 3; ++k) {
    pay_[k].fill(0);  // entry kNone pays nothing
    std::copy_n(tables[k]->begin(), std::min<std::size_t>(tables[k]->size(), 11), pay_[k].begin());
  }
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
        if (i == 0) JackPot = "Collosal";
        else if (i == 1 && JackPot != "Collosal") JackPot = "Monster";
        else if (i == 2 && JackPot != "Collosal" && JackPot != "Monster") JackPot = "Mega";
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
    case 5: return GetMP5(MultiPly(c[0], c[1], c[2], c[3], c[4]));
    case 4: return GetMP4(MultiPly(c[0], c[1], c[2], c[3]));
    case 3: return GetMP3(MultiPly(c[0], c[1], c[2]));
    default: return GetMP2(MultiPly(c[0], c[1]));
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
    for (std::size_t line = 0; line < kLines9.size(); ++line) results[line] = LiteralLine(kLines9[line], hits);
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

// The fast evaluation: each line's symbol set is the OR of its cells' bits, decoded through the
// table built at set-up. A grid with a code outside the symbol codes goes the literal way.
bool Payout::FastGrid(bool nine) noexcept {
  for (std::size_t a = 1; a < 16; ++a) {
    const std::int32_t code = generated[a];
    if (code < 0 || code > 23 || kCodeBit[static_cast<std::size_t>(code)] < 0) return false;
    bits_[a] = 1u << kCodeBit[static_cast<std::size_t>(code)];
  }
  // Two- and three-cell masks of every line; the longer ones are made for the lines that need
  // them (FastCascade).
  const std::size_t count = nine ? kLines9.size() : kLines25.size();
  for (std::size_t line = 0; line < count; ++line) {
    const auto& c = nine ? kLines9[line] : kLines25[line];
    const std::uint32_t m = bits_[static_cast<std::size_t>(c[0])] | bits_[static_cast<std::size_t>(c[1])];
    masks_[0][line] = m;
    masks_[1][line] = m | bits_[static_cast<std::size_t>(c[2])];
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

namespace {
// Line indexes to evaluate, ascending.
struct LineList {
  std::array<std::uint8_t, 25> line;
  std::size_t count = 0;
};
}  // namespace

template <std::int32_t K, bool Nine>
void Payout::FastCheck(const void* listPtr, std::int32_t& rank) noexcept {
  if (ReelOneAllWild(generated)) return;
  const auto& list = *static_cast<const LineList*>(listPtr);
  const auto& masks = masks_[static_cast<std::size_t>(K - 2)];
  const auto& pay = pay_[static_cast<std::size_t>(K < 3 ? 0 : K - 3)];
  // One pass without branches on the symbols: each listed line's result, and the counts per
  // pay index packed 5 bits each (kNone pays and counts nothing; 25 lines fit in 5 bits).
  std::array<std::int32_t, 25> results;  // by position in the list
  std::uint64_t packed = 0;
  std::int32_t lineSum = 0;
  for (std::size_t n = 0; n < list.count; ++n) {
    const std::uint32_t m = masks[list.line[n]];
    std::size_t i;
    if constexpr (K == 2) i = (m | kBitWild) == (kBit23 | kBitWild) ? 8 : static_cast<std::size_t>(kNone);
    else i = static_cast<std::size_t>(decode_[m]);
    packed += kPackedOne[i];
    std::int32_t r;
    if constexpr (K == 2) r = i == 8 ? 1 : 0;
    else r = pay[i];
    results[n] = r;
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
    auto& flags = [this]() -> auto& {
      if constexpr (Nine) return _lines9;
      else return _lines25;
    }();
    for (std::size_t n = 0; n < list.count; ++n)
      if (results[n] >= 1) flags[list.line[n]] = true;
    constexpr float kExact = 16777216.0f;
    const float start = _sumMP;
    if (lineSum < (1 << 24) && start == std::trunc(start) && std::fabs(start) + static_cast<float>(lineSum) < kExact) {
      _sumMP = start + static_cast<float>(lineSum);
    } else {
      for (std::size_t n = 0; n < list.count; ++n)
        if (results[n] >= 1) _sumMP += static_cast<float>(results[n]);
    }
  }
  if constexpr (K == 5) {
    if (rank >= 0) JackPot = kJackpotNames[rank];
  }
  if constexpr (!Nine) {
    Hits = K;
    if (K == 5 && rank >= 0) _sumMP += JackpotBonus(JackPot);
    Multiplier = _sumMP;
  }
}

// Lines whose first three cells decode to nothing (a long-icon cell, or symbols that mix
// into no combination) decode to nothing on four and five cells either, since adding cells
// only adds symbols; levels 5 to 3 evaluate the other lines only. Sound for the 25 lines,
// whose evaluated lines never start with a wild; the 9-line check evaluates every line.
template <bool Nine>
void Payout::FastCascade() noexcept {
  LineList all, alive;
  if constexpr (Nine) {
    for (std::uint8_t line = 0; line < 9; ++line) all.line[all.count++] = line;
    alive = all;
  } else {
    const bool skip[4] = {false, generated[1] == 1, generated[2] == 1, generated[3] == 1};
    for (std::uint8_t line = 0; line < 25; ++line) {
      if (skip[kLines25[line][0]]) continue;
      all.line[all.count++] = line;
      alive.line[alive.count] = line;
      alive.count += decode_[masks_[1][line]] != kNone ? 1 : 0;
    }
  }
  for (std::size_t n = 0; n < alive.count; ++n) {
    const std::size_t line = alive.line[n];
    const auto& c = Nine ? kLines9[line] : kLines25[line];
    masks_[2][line] = masks_[1][line] | bits_[static_cast<std::size_t>(c[3])];
    masks_[3][line] = masks_[2][line] | bits_[static_cast<std::size_t>(c[4])];
  }
  std::int32_t rank = -1;
  FastCheck<5, Nine>(&alive, rank);
  if (_sumMP > 0) return;
  FastCheck<4, Nine>(&alive, rank);
  if (_sumMP > 0) return;
  FastCheck<3, Nine>(&alive, rank);
  if (_sumMP > 0) return;
  FastCheck<2, Nine>(&all, rank);
}

std::int32_t Payout::GetPayout_25(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  std::int32_t payout = 0;
  if (CountModeStep(bets, payout)) return payout;
  FeatureSteps();
  if (FastGrid(false)) {
    FastCascade<false>();
  } else {
    CheckHits_25(5);
    for (std::int32_t level = 4; level >= 2 && !(_sumMP > 0); --level) CheckHits_25(level);
  }
  return Finish(bets);
}

std::int32_t Payout::GetPayout_9(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  if (FastGrid(true)) {
    FastCascade<true>();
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
  std::int32_t sum = 0;
  for (std::size_t i = 3 * g; i < 3 * g + 3; ++i) sum += count3[i] + count4[i] + count5[i];
  if (g == 2) sum += count2;
  _countGroup[g] = sum + _countRemain[g];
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
  constexpr std::array<std::int32_t, 3> kThreshold{40, 60, 80};
  for (std::size_t g = 0; g < 3; ++g) {
    if (GetCollection(static_cast<std::int32_t>(g)) >= kThreshold[g]) {
      _countRemain[g] = _countGroup[g] - kThreshold[g];
      CountReset(static_cast<std::int32_t>(3 * g));
      _countCollection += _collectionPay[g];
    }
  }
  return _countCollection > 0 ? _countCollection : 0;
}

}  // namespace slots
