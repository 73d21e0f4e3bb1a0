// The reality check of a machine scene. Once the reminder interval of game time has passed
// (settings), play pauses between spins (a running auto-spin waits, nothing is charged) and a
// panel shows the time played in this session, the spins and the net result in chips, with
// "Keep playing" (the next reminder one interval later) and "Leave" (back to the selection).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/Backend.h"
#include "engine/UI.h"
#include "scenes/Widgets.h"
#include "spin/SettledSpin.h"

namespace slots {
class SpinBtn;
}

namespace slots::ui {

// The panel itself, on the object "RealityPanel" (active only while shown).
class RealityPanel : public engine::ModalLayer {
 public:
  std::array<std::string, 3> lines;  // time played, spins, net result, as shown
  engine::Color accent{255, 200, 60, 255};
  engine::Color panel{20, 20, 40, 245};
  void Render(engine::IRenderBackend& b) const override;
};

// Counts the scene's settled spins into the session, holds the next spin while a reminder is due
// or shown, and shows the panel between spins.
class RealityCheck : public engine::Component, public SpinRecorder, public SpinGate {
 public:
  const SpinBtn* spin = nullptr;
  RealityPanel* view = nullptr;
  std::function<void()> leave;  // what "Leave" does after the reminder is answered

  void Update() override;
  // A frame when the reminder falls due.
  [[nodiscard]] double NextFrameIn() const override;
  [[nodiscard]] bool HoldSpin() override;
  void SpinSettled(const SettledSpin& spin) override;

  void KeepPlaying();
  void Leave();
  [[nodiscard]] bool showing() const;

 private:
  [[nodiscard]] bool Due() const;
  void Show();
};

// The check, its panel ("RealityPanel" with "KeepPlaying" and "Leave") and their wiring.
RealityCheck& AddRealityCheck(engine::Scene& s, const SpinBtn& spin, const ButtonLook& look,
                              engine::Color accent, engine::Color panel, std::function<void()> leave);

}  // namespace slots::ui
