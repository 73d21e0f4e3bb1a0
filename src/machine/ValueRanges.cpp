#include "machine/ValueRanges.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <sstream>

#include "core/Symbols.h"

namespace slots::detail {
namespace {

// A spin longer than a minute is no machine anyone plays; within it a frame's time always counts.
constexpr double kMaxSeconds = 60;
// Counters seeded by a file: eleven of them summed (the collection's group sums) stay far inside
// 32 bits, with room for the counting of a long run.
constexpr std::int64_t kMaxCount = 1'000'000;
// Spins of one scene visit: the spin log holds this many rows.
constexpr std::int64_t kMaxSpins = 1'000'000;
// The long icon's reward is multiplied by 6 and by the bet: keep the product's first step exact.
constexpr std::int64_t kMaxReward = 1'000'000;

struct Rule {
  enum class Kind { Seconds, Finite, FiniteNonNegative, Whole, Code } kind;
  std::int64_t low = 0, high = 0;  // Whole: the bounds, for a number or every entry of an array
};

const std::map<std::string, Rule, std::less<>>& Rules() {
  using K = Rule::Kind;
  static const std::map<std::string, Rule, std::less<>> rules{
      {"GameManager.ScatterIndex", {K::Code}},
      {"Payout.Multiplier", {K::FiniteNonNegative}},
      {"Payout.Progress", {K::Whole, 0, kMaxCount}},
      {"Payout.count2", {K::Whole, 0, kMaxCount}},
      {"Payout.count3", {K::Whole, 0, kMaxCount}},
      {"Payout.count4", {K::Whole, 0, kMaxCount}},
      {"Payout.count5", {K::Whole, 0, kMaxCount}},
      {"Payout._countGroup", {K::Whole, 0, kMaxCount}},
      {"Payout._countCollection", {K::Whole, 0, kMaxCount}},
      {"Payout._LongIconReward", {K::Whole, 0, kMaxReward}},
      {"Payout._LongIconRewardCount", {K::Whole, 0, kMaxCount}},
      {"Payout._StarCount", {K::Whole, 0, kMaxCount}},
      {"Payout._IconCount", {K::Whole, 0, kMaxCount}},
      {"Payout.Hits", {K::Whole, 0, 5}},
      {"SpinBtn._spinTime", {K::Seconds}},
      {"SpinBtn._reelStopInterval", {K::Seconds}},
      {"SpinBtn._totalBalance", {K::Finite}},
      {"SpinBtn._freespinCount", {K::Whole, 0, kMaxCount}},
      {"SpinBtn._betTimes", {K::Whole, 0, kMaxSpins}},
      {"SpinBtn._winCount", {K::Whole, 0, kMaxSpins}},
  };
  return rules;
}

std::string Shown(const toml::node& n) {
  std::ostringstream s;
  if (const auto* f = n.as_floating_point())
    s << f->get();
  else if (const auto* i = n.as_integer())
    s << i->get();
  return s.str();
}

// What the value must be, or "" when it is in range.
std::string Check(const Rule& rule, const toml::node& n) {
  using K = Rule::Kind;
  switch (rule.kind) {
    case K::Seconds:
    case K::Finite:
    case K::FiniteNonNegative: {
      const double v = n.is_integer() ? static_cast<double>(n.as_integer()->get())
                                      : (n.is_floating_point() ? n.as_floating_point()->get() : 0.0);
      const double floatMax = static_cast<double>(std::numeric_limits<float>::max());
      if (rule.kind == K::Seconds && !(v > 0 && v <= kMaxSeconds))
        return "a time in seconds above 0 and at most " + std::to_string(static_cast<int>(kMaxSeconds));
      if (rule.kind == K::FiniteNonNegative && !(v >= 0 && v <= floatMax))
        return "a finite number of at least 0";
      if (!(std::isfinite(v) && std::fabs(v) <= floatMax)) return "a finite number";
      return {};
    }
    case K::Whole: {
      auto inRange = [&](const toml::node& e) {
        const auto* i = e.as_integer();
        return i && i->get() >= rule.low && i->get() <= rule.high;
      };
      const std::string want = "from " + std::to_string(rule.low) + " to " + std::to_string(rule.high);
      if (const auto* a = n.as_array()) {
        for (std::size_t k = 0; k < a->size(); ++k)
          if (!inRange(*a->get(k)))
            return "whole numbers " + want + " (entry " + std::to_string(k + 1) + " is " + Shown(*a->get(k)) +
                   ")";
        return {};
      }
      return inRange(n) ? std::string() : "a whole number " + want;
    }
    case K::Code: {
      const auto* i = n.as_integer();
      if (i && core::IsSymbolCode(i->get())) return {};
      return "a symbol code (" + core::SymbolCodesText() + ")";
    }
  }
  return {};
}

}  // namespace

std::string ValueOutOfRange(const toml::table& root, const std::string& path) {
  for (const auto& [section, node] : root) {
    const auto* table = node.as_table();
    if (!table) continue;
    for (const auto& [key, value] : *table) {
      const auto rule = Rules().find(std::string(section.str()) + "." + std::string(key.str()));
      if (rule == Rules().end()) continue;
      if (const std::string want = Check(rule->second, value); !want.empty()) {
        const std::string found = value.is_array() ? std::string() : " (found " + Shown(value) + ")";
        return path + ":" + std::to_string(key.source().begin.line) + ": key '" + std::string(key.str()) +
               "' in [" + std::string(section.str()) + "] must be " + want + found;
      }
    }
  }
  return {};
}

}  // namespace slots::detail
