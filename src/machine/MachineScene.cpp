#include "machine/MachineScene.h"

#include "payout/Payout.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {

MachineScene::MachineScene(const MachineConfig& config) {
  runtime_.RegisterScene(config.name, [this, config](engine::Scene& scene) {
    auto& machine = scene.CreateObject("Machine");
    hub_ = &machine.AddComponent<GameManager>();
    rng_ = &scene.CreateObject("RandomGenerator").AddComponent<RandomGenerator>();
    payout_ = &scene.CreateObject("Payout").AddComponent<Payout>();
    hub_->RNG = rng_;
    hub_->payout = payout_;
    Apply(config, *hub_);
    Apply(config, *payout_);
  });
  runtime_.LoadScene(config.name);
  runtime_.Step(0.0f);  // Start: the evaluator's set-up step reads the hub
}

}  // namespace slots
