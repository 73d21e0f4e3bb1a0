#include "sim/Stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/FreeSpins.h"
#include "core/SpinBlock.h"
#include "sim/Tally.h"

namespace slots::sim {

namespace {
// Variance of a sample given its count, exact sum and exact sum of squares, in chips².
long double Variance(std::uint64_t n, long double sum, unsigned __int128 sumSq) noexcept {
  if (n < 2) return 0;
  const long double nn = static_cast<long double>(n);
  const long double mean = sum / nn;
  const long double v = (static_cast<long double>(sumSq) - nn * mean * mean) / (nn - 1);
  return v > 0 ? v : 0;
}

// The bucket of payout p when there is no win class (a stake of 0 or less): the thresholds as
// they fall.
std::size_t UnstakedBucket(std::int64_t p, std::int64_t z) noexcept {
  return p == 0        ? 0
         : p < z       ? 1
         : p < 2 * z   ? 2
         : p < 5 * z   ? 3
         : p < 10 * z  ? 4
         : p < 50 * z  ? 5
         : p < 100 * z ? 6
                       : 7;
}

// The bucket of payout p, without branches: 0, 1, 2, 5, 10, 50 and 100 stakes (at 0, 1, 3, 4, 5
// and 6); 3 stakes (at 2) starts a win class only.
std::size_t StakedBucket(std::int64_t p, const std::array<std::int64_t, 7>& at) noexcept {
  return (p != 0 ? 1u : 0u) + (p >= at[0] ? 1u : 0u) + (p >= at[1] ? 1u : 0u) + (p >= at[3] ? 1u : 0u) +
         (p >= at[4] ? 1u : 0u) + (p >= at[5] ? 1u : 0u) + (p >= at[6] ? 1u : 0u);
}

// Win classes by whole stakes: 3-4 lies in the bucket 2-5, 5-9 is the bucket 5-10, 10 and more
// the buckets above.
void AddWinClasses(std::size_t bucket, std::int64_t p, const std::array<std::int64_t, 7>& at,
                   std::uint64_t* classes) noexcept {
  classes[0] += bucket == 3 && p >= at[2] ? 1u : 0u;
  classes[1] += bucket == 4 ? 1u : 0u;
  classes[2] += bucket >= 5 ? 1u : 0u;
}

// Adds the buckets and win classes of `spins` payouts, from how many paid (nonZero) and how
// many reached each of the seven stakes (1, 2, 3, 5, 10, 50, 100): bucket i holds the payouts
// from its threshold up to the next (0, 1, 2, 5, 10, 50 and 100 stakes: atLeast 0, 1, 3, 4, 5,
// 6); 3 stakes (atLeast 2) starts a win class only.
void AddThresholdCounts(std::uint64_t spins, std::uint64_t nonZero, const std::uint64_t* atLeast,
                        std::uint64_t* buckets, std::uint64_t* classes) noexcept {
  const std::uint64_t from[8] = {spins,      nonZero,    atLeast[0], atLeast[1],
                                 atLeast[3], atLeast[4], atLeast[5], atLeast[6]};
  for (std::size_t i = 0; i < 8; ++i) buckets[i] += from[i] - (i < 7 ? from[i + 1] : 0);
  classes[0] += atLeast[2] - atLeast[3];
  classes[1] += atLeast[3] - atLeast[4];
  classes[2] += atLeast[4];
}

// A line item's key (bits 8..14): read as its second byte where the processor stores the low
// byte first, one load with no shift.
template <class Item>
std::size_t ItemKey(const Item* item) noexcept {
  if constexpr (std::endian::native == std::endian::little)
    return reinterpret_cast<const std::uint8_t*>(item)[1] & 0x7Fu;
  else
    return (static_cast<std::uint32_t>(*item) >> 8) & 0x7Fu;
}
}  // namespace

void Tally::Merge(const Tally& o) {
  // Checkpoint i of a shorter run is its total at the end.
  const Checkpoint mine{spins, paid, trials, won, trialSq},
      theirs{o.spins, o.paid, o.trials, o.won, o.trialSq};
  const std::size_t n = std::max(checkpoints.size(), o.checkpoints.size());
  std::vector<Checkpoint> merged(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Checkpoint& a = i < checkpoints.size() ? checkpoints[i] : mine;
    const Checkpoint& b = i < o.checkpoints.size() ? o.checkpoints[i] : theirs;
    merged[i] = {a.spins + b.spins, a.paid + b.paid, a.trials + b.trials, a.won + b.won,
                 a.trialSq + b.trialSq};
  }
  checkpoints = std::move(merged);
  spins += o.spins;
  paid += o.paid;
  hits += o.hits;
  won += o.won;
  wonSq += o.wonSq;
  max = std::max(max, o.max);
  trials += o.trials;
  trialSq += o.trialSq;
  triggers += o.triggers;
  awarded += o.awarded;
  collections += o.collections;
  for (std::size_t i = 0; i < jackpots.size(); ++i) jackpots[i] += o.jackpots[i];
  for (std::size_t i = 0; i < winClasses.size(); ++i) winClasses[i] += o.winClasses[i];
  for (std::size_t i = 0; i < buckets.size(); ++i) buckets[i] += o.buckets[i];
  for (std::size_t g = 0; g < 2; ++g)
    for (std::size_t l = 0; l < 4; ++l)
      for (std::size_t c = 0; c < 16; ++c) lines[g][l][c] += o.lines[g][l][c];
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i] += o.stars[i];
  longIcons += o.longIcons;
  longIconUnits += o.longIconUnits;
  for (std::size_t i = 0; i < countHits.size(); ++i) {
    countHits[i] += o.countHits[i];
    countUnits[i] += o.countUnits[i];
    countSq[i] += o.countSq[i];
  }
  collectionChips += o.collectionChips;
  collectionSq += o.collectionSq;
  freeWon += o.freeWon;
  freeTrialSq += o.freeTrialSq;
}

