/*
 * Interrupts play at intervals to show the player time, spins and net result, and asks whether to
 * go on. Update polls Due and lets Show fill and activate the panel object, whose active flag is
 * the only record that a reminder is on screen. KeepPlaying restarts the interval in the shared
 * Session and hides the panel; Leave does the same and then runs the scene's callback.
 * AddRealityCheck builds and wires it all.
 */
#include "scenes/RealityCheckPanel.h"

#include "a11y/Announcer.h"
#include "engine/Culture.h"
#include "engine/Runtime.h"
#include "scenes/Layout.h"
#include "settings/RealityCheck.h"
#include "settings/Settings.h"
#include "spin/SpinBtn.h"

namespace slots::ui {
void RealityPanel::Render(engine::IRenderBackend& b) const {
  const engine::Rect kCard = layout::RealityCard();
  b.DrawRect(gameObject().rect, engine::Color{0, 0, 0, 200}, 0, 0);
  b.DrawRect(kCard, panel, 30, 0);
  b.DrawRect(kCard, accent, 30, 4);
  b.DrawText("REALITY CHECK", {kCard.x, kCard.y + 28, kCard.w, 64}, 46, accent, engine::TextAlign::Center,
             true);
  float y = kCard.y + 130;
  for (const auto& line : lines) {
    b.DrawText(line, {kCard.x + 30, y, kCard.w - 60, 64}, 36, engine::Color{255, 255, 255, 255},
               engine::TextAlign::Center, true);
    y += 84;
  }
}

bool RealityCheck::Due() const {
  return Session::Current().ReminderDue(engine::Time::time(), PlayerSettings::Current().reminderMinutes);
}

double RealityCheck::NextFrameIn() const {
  if (showing()) return engine::kNoFrame;
  const double in =
      Session::Current().ReminderIn(engine::Time::time(), PlayerSettings::Current().reminderMinutes);
  // A negative wait from the session is no time to wake at, so it becomes "no frame".
  return in < 0 ? engine::kNoFrame : in;
}

bool RealityCheck::showing() const { return view && view->gameObject().activeSelf(); }

// True from the moment the reminder is due, not only once the panel is up, so no spin slips in
// between the two.
bool RealityCheck::HoldSpin() { return showing() || Due(); }

void RealityCheck::SpinSettled(const SettledSpin& s) {
  // The stake is the line bet times 25, so a bet of 4 counts as 100. A free spin counts as a spin
  // with stake 0, and its payout still counts.
  Session::Current().CountSpin(s.freeSpin > 0 ? 0 : s.bet * 25, s.payout);
}

void RealityCheck::Update() {
  if (showing() || !Due()) return;
  // Between spins only: not while a cycle runs, but as soon as it has settled.
  if (spin && spin->_timerON && !spin->_autoStart) return;
  Show();
}

void RealityCheck::Show() {
  if (!view) return;
  const Session& session = Session::Current();
  const auto& c = engine::Culture::Current();
  view->lines = {PlayedText(engine::Time::time()), SpinsText(session.spins(), c), NetText(session.net(), c)};
  view->gameObject().SetActive(true);
  a11y::Announcer::Say("Reality check. " + view->lines[0] + ". " + view->lines[1] + ". " + view->lines[2]);
}

void RealityCheck::KeepPlaying() {
  Session::Current().KeepPlaying(engine::Time::time());
  if (view) view->gameObject().SetActive(false);
}

void RealityCheck::Leave() {
  // Answered first, so the interval has restarted and the panel is hidden by the time the callback
  // runs.
  KeepPlaying();
  if (leave) leave();
}

RealityCheck& AddRealityCheck(engine::Scene& s, const SpinBtn& spin, const ButtonLook& look,
                              engine::Color accent, engine::Color panel, std::function<void()> leave) {
  auto& o = s.CreateObject("RealityPanel");
  o.sortOrder = 45;
  auto& view = o.AddComponent<RealityPanel>();
  view.accent = accent;
  view.panel = panel;
  auto& check = s.CreateObject("RealityCheck").AddComponent<RealityCheck>();
  // The check keeps plain pointers to spin and view, and the button handlers capture the check by
  // reference, so none of them may die before the others stop being used.
  check.spin = &spin;
  check.view = &view;
  check.leave = std::move(leave);
  ButtonLook big = look;
  big.fontSize = 30;
  auto& keep = AddButton(s, "KeepPlaying", {}, "Keep playing", big, 46);
  keep.label = "Keep playing";
  keep.onClick.push_back([&check] { check.KeepPlaying(); });
  keep.gameObject().SetParent(&o);
  auto& leaveButton = AddButton(s, "Leave", {}, "Leave", big, 46);
  leaveButton.label = "Leave";
  leaveButton.onClick.push_back([&check] { check.Leave(); });
  leaveButton.gameObject().SetParent(&o);
  o.SetActive(false);
  return check;
}

}  // namespace slots::ui
