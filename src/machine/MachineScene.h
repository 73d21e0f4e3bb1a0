// A headless machine for tools and tests: the hub, the reel generator and the payout
// evaluator on a scene that never goes live, configured and set up.
#pragma once

#include <functional>
#include <memory>

#include "core/FeatureState.h"
#include "core/MachineFlags.h"
#include "engine/Object.h"
#include "machine/Machine.h"

namespace slots {

class GameManager;
class RandomGenerator;
class Payout;

class MachineScene {
 public:
  // Sets the hub's flags and the evaluator's fields (e.g. from a machine file).
  using Configure = std::function<void(core::MachineFlags&, core::FeatureState&)>;
  explicit MachineScene(const MachineConfig& config);
  // Builds the three components, makes the hub the current GameManager::instance, runs
  // configure (if any) and the evaluator's set-up step.
  explicit MachineScene(const Configure& configure);
  ~MachineScene();
  MachineScene(const MachineScene&) = delete;
  MachineScene& operator=(const MachineScene&) = delete;

  [[nodiscard]] GameManager& hub() const noexcept { return *hub_; }
  [[nodiscard]] RandomGenerator& rng() const noexcept { return *rng_; }
  [[nodiscard]] Payout& payout() const noexcept { return *payout_; }

 private:
  std::unique_ptr<engine::Scene> scene_;
  GameManager* hub_ = nullptr;
  RandomGenerator* rng_ = nullptr;
  Payout* payout_ = nullptr;
};

}  // namespace slots