void Stats::CloseTrial() noexcept {
  if (trialOpen_) {
    ++t_.trials;
    t_.trialSq += static_cast<Squares>(trial_ * trial_);
    t_.freeTrialSq += static_cast<Squares>(trialFree_ * trialFree_);
  }
  trial_ = 0;
  trialFree_ = 0;
}

void Stats::Add(const SpinOutcome& o, const SpinSources* src) noexcept {
  ++t_.spins;
  // The figures hold payouts of the int range (their squares fit 63 bits), as the simulator plays.
  const std::int64_t p = std::min<std::int64_t>(o.payout, std::numeric_limits<std::int32_t>::max());
  // A trial is one paid spin and the free spins played until the next paid spin: trials are
  // what the player pays for, so the RTP's uncertainty comes from their spread.
  if (!o.free) {
    ++t_.paid;
    CloseTrial();
    trialOpen_ = true;
  } else {
    t_.freeWon += p;
    trialFree_ += p;
  }
  if (o.freeSpinsAwarded > 0) {
    ++t_.triggers;
    t_.awarded += static_cast<std::uint64_t>(o.freeSpinsAwarded);
  }
  if (const int j = core::JackpotIndex(o.jackpot); j >= 0) ++t_.jackpots[static_cast<std::size_t>(j)];
  if (o.collectionAward > 0) {
    ++t_.collections;
    t_.collectionChips += o.collectionAward;
    t_.collectionSq += static_cast<std::uint64_t>(std::int64_t{o.collectionAward} * o.collectionAward);
  }
  if (src) {
    if (src->level >= 2 && src->level <= 5) {
      auto& row = t_.lines[o.free ? 1 : 0][static_cast<std::size_t>(src->level - 2)];
      for (std::size_t c = 0; c < 16; ++c) row[c] += src->lines[c];
    }
    if (src->starCells >= 1 && src->starCells <= 3) ++t_.stars[static_cast<std::size_t>(src->starCells)];
    if (src->longIcon != 0) {
      ++t_.longIcons;
      t_.longIconUnits += src->longIcon;
    }
    for (std::size_t i = 0; i < src->count.size(); ++i) {
      const std::int64_t u = src->count[i];
      if (u == 0) continue;
      ++t_.countHits[i];
      t_.countUnits[i] += u;
      t_.countSq[i] += static_cast<Squares>(static_cast<Chips>(u) * u);
    }
  }
  // Whether a spin pays, and how much, follows no pattern a branch could learn: the rest is
  // added up without branches (a payout of 0 adds nothing to the sums).
  t_.won += p;
  trial_ += p;
  t_.wonSq += static_cast<std::uint64_t>(p * p);  // |p| < 2^31: the square fits 63 bits
  t_.max = std::max(t_.max, static_cast<std::int32_t>(p));
  t_.hits += p >= 1 ? 1u : 0u;
  if (stake_ <= 0) [[unlikely]] {  // no win class
    ++t_.buckets[UnstakedBucket(p, stake_)];
    return;
  }
  const std::size_t b = StakedBucket(p, at_);
  ++t_.buckets[b];
  AddWinClasses(b, p, at_, t_.winClasses.data());
}

