// The settings panel, reached from the title and from each machine: the sound switch, reduced
// motion and the reality-check interval. Each change holds at once and is written to the
// settings file. The panel is a modal layer: while it is open nothing beneath it takes input, and
// Escape closes it.
#pragma once

#include <functional>
#include <string>

#include "engine/Backend.h"
#include "engine/UI.h"
#include "scenes/Widgets.h"

namespace slots::ui {

class SettingsPanel : public engine::ModalLayer {
 public:
  engine::Button* sound = nullptr;
  engine::Button* motion = nullptr;
  engine::Button* reminder = nullptr;
  // Flips the sound as the scene's own sound control does (a machine flips its button's picture
  // too); empty: the volume alone.
  std::function<void()> soundSwitch;
  engine::Color accent{255, 200, 60, 255};
  engine::Color panel{20, 20, 40, 245};

  void Open();
  void Close();
  void ToggleSound();
  void ToggleMotion();
  void NextReminder();
  void Update() override;
  void Render(engine::IRenderBackend& b) const override;

  // What the rows say now: "Sound: On", "Reduced motion: Off", "Reality check: 60 min".
  [[nodiscard]] static std::string SoundCaption();
  [[nodiscard]] static std::string MotionCaption();
  [[nodiscard]] static std::string ReminderCaption();

 private:
  void Show(engine::Button* row, const std::string& caption);
};

// Writes the sound switch as the volume now is (after the scene's own sound control).
void KeepSoundSetting();

// The settings control (a gear at `at`, named "Settings") and the panel it opens ("SettingsPanel"
// with "SettingsSound", "SettingsMotion", "SettingsReminder" and "SettingsDone").
SettingsPanel& AddSettings(engine::Scene& s, engine::Rect at, const ButtonLook& look, engine::Color accent,
                           engine::Color panel, std::function<void()> soundSwitch = {});

}  // namespace slots::ui
