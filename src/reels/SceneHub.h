// The scene hub as the reel generator and the evaluator reach it: the machine's flags and the
// scene's generator and evaluator. The hub component (GameManager, the one class derived from
// it) records itself here when it is created; this is the one record of the current hub, which
// GameManager::instance reads too, so these components need nothing from the layers above.
#pragma once

#include "core/MachineFlags.h"
#include "engine/Object.h"

namespace slots {

class Payout;
class RandomGenerator;

class SceneHub : public engine::Component, public core::MachineFlags {
 public:
  // The hub created last; null once it is destroyed.
  [[nodiscard]] static SceneHub* Current() noexcept { return current_; }

  Payout* payout = nullptr;
  RandomGenerator* RNG = nullptr;

 protected:
  SceneHub() = default;
  ~SceneHub() override {
    if (current_ == this) current_ = nullptr;
  }
  void Record() noexcept { current_ = this; }
  void Forget() noexcept {
    if (current_ == this) current_ = nullptr;
  }

 private:
  static inline SceneHub* current_ = nullptr;
};

}  // namespace slots