void Stats::AddBlock(const Block& b, [[maybe_unused]] core::VectorUnit unit) noexcept {
  const int n = b.count;
  if (n <= 0) return;
  t_.spins += static_cast<std::uint64_t>(n);
  // The block's squares, for the trials; 0 where the lanes keep them (they add them to the
  // trials' when every spin was paid).
  Squares squares = 0;
#if defined(__x86_64__)
  if (unit == core::VectorUnit::Avx512 && stake_ > 0 && n <= 64 && b.jackpot) {
    detail::AddPayoutsAvx512(b.payout, b.jackpot, n, below_.data(), !b.free, lanes_);
    lanes_.spins += static_cast<std::uint64_t>(n);
    if (++lanes_.blocks == detail::kLaneBlocks) Flush();
  } else
#endif
  {
    // The figures of each payout, without branches, in locals.
    std::int64_t won = 0;
    std::int32_t most = t_.max;
    std::uint64_t hits = 0, buckets[8] = {}, classes[3] = {};
    const bool staked = stake_ > 0;
    if (staked && n <= 64 && b.jackpot) {
      detail::PayoutSums sums;
      sums.max = most;
#if defined(__x86_64__)
      if (unit == core::VectorUnit::Avx2)
        detail::SumPayoutsAvx2(b.payout, b.jackpot, n, at_.data(), sums);
      else
#endif
        detail::SumPayoutsPortable(b.payout, b.jackpot, n, at_.data(), sums);
      won = sums.won;
      squares = static_cast<unsigned __int128>(sums.squares[1]) << 64 | sums.squares[0];
      most = sums.max;
      hits = sums.hits;
      AddThresholdCounts(static_cast<std::uint64_t>(n), sums.nonZero, sums.atLeast, buckets, classes);
      for (std::size_t i = 0; i < 4; ++i) t_.jackpots[i] += sums.jackpots[i];
    } else {
      for (int k = 0; k < n; ++k) {
        const std::int64_t p = b.payout[k];
        won += p;
        squares += static_cast<std::uint64_t>(p * p);
        most = std::max(most, b.payout[k]);
        hits += p >= 1 ? 1u : 0u;
        if (!staked) [[unlikely]] {
          ++buckets[UnstakedBucket(p, stake_)];
          continue;
        }
        const std::size_t bucket = StakedBucket(p, at_);
        ++buckets[bucket];
        AddWinClasses(bucket, p, at_, classes);
      }
      if (b.jackpot) {
        std::uint64_t found[5] = {};
        for (int k = 0; k < n; ++k) ++found[static_cast<std::size_t>(std::clamp(b.jackpot[k], -1, 3) + 1)];
        for (std::size_t i = 0; i < 4; ++i) t_.jackpots[i] += found[i + 1];
      }
    }
    t_.won += won;
    t_.wonSq += squares;
    t_.max = most;
    t_.hits += hits;
    for (std::size_t i = 0; i < 8; ++i) t_.buckets[i] += buckets[i];
    for (std::size_t i = 0; i < 3; ++i) t_.winClasses[i] += classes[i];
  }
  // The lines of the spins whose multiplier ended above 0, by key.
  if (b.multiplier && b.items[0] && b.items[1] && b.items[2] && n <= 64) {
    std::uint64_t paying = 0;
    // The packed items, where the evaluation packed them (in the paid game, whose keys need no
    // free-spin bit).
    if (b.lineItems && !b.free && b.lineCount >= 0 && b.lineCount <= 3 * n) {
      // In fours: the zeros after the last add nothing.
      const std::uint32_t* items = b.lineItems;
      auto key = [items](int i) { return ItemKey(items + i); };
      for (int i = 0; i < b.lineCount; i += 4) {
        pending_[0][key(i)] += items[i] & detail::kItemCounts;
        pending_[1][key(i + 1)] += items[i + 1] & detail::kItemCounts;
        pending_[2][key(i + 2)] += items[i + 2] & detail::kItemCounts;
        pending_[3][key(i + 3)] += items[i + 3] & detail::kItemCounts;
      }
      pendingItems_ += b.lineCount;
      t_.lines[0][0][9] += static_cast<std::uint64_t>(b.lineTwoCells);
      if (b.stars)
        for (int k = 0; k < n; ++k) paying |= static_cast<std::uint64_t>(b.multiplier[k] > 0) << k;
    }
#if defined(__x86_64__)
    else if (unit == core::VectorUnit::Avx512) {
      std::uint32_t counts[detail::kLineItemsMax], keys[detail::kLineItemsMax];
      const int count = detail::CollectLinesAvx512(b.multiplier, b.items, b.free, n, counts, keys, paying);
      // In fours: the zeros after the last add nothing.
      for (int i = 0; i < count; i += 4) {
        pending_[0][keys[i]] += counts[i];
        pending_[1][keys[i + 1]] += counts[i + 1];
        pending_[2][keys[i + 2]] += counts[i + 2];
        pending_[3][keys[i + 3]] += counts[i + 3];
      }
      pendingItems_ += count;
    }
#endif
    else {
#if defined(__x86_64__)
      if (unit == core::VectorUnit::Avx2)
        paying = detail::PayingAvx2(b.multiplier, n);
      else
#endif
        paying = detail::PayingPortable(b.multiplier, n);
      // Only the paying spins; an item of no lines adds nothing.
      auto settle = [this](std::size_t row, std::uint32_t item) {
        pending_[row][(item >> 8) & 0x7Fu] += item & detail::kItemCounts;
      };
      const auto* rows = b.items;
      if (!b.free) {
        for (std::uint64_t m = paying; m; m &= m - 1) {
          const auto k = static_cast<std::size_t>(std::countr_zero(m));
          for (std::size_t r = 0; r < 3; ++r)
            pending_[r][ItemKey(rows[r] + k)] += static_cast<std::uint32_t>(rows[r][k]) & detail::kItemCounts;
        }
      } else {
        for (std::uint64_t m = paying; m; m &= m - 1) {
          const auto k = static_cast<std::size_t>(std::countr_zero(m));
          const std::uint32_t free = (b.free[k] & 1) ? detail::kItemFree : 0u;
          for (std::size_t r = 0; r < 3; ++r) settle(r, static_cast<std::uint32_t>(rows[r][k]) | free);
        }
      }
      pendingItems_ += 3 * std::popcount(paying);
    }
    // An item adds at most 9 to the low half of a count.
    if (pendingItems_ > kPendingItems) FlushLines();
    if (b.stars) {
      for (std::uint64_t m = paying; m; m &= m - 1) {
        const std::int32_t c = b.stars[std::countr_zero(m)];
        if (c >= 1 && c <= 3) ++t_.stars[static_cast<std::size_t>(c)];
      }
    }
  }
  if (b.countUnits[0]) {
    // Without branches: an entry that paid nothing adds 0 to the sums.
    for (std::size_t i = 0; i < 6; ++i) {
      std::uint64_t hit = 0;
      std::int64_t units = 0;
      Squares sq = 0;
      for (int k = 0; k < n; ++k) {
        const std::int64_t u = b.countUnits[i][k];
        hit += u != 0 ? 1u : 0u;
        units += u;
        sq += static_cast<Squares>(static_cast<Chips>(u) * u);
      }
      t_.countHits[i] += hit;
      t_.countUnits[i] += units;
      t_.countSq[i] += sq;
    }
  }
  // Trials, in order.
  if (!b.free) {
    // Every spin paid: each spin closes the trial before it and opens its own.
    const std::int64_t last = b.payout[n - 1];
    CloseTrial();
    t_.trials += static_cast<std::uint64_t>(n - 1);
    // Modulo 2^128: where the lanes keep the squares, the total is whole once they are added.
    t_.trialSq += squares - static_cast<std::uint64_t>(last * last);
    t_.paid += static_cast<std::uint64_t>(n);
    trial_ = last;
    trialOpen_ = true;
  } else {
    for (int k = 0; k < n; ++k) {
      if (!b.free[k]) {
        ++t_.paid;
        CloseTrial();
        trialOpen_ = true;
      } else {
        t_.freeWon += b.payout[k];
        trialFree_ += b.payout[k];
      }
      trial_ += b.payout[k];
    }
  }
  if (b.awarded) {
    for (int k = 0; k < n; ++k) {
      const std::int32_t a = b.awarded[k];
      t_.triggers += a > 0 ? 1u : 0u;
      t_.awarded += a > 0 ? static_cast<std::uint64_t>(a) : 0u;
    }
  }
  if (b.collection) {
    for (int k = 0; k < n; ++k) {
      const std::int32_t a = b.collection[k];
      if (a <= 0) continue;
      ++t_.collections;
      t_.collectionChips += a;
      t_.collectionSq += static_cast<std::uint64_t>(std::int64_t{a} * a);
    }
  }
}

