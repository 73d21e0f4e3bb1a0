// Moving between the scenes, and reloading the saved game whenever a scene other than the
// title and the about screen has loaded.
#pragma once

#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Runtime.h"

namespace slots {

class SceneControl : public engine::Component {
 public:
  SceneControl() = default;
  ~SceneControl() override;

  void OnEnable() override;   // subscribes to the scene-loaded notification
  void OnDisable() override;  // withdraws that subscription

  // Bound to buttons; each replaces the current scene.
  void LoadStart();
  void LoadSelect();
  void LoadAbout();
  void LoadEvening();
  void LoadNight();
  void LoadDayRPG();
  // Replaces the current scene by a machine's (the selection's cards, one per machine file).
  void LoadMachine(const std::string& scene);

  // Whether arriving in this scene reloads the saved game (exact, case-sensitive names).
  [[nodiscard]] static bool ReloadsSave(std::string_view sceneName) noexcept {
    return sceneName != "Start" && sceneName != "About";
  }

 private:
  void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
  int token_ = 0;  // 0: not subscribed
};

}  // namespace slots
