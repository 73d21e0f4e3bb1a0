/*
 * Turns changes in a scene into announcements. Narrator mostly polls: each Update compares the
 * level label, the free-spin count, the reward flag and the keyboard focus with what it kept from
 * the frame before, and speaks the difference. Its spin and bet methods speak when they are
 * called. SpinRecorders hands each report to its recorders in turn and skips null entries.
 */
#include "scenes/Narrator.h"

#include "a11y/Announcer.h"
#include "ads/AdManager.h"
#include "engine/Culture.h"
#include "engine/Runtime.h"
#include "engine/UI.h"
#include "spin/SpinBtn.h"

namespace slots::ui {

void SpinRecorders::SpinSettled(const SettledSpin& spin) {
  for (SpinRecorder* r : recorders)
    if (r) r->SpinSettled(spin);
}

void SpinRecorders::SpinDecided(const SettledSpin& spin) {
  for (SpinRecorder* r : recorders)
    if (r) r->SpinDecided(spin);
}

void SpinRecorders::SpinRefused(const std::string& why) {
  for (SpinRecorder* r : recorders)
    if (r) r->SpinRefused(why);
}

void SpinRecorders::BetRefused(const std::string& why) {
  for (SpinRecorder* r : recorders)
    if (r) r->BetRefused(why);
}

void Narrator::Update() {
  // The first frame takes the current free spins, reward flag and level as the starting point, so
  // what was already there is not announced as new.
  if (!arrived_) {
    arrived_ = true;
    std::string text = arrival;
    if (balance && !balance->text.empty()) text += (text.empty() ? "" : ". ") + balance->text;
    a11y::Announcer::Say(text);
    if (spin) freeSpinsSeen_ = spin->_freespinCount;
    rewarded_ = AdManager::IsRewarded;
    if (level) levelSeen_ = level->text;
  }
  if (level && level->text != levelSeen_) {
    // The label shows the level as a number once the account is shown; a reload that lowers it
    // is no level-up.
    const auto number = [](const std::string& t) {
      return !t.empty() && t.size() < 4 && t.find_first_not_of("0123456789") == std::string::npos
                 ? std::stoi(t)
                 : -1;
    };
    // Compares as numbers, since as text "10" sorts before "9". Blank or other text gives -1, so
    // the label's first filling is not a level-up.
    const int now = number(level->text), before = number(levelSeen_);
    if (now > before && before >= 0) a11y::Announcer::Say(a11y::LevelUpText(now));
    levelSeen_ = level->text;
  }
  // Speaks only when the flag turns on, not on every frame it stays on.
  if (AdManager::IsRewarded && !rewarded_ && rewardText && !rewardText->text.empty())
    a11y::Announcer::Say(a11y::RewardText(rewardText->text));
  rewarded_ = AdManager::IsRewarded;
  if (spin && spin->_freespinCount != freeSpinsSeen_) {
    // From 3 to 13 free spins it says 10; a falling count is only remembered.
    if (spin->_freespinCount > freeSpinsSeen_)
      a11y::Announcer::Say(a11y::FreeSpinsWonText(spin->_freespinCount - freeSpinsSeen_));
    freeSpinsSeen_ = spin->_freespinCount;
  }

  // The focused control, when the keyboard moves, and a button again when its name changes.
  const engine::Runtime* rt = engine::Runtime::Current();
  const std::string focus = rt ? rt->focusRing() : std::string();
  const engine::GameObject* o = focus.empty() ? nullptr : gameObject().scene().Find(focus);
  const std::string name = o ? a11y::SpokenName(*o) : std::string();
  const bool field = o && o->GetComponent<engine::InputField>();
  // An input field is announced when focus reaches it, but not when only its name changes.
  if (focus != focus_ || (!field && name != focusName_)) a11y::Announcer::Say(name);
  focus_ = focus;
  focusName_ = name;
}

void Narrator::SpinSettled(const SettledSpin& s) {
  a11y::Announcer::Say(a11y::SpinText(s, engine::Culture::Current()));
}

void Narrator::SpinRefused(const std::string& why) { a11y::Announcer::Say(a11y::RefusalText(why)); }

void Narrator::BetRefused(const std::string& why) { a11y::Announcer::Say(why); }

Narrator& AddNarrator(engine::Scene& s, std::string arrival) {
  auto& n = s.CreateObject("Narrator").AddComponent<Narrator>();
  n.arrival = std::move(arrival);
  return n;
}

}  // namespace slots::ui