void Stats::Flush() noexcept {
  detail::LaneSums& l = lanes_;
  if (l.blocks == 0) return;
  std::uint64_t counts[12] = {};
  for (std::size_t a = 0; a < 3; ++a)
    for (const std::uint32_t v : l.counts[a])
      for (std::size_t c = 0; c < 4; ++c) counts[4 * a + c] += (v >> (8 * c)) & 0xFFu;
  for (const std::int32_t m : l.max) t_.max = std::max(t_.max, m);
  for (const std::int64_t w : l.won) t_.won += w;
  Squares squares[2] = {};
  for (std::size_t paid = 0; paid < 2; ++paid) {
    std::uint64_t low = 0, high = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      low += l.squares[paid][0][i];
      high += l.squares[paid][1][i];
    }
    squares[paid] = (static_cast<Squares>(high) << 32) + low;
  }
  t_.wonSq += squares[0] + squares[1];
  t_.trialSq += squares[1];
  // Payouts are never negative: the paying ones are those of 1 chip or more.
  t_.hits += counts[0];
  AddThresholdCounts(l.spins, counts[0], counts + 1, t_.buckets.data(), t_.winClasses.data());
  for (std::size_t i = 0; i < 4; ++i) t_.jackpots[i] += counts[8 + i];
  l = {};
}

