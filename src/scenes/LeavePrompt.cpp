/*
 * Asks before free spins are given up, with a panel that stays inactive until it is needed.
 * Request waits for a rolling spin, then Decide either leaves at once or shows the question. Stay
 * and Leave both end it by hiding the panel, and only Leave runs the callback.
 */
#include "scenes/LeavePrompt.h"

#include <utility>

#include "a11y/Announcer.h"
#include "engine/Culture.h"
#include "scenes/Layout.h"
#include "spin/SpinBtn.h"

namespace slots::ui {

void LeavePanel::Render(engine::IRenderBackend& b) const {
  const engine::Rect kCard = layout::LeaveCard();
  b.DrawRect(gameObject().rect, engine::Color{0, 0, 0, 200}, 0, 0);
  b.DrawRect(kCard, panel, 30, 0);
  b.DrawRect(kCard, accent, 30, 4);
  b.DrawText(question, {kCard.x + 30, kCard.y + 60, kCard.w - 60, 140}, 40, engine::Color{255, 255, 255, 255},
             engine::TextAlign::Center, true);
}

// 1 gives "1 free spin?", 2 gives "2 free spins?".
std::string LeavePrompt::Question(std::int32_t freeSpins) {
  return "Leave and lose " + engine::Culture::Current().N0(static_cast<double>(freeSpins)) + " free spin" +
         (freeSpins == 1 ? "?" : "s?");
}

bool LeavePrompt::showing() const { return view && view->gameObject().activeSelf(); }

void LeavePrompt::Request() {
  // A second Back while the question is up must not queue another Decide.
  if (showing()) return;
  if (!spin) {
    Decide();
    return;
  }
  // At once between spins (a run of auto-spin ends); after the stopped spin was seen otherwise.
  spin->LeaveAfterRoll([this] { Decide(); });
}

void LeavePrompt::Decide() {
  // Read here rather than in Request, since the spin being stopped can change the count.
  const std::int32_t owed = spin ? spin->times_FreeSpin : 0;
  if (owed <= 0 || !view) {
    if (leave) leave();
    return;
  }
  view->question = Question(owed);
  view->gameObject().SetActive(true);
  a11y::Announcer::Say(view->question);
}

void LeavePrompt::Stay() {
  if (view) view->gameObject().SetActive(false);
}

void LeavePrompt::Leave() {
  // The panel is hidden before the callback, which may replace the scene.
  Stay();
  if (leave) leave();
}

LeavePrompt& AddLeavePrompt(engine::Scene& s, SpinBtn& spin, const ButtonLook& look, engine::Color accent,
                            engine::Color panel, std::function<void()> leave) {
  auto& o = s.CreateObject("LeavePanel");
  o.sortOrder = 47;
  auto& view = o.AddComponent<LeavePanel>();
  view.accent = accent;
  view.panel = panel;
  // Must match the name of the Stay button created below.
  view.cancel = "FreeSpinsStay";
  auto& prompt = s.CreateObject("LeavePrompt").AddComponent<LeavePrompt>();
  prompt.spin = &spin;
  prompt.view = &view;
  prompt.leave = std::move(leave);
  ButtonLook big = look;
  big.fontSize = 32;
  auto& stay = AddButton(s, "FreeSpinsStay", {}, "Stay", big, 48);
  stay.label = "Stay";
  // Captures the prompt by reference, so it must live as long as the button.
  stay.onClick.push_back([&prompt] { prompt.Stay(); });
  stay.gameObject().SetParent(&o);
  auto& go = AddButton(s, "FreeSpinsLeave", {}, "Leave", big, 48);
  go.label = "Leave";
  go.onClick.push_back([&prompt] { prompt.Leave(); });
  go.gameObject().SetParent(&o);
  // The buttons are children of this object, so they hide and show with the panel.
  o.SetActive(false);
  return prompt;
}

}  // namespace slots::ui
