// Tells the announcer what a sighted player sees change in a scene: the scene on arrival (with
// the balance in a machine), each settled spin, a refused spin, a reward credited, free spins
// won, a level reached, and the control the keyboard moves to (again when its name changes, as a switch
// does). Also fans the spin controller's reports out to every recorder of the scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "spin/SettledSpin.h"

namespace engine {
class Text;
}

namespace slots {
class SpinBtn;
}

namespace slots::ui {

// Passes each report of the spin controller on to several recorders, in order.
class SpinRecorders : public engine::Component, public SpinRecorder {
 public:
  std::vector<SpinRecorder*> recorders;
  void SpinDecided(const SettledSpin& spin) override;
  void SpinSettled(const SettledSpin& spin) override;
  void SpinRefused(const std::string& why) override;
  void BetRefused(const std::string& why) override;
};

class Narrator : public engine::Component, public SpinRecorder {
 public:
  std::string arrival;                       // what the scene is, said on its first frame
  const engine::Text* balance = nullptr;     // said after the arrival, when set
  const engine::Text* rewardText = nullptr;  // the label a credited reward is shown in
  const SpinBtn* spin = nullptr;             // whose free-spin awards are said
  const engine::Text* level = nullptr;       // the level label: a higher level is said

  void Update() override;
  void SpinSettled(const SettledSpin& spin) override;
  void SpinRefused(const std::string& why) override;
  void BetRefused(const std::string& why) override;

 private:
  bool arrived_ = false;
  bool rewarded_ = false;
  std::int32_t freeSpinsSeen_ = 0;
  std::string levelSeen_;
  std::string focus_;  // the focused control and its name as last said
  std::string focusName_;
};

// The scene's narrator on an object of its own ("Narrator").
Narrator& AddNarrator(engine::Scene& s, std::string arrival);

}  // namespace slots::ui