void Stats::Mark() {
  Flush();
  t_.checkpoints.push_back({t_.spins, t_.paid, t_.trials, t_.won, t_.trialSq});
}

void Stats::FlushLines() noexcept {
  // The four copies together stay below 2^16 in the low half: at most kPendingItems + 192 items
  // of nine lines each. The rest counts the lines of the
  // row's mixed class, its pure lines among them (every cell of a pure line is the row's symbol
  // or a wild, and both carry its class): the mixed combination's are the difference, and a
  // symbol of no mixed class, or a machine without them, has none. Two cells pay only for 23
  // alone.
  for (std::size_t key = 0; key < pending_[0].size(); ++key) {
    const std::uint64_t v = pending_[0][key] + pending_[1][key] + pending_[2][key] + pending_[3][key];
    const std::size_t level = (key >> 4) & 3, symbol = key & 15;
    auto& row = t_.lines[key >> 6][level];
    const std::uint64_t pure = v & 0xFFFFu;
    if (level == 0) {
      if (symbol == 9) row[9] += pure;
      continue;
    }
    row[symbol] += pure;
    const std::size_t mixed = kMixedOf[symbol];
    if (mixed == kNoClass) continue;
    const std::uint64_t all = mixed == kMixedLow ? v >> 16 : v >> 24;
    if (all > pure) row[mixed] += all - pure;
  }
  pending_ = {};
  pendingItems_ = 0;
}

