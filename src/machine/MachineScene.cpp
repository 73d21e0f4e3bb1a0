#include "machine/MachineScene.h"

#include "payout/Payout.h"
#include "reels/RandomGenerator.h"
#include "spin/GameManager.h"

namespace slots {

MachineScene::MachineScene(const MachineConfig& config)
    : MachineScene([&config](core::MachineFlags& hub, core::FeatureState& payout) {
        Apply(config, hub);
        Apply(config, payout);
      }) {}

MachineScene::MachineScene(const Configure& configure) : scene_(std::make_unique<engine::Scene>("Machine")) {
  // The scene never goes live, so AddComponent runs no lifecycle call: the hub's Awake (which
  // records the instance) and the evaluator's set-up are made here.
  auto& object = scene_->CreateObject("Machine");
  hub_ = &object.AddComponent<GameManager>();
  rng_ = &object.AddComponent<RandomGenerator>();
  payout_ = &object.AddComponent<Payout>();
  hub_->Awake();
  hub_->RNG = rng_;
  hub_->payout = payout_;
  if (configure) configure(*hub_, *payout_);
  payout_->Setup();
}

MachineScene::~MachineScene() = default;

}  // namespace slots
