// The steps of one spin's evaluation, in the game's order, shared by the fast and literal ways.
#include "core/Evaluate.h"

#include "core/Detail.h"
#include "core/Features.h"
#include "core/Steps.h"

namespace slots::core {
namespace {

using detail::AddChips;
using detail::Pay;

void Begin(FeatureState& s) noexcept {
  s._sumMP = 0;
  s.jackpot = Jackpot::None;
}

// Count mode runs no line check. Multiplier takes the count multiplier so the spin log shows
// what the spin paid; Hits and the line flags keep their values (no line won).
std::int64_t CountModeStep(const Grid& g, const Machine& m, FeatureState& s, std::int32_t bets) noexcept {
  s._sumMP = static_cast<float>(GetCount(g, m, s));
  s.Multiplier = s._sumMP;
  return Pay(bets, s._sumMP);
}

void FeatureSteps(const Grid& g, const Machine& m, FeatureState& s) noexcept {
  if (m.flags.IsLongIcon) {
    CheckLongIcon(g, s);
    s._sumMP += static_cast<float>(CheckProgress(s));
  }
  if (m.flags.IsStar) s._sumMP += static_cast<float>(GetStar(g, m, s));
}

std::int64_t Finish(const Machine& m, FeatureState& s, std::int32_t bets) noexcept {
  if (!(s._sumMP > 0)) return 0;
  if (m.flags.IsCollection) return AddChips(PayoutCollection(m, s), Pay(bets, s._sumMP));
  return Pay(bets, s._sumMP);
}

void LiteralCascade25(const Grid& g, const Machine& m, FeatureState& s) noexcept {
  detail::CheckHits_25(g, m, s, 5);
  for (std::int32_t level = 4; level >= 2 && !(s._sumMP > 0); --level) detail::CheckHits_25(g, m, s, level);
}

void LiteralCascade9(const Grid& g, const Machine& m, FeatureState& s) noexcept {
  detail::CheckHits_9(g, m, s, 5);
  for (std::int32_t level = 4; level >= 2 && !(s._sumMP > 0); --level) detail::CheckHits_9(g, m, s, level);
}

}  // namespace

std::int64_t Evaluate_25(const Grid& g, const Machine& m, FeatureState& s, std::int32_t bets) noexcept {
  Begin(s);
  if (m.flags.IsCountMode) return CountModeStep(g, m, s, bets);
  if (m.flags.IsLongIcon || m.flags.IsStar) FeatureSteps(g, m, s);
  if (!detail::FastLines25(g, m, s)) LiteralCascade25(g, m, s);
  return Finish(m, s, bets);
}

std::int64_t LiteralEvaluate_25(const Grid& g, const Machine& m, FeatureState& s,
                                std::int32_t bets) noexcept {
  Begin(s);
  if (m.flags.IsCountMode) return CountModeStep(g, m, s, bets);
  FeatureSteps(g, m, s);
  LiteralCascade25(g, m, s);
  return Finish(m, s, bets);
}

std::int64_t Evaluate_9(const Grid& g, const Machine& m, FeatureState& s, std::int32_t bets) noexcept {
  Begin(s);
  if (!detail::FastLines9(g, m, s)) LiteralCascade9(g, m, s);
  if (!(s._sumMP > 0)) return 0;
  return Pay(bets, s._sumMP);
}

std::int64_t LiteralEvaluate_9(const Grid& g, const Machine& m, FeatureState& s, std::int32_t bets) noexcept {
  Begin(s);
  LiteralCascade9(g, m, s);
  if (!(s._sumMP > 0)) return 0;
  return Pay(bets, s._sumMP);
}

}  // namespace slots::core