void Stats::Finish() noexcept {
  Flush();
  FlushLines();
  if (!trialOpen_) return;
  CloseTrial();
  trialOpen_ = false;
}

double Stats::rtp() const noexcept {
  const Chips bet = totalBet();
  return bet > 0 ? static_cast<double>(static_cast<long double>(t_.won) / static_cast<long double>(bet))
                 : 0.0;
}

double Stats::trialSd() const noexcept {
  // Every spin's payout belongs to exactly one closed trial, so the trial sum is t_.won.
  const long double s = static_cast<long double>(stake_);
  return static_cast<double>(std::sqrt(Variance(t_.trials, static_cast<long double>(t_.won), t_.trialSq)) /
                             s);
}

double Stats::rtpCi95() const noexcept {
  // RTP = mean trial payout in stakes (each trial costs one stake); its 95% half-width is
  // 1.96 sd/sqrt(n) over the n paid spins.
  if (t_.paid == 0) return 0;
  return 1.96 * trialSd() / std::sqrt(static_cast<double>(t_.paid));
}

double Stats::hitRate() const noexcept {
  return t_.spins ? static_cast<double>(t_.hits) / static_cast<double>(t_.spins) : 0.0;
}

double Stats::sd() const noexcept {
  const long double s = static_cast<long double>(stake_);
  return static_cast<double>(std::sqrt(Variance(t_.spins, static_cast<long double>(t_.won), t_.wonSq)) / s);
}

double Stats::maxWin() const noexcept { return static_cast<double>(t_.max) / static_cast<double>(stake_); }

namespace {
// The decimal digits of v, with a leading minus when negative: written back to front into a
// buffer that holds the longest 128-bit value.
std::string Decimal(Squares v, bool negative) {
  std::array<char, 41> buf{};
  std::size_t at = buf.size();
  do {
    buf[--at] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  if (negative) buf[--at] = '-';
  return std::string(buf.data() + at, buf.size() - at);
}
}  // namespace

std::string ToString(Squares v) { return Decimal(v, false); }

std::string ToString(Chips v) {
  if (v >= 0) return Decimal(static_cast<Squares>(v), false);
  return Decimal(static_cast<Squares>(-(v + 1)) + 1, true);
}

bool ParseSquares(std::string_view text, Squares& out) noexcept {
  if (text.empty() || text.size() > 39) return false;
  Squares v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const Squares next = v * 10 + static_cast<unsigned>(c - '0');
    if (next / 10 != v) return false;  // beyond 2^128
    v = next;
  }
  out = v;
  return true;
}

bool ParseChips(std::string_view text, Chips& out) noexcept {
  const bool negative = !text.empty() && text[0] == '-';
  Squares v = 0;
  if (!ParseSquares(negative ? text.substr(1) : text, v)) return false;
  const Squares limit = static_cast<Squares>(1) << 127;
  if (v > (negative ? limit : limit - 1)) return false;
  out = negative ? static_cast<Chips>(~v + 1) : static_cast<Chips>(v);
  return true;
}

}  // namespace slots::sim
