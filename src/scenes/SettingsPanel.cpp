/*
 * Builds the settings panel and carries out its switches. A click on a row changes a copy of the
 * current settings and passes it to PlayerSettings::Apply, which makes it hold at once and writes
 * it. The panel stores no values of its own: Update reads the captions afresh from the volume and
 * the settings, so they also follow changes made elsewhere. AddSettings creates the gear, the
 * panel and its buttons, wires them together and leaves the panel closed.
 */
#include "scenes/SettingsPanel.h"

#include "a11y/Announcer.h"
#include "engine/Audio.h"
#include "scenes/Layout.h"
#include "settings/Settings.h"

namespace slots::ui {
namespace {

// The row gets an empty rectangle here and sort order 41, one above the panel's 40, so that it is
// drawn over the card.
engine::Button& AddRow(engine::Scene& s, engine::GameObject& parent, const std::string& name,
                       const ButtonLook& look, const std::function<void()>& action) {
  auto& b = AddButton(s, name, {}, "", look, 41);
  b.gameObject().SetParent(&parent);
  b.onClick.push_back(action);
  return b;
}

// Holds the change and writes it; a write that failed is said now and shown under the panel
// until a later change is written.
void Keep(const Settings& s) {
  (void)PlayerSettings::Apply(s, [](const std::string& problem) { a11y::Announcer::Say(problem); });
}

}  // namespace

// Goes by the actual volume, not the stored switch; any volume other than 0 counts as on.
std::string SettingsPanel::SoundCaption() {
  return engine::AudioListener::volume() != 0.0f ? "Sound: On" : "Sound: Off";
}

// Shows the motion in effect, so while the setting follows the system the caption shows the
// system's choice.
std::string SettingsPanel::MotionCaption() {
  return PlayerSettings::ReducedMotion() ? "Reduced motion: On" : "Reduced motion: Off";
}

std::string SettingsPanel::ReminderCaption() {
  const std::int32_t m = PlayerSettings::Current().reminderMinutes;
  return m > 0 ? "Reality check: " + std::to_string(m) + " min" : "Reality check: off";
}

// Starts from a copy of the current settings, since the whole set is written: motion, reminder and
// window size must be carried over.
void KeepSoundSetting() {
  Settings s = PlayerSettings::Current();
  s.sound = engine::AudioListener::volume() != 0.0f;
  Keep(s);
}

void SettingsPanel::Open() {
  gameObject().SetActive(true);
  // Refreshes the captions now, so the panel doesn't open with those of its last use.
  Update();
  a11y::Announcer::Say("Settings");
}

void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::ToggleSound() {
  if (soundSwitch)
    soundSwitch();
  else
    engine::AudioListener::SetVolume(engine::AudioListener::volume() == 0.0f ? 1.0f : 0.0f);
  // Must come after the flip, because it stores whatever the volume is at this moment.
  KeepSoundSetting();
}

void SettingsPanel::ToggleMotion() {
  Settings s = PlayerSettings::Current();
  // Flips the motion in effect, not the stored value. From System with the system asking for
  // reduced motion, the first click gives Full; this switch never goes back to System.
  s.motion = PlayerSettings::ReducedMotion() ? Settings::Motion::Full : Settings::Motion::Reduced;
  Keep(s);
}

void SettingsPanel::NextReminder() {
  Settings s = PlayerSettings::Current();
  s.reminderMinutes = NextReminderChoice(s.reminderMinutes);
  Keep(s);
}

void SettingsPanel::Show(engine::Button* row, const std::string& caption) {
  if (!row) return;
  // The button's label and the text drawn on its face are separate strings, so both are set.
  row->label = caption;
  if (auto* face = row->GetComponent<ButtonFace>()) face->caption = caption;
}

void SettingsPanel::Update() {
  Show(sound, SoundCaption());
  Show(motion, MotionCaption());
  Show(reminder, ReminderCaption());
}

void SettingsPanel::Render(engine::IRenderBackend& b) const {
  const engine::Rect card = layout::SettingsCard();
  // Dims the panel object's whole rectangle first; the card, its rim and the texts go on top.
  b.DrawRect(gameObject().rect, engine::Color{0, 0, 0, 190}, 0, 0);
  b.DrawRect(card, panel, 30, 0);
  b.DrawRect(card, accent, 30, 4);
  b.DrawText("SETTINGS", {card.x, card.y + 20, card.w, 64}, 46, accent, engine::TextAlign::Center, true);
  b.DrawText("A reminder of the time played, the spins and the net result",
             {card.x + 40, card.y + 418, card.w - 80, 70}, 24, engine::Color{230, 230, 240, 255},
             engine::TextAlign::Center, false);
  if (const std::string& problem = PlayerSettings::SaveProblem(); !problem.empty())
    b.DrawText(problem, {card.x + 20, card.y + 492, card.w - 40, 96}, 24, accent, engine::TextAlign::Center,
               false);
}

SettingsPanel& AddSettings(engine::Scene& s, engine::Rect at, const ButtonLook& look, engine::Color accent,
                           engine::Color panel, std::function<void()> soundSwitch) {
  ButtonLook gear = look;
  gear.round = true;
  // The face shows only a gear sign, so the label below gives the control a name in words.
  auto& open = AddButton(s, "Settings", at, "\u2699", gear, 3);
  open.label = "Settings";

  auto& o = s.CreateObject("SettingsPanel");
  o.sortOrder = 40;
  auto& p = o.AddComponent<SettingsPanel>();
  p.accent = accent;
  p.panel = panel;
  p.soundSwitch = std::move(soundSwitch);
  // Has to match the name of the DONE button created below.
  p.cancel = "SettingsDone";
  ButtonLook row = look;
  row.round = false;
  row.fontSize = 34;
  row.radius = 24;
  // The click handlers refer to the panel component itself, so the buttons must not be clicked
  // once it is gone.
  p.sound = &AddRow(s, o, "SettingsSound", row, [&p] { p.ToggleSound(); });
  p.motion = &AddRow(s, o, "SettingsMotion", row, [&p] { p.ToggleMotion(); });
  p.reminder = &AddRow(s, o, "SettingsReminder", row, [&p] { p.NextReminder(); });
  auto& done = AddButton(s, "SettingsDone", {}, "DONE", look, 41);
  done.gameObject().SetParent(&o);
  done.label = "Close settings";
  done.onClick.push_back([&p] { p.Close(); });
  o.SetActive(false);
  open.onClick.push_back([&p] { p.Open(); });
  return p;
}

}  // namespace slots::ui
