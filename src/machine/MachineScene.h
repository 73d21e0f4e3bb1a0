// A headless machine for tools and tests: a runtime scene holding the hub, the reel
// generator and the payout evaluator, configured from a machine file, with set-up done.
#pragma once

#include <memory>

#include "engine/Runtime.h"
#include "machine/Machine.h"

namespace slots {

class GameManager;
class RandomGenerator;
class Payout;

class MachineScene {
 public:
  explicit MachineScene(const MachineConfig& config);
  MachineScene(const MachineScene&) = delete;
  MachineScene& operator=(const MachineScene&) = delete;

  [[nodiscard]] GameManager& hub() const noexcept { return *hub_; }
  [[nodiscard]] RandomGenerator& rng() const noexcept { return *rng_; }
  [[nodiscard]] Payout& payout() const noexcept { return *payout_; }

 private:
  engine::Runtime runtime_;
  GameManager* hub_ = nullptr;
  RandomGenerator* rng_ = nullptr;
  Payout* payout_ = nullptr;
};

}  // namespace slots
