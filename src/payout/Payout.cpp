/*
 * Builds a machine description from the hub's flags, then for each spin draws a grid and passes
 * it, with that machine and this object, to the core's evaluation. The object is the evaluation's
 * working state, so the jackpot code and counts it leaves are read here afterwards. The spin
 * methods make sure of the set-up through DrawGrid; GetCount, GetStar and PayoutCollection use the
 * machine as it stands.
 */
#include "payout/Payout.h"

#include "core/Evaluate.h"
#include "core/Features.h"
#include "engine/Debug.h"
#include "reels/RandomGenerator.h"
#include "reels/SceneHub.h"

namespace slots {

void Payout::Setup() {
  static const core::MachineFlags kNoHub;  // all flags off
  const SceneHub* scene = SceneHub::Current();
  const core::MachineFlags& hub = scene ? *scene : kNoHub;

  // With both flags set, or neither, mp_Jackpot keeps the factors it already held.
  if (hub.IsSingleJackpot && !hub.IsMultiJackpot)
    mp_Jackpot = single_Jackpot;
  else if (!hub.IsSingleJackpot && hub.IsMultiJackpot)
    mp_Jackpot = multi_Jackpot;

  // The feature flags, once copied, stay on.
  _isLongIcon = _isLongIcon || hub.IsLongIcon;
  _isIcon9 = _isIcon9 || hub.IsIcon_9;
  _isIcon10 = _isIcon10 || hub.IsIcon_10;
  _isCollection = _isCollection || hub.IsCollection;
  _isStar = _isStar || hub.IsStar;
  _isCountMode = _isCountMode || hub.IsCountMode;
  // The machine is built from the merged flags, so a feature switched on in this component, or
  // kept from an earlier set-up, counts even when the hub has it off.
  core::MachineFlags flags = hub;
  flags.IsLongIcon = _isLongIcon;
  flags.IsIcon_9 = _isIcon9;
  flags.IsIcon_10 = _isIcon10;
  flags.IsCollection = _isCollection;
  flags.IsStar = _isStar;
  flags.IsCountMode = _isCountMode;

  machine_ = core::MakeMachine(flags);
  // These assignments come after MakeMachine so that the component's own arrays replace the values
  // it filled in.
  machine_.jackpotFactor = mp_Jackpot;
  machine_.iconCountPay = IconCountPay_;
  machine_.collectionPay = _collectionPay;
  const core::PayTable& t = machine_.pay;
  const auto n = static_cast<std::ptrdiff_t>(t.entries);
  // These are copies of the first t.entries values of each table; changing them later does not
  // change what machine_ pays.
  mp_Hit5.assign(t.hit5.begin(), t.hit5.begin() + n);
  mp_Hit4.assign(t.hit4.begin(), t.hit4.begin() + n);
  mp_Hit3.assign(t.hit3.begin(), t.hit3.begin() + n);
  if (machine_.hasStarPay) mp_star.assign(machine_.starPay.begin(), machine_.starPay.end());
  JackPot = core::JackpotName(jackpot);
  ready_ = true;
}

bool Payout::DrawGrid() {
  // Covers a spin asked for before Start has run.
  if (!ready_) Setup();
  // When this fails, the caller returns 0 and both the grid and the jackpot name stay those of the
  // spin before.
  const SceneHub* hub = SceneHub::Current();
  if (hub == nullptr || hub->RNG == nullptr) {
    engine::Debug::Log("Payout: no reel generator in the scene; nothing evaluated");
    return false;
  }
  generated = hub->RNG->RNG();
  return true;
}

void Payout::LogIconCount() const {
  // Checked first so that no string is built when logging is off.
  if (!engine::Debug::Enabled()) return;
  std::string line;
  for (std::size_t i = 0; i < IconCount_.size(); ++i) {
    if (i) line += ' ';
    line += std::to_string(IconCount_[i]);
  }
  engine::Debug::Log(line);
}

// Must follow the evaluation, since it names the jackpot code that the evaluation has just left.
void Payout::Finish() {
  JackPot = core::JackpotName(jackpot);
  if (_isCountMode) LogIconCount();
}

std::int64_t Payout::GetPayout_25(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  const std::int64_t payout = core::Evaluate_25(generated, machine_, *this, bets);
  Finish();
  return payout;
}

std::int64_t Payout::LiteralPayout_25(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  const std::int64_t payout = core::LiteralEvaluate_25(generated, machine_, *this, bets);
  Finish();
  return payout;
}

std::int64_t Payout::GetPayout_9(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  const std::int64_t payout = core::Evaluate_9(generated, machine_, *this, bets);
  // Sets the name directly instead of through Finish, so these spins log no symbol counts in count
  // mode.
  JackPot = core::JackpotName(jackpot);
  return payout;
}

std::int64_t Payout::LiteralPayout_9(std::int32_t bets) {
  if (!DrawGrid()) return 0;
  const std::int64_t payout = core::LiteralEvaluate_9(generated, machine_, *this, bets);
  JackPot = core::JackpotName(jackpot);
  return payout;
}

// Works on the grid of the last draw, while the counting methods below take theirs as an argument.
void Payout::CheckLongIcon() noexcept { core::CheckLongIcon(generated, *this); }
std::int32_t Payout::CheckProgress() noexcept { return core::CheckProgress(*this); }

void Payout::IconCount(const Grid& generated_icon) {
  core::IconCount(generated_icon, *this);
  LogIconCount();
}

std::int32_t Payout::GetCount(const Grid& generated_icon) {
  const std::int32_t sum = core::GetCount(generated_icon, machine_, *this);
  LogIconCount();
  return sum;
}

std::int32_t Payout::Count_Star(const Grid& generated_icon) noexcept {
  return core::CountStar(generated_icon);
}
std::int32_t Payout::GetStar(const Grid& generated_icon) noexcept {
  return core::GetStar(generated_icon, machine_, *this);
}
std::int32_t Payout::GetCollection(std::int32_t groupCode) noexcept {
  return core::GetCollection(*this, groupCode);
}
std::int32_t Payout::CollectionSum(std::int32_t groupCode) const noexcept {
  return core::CollectionSum(*this, groupCode);
}
void Payout::CountReset(std::int32_t groupNum) noexcept { core::CountReset(*this, groupNum); }
std::int32_t Payout::PayoutCollection() noexcept { return core::PayoutCollection(machine_, *this); }

}  // namespace slots
