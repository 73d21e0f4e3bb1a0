// Leaving a machine with free spins still to play gives them up. Back and Escape ask first:
// a panel "Leave and lose N free spins?" with "Stay" (back to play; Escape too) and "Leave"
// (they are given up and the scene is left). A spin whose reels roll is stopped and shown
// first, so the count asked about is the one after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Backend.h"
#include "engine/UI.h"
#include "scenes/Widgets.h"

namespace slots {
class SpinBtn;
}

namespace slots::ui {

// The question, on the object "LeavePanel" (active only while asked).
class LeavePanel : public engine::ModalLayer {
 public:
  std::string question;
  engine::Color accent{255, 200, 60, 255};
  engine::Color panel{20, 20, 40, 245};
  void Render(engine::IRenderBackend& b) const override;
};

class LeavePrompt : public engine::Component {
 public:
  SpinBtn* spin = nullptr;
  LeavePanel* view = nullptr;
  std::function<void()> leave;  // leaves the scene (the free spins go with it)

  // Back or Escape: stops a rolling spin and shows it, then asks when free spins are left and
  // leaves when none are.
  void Request();
  void Stay();
  void Leave();
  [[nodiscard]] bool showing() const;

  // "Leave and lose N free spins?"
  [[nodiscard]] static std::string Question(std::int32_t freeSpins);

 private:
  void Decide();
};

// The prompt, its panel ("LeavePanel" with "FreeSpinsStay" and "FreeSpinsLeave") and their
// wiring.
LeavePrompt& AddLeavePrompt(engine::Scene& s, SpinBtn& spin, const ButtonLook& look, engine::Color accent,
                            engine::Color panel, std::function<void()> leave);

}  // namespace slots::ui
