/*
 * Ties a scene-loaded subscription to the time the component is enabled, and turns button presses
 * into scene loads. The token links the methods: nonzero while subscribed, zero otherwise. When a
 * scene has loaded, the callback looks at its name to decide whether the account is read again.
 */
#include "navigation/SceneControl.h"

#include "account/SaveLoad.h"
#include "engine/Debug.h"

namespace slots {

SceneControl::~SceneControl() {
  // The callback holds a plain this pointer, so a subscription left behind would call into a
  // destroyed component.
  if (token_ != 0) engine::SceneManager::UnsubscribeSceneLoaded(token_);
}

void SceneControl::OnEnable() {
  engine::Debug::Log("OnEnable called");
  // A second enable keeps the first subscription; overwriting its token would leave no way to
  // withdraw it.
  if (token_ != 0) return;
  token_ = engine::SceneManager::SubscribeSceneLoaded(
      [this](const engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
}

void SceneControl::OnDisable() {
  engine::Debug::Log("OnDisable");
  if (token_ != 0) engine::SceneManager::UnsubscribeSceneLoaded(token_);
  token_ = 0;
}

void SceneControl::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) {
  engine::Debug::Log("OnSceneLoaded: " + scene.name());
  engine::Debug::Log(engine::ToString(mode));
  if (ReloadsSave(scene.name())) SaveLoad::Load();
}

void SceneControl::LoadStart() { engine::SceneManager::LoadScene("Start", engine::LoadSceneMode::Single); }
void SceneControl::LoadSelect() {
  engine::SceneManager::LoadScene("GameSelect", engine::LoadSceneMode::Single);
}
void SceneControl::LoadAbout() { engine::SceneManager::LoadScene("About", engine::LoadSceneMode::Single); }
void SceneControl::LoadEvening() {
  engine::SceneManager::LoadScene("Evening", engine::LoadSceneMode::Single);
}
void SceneControl::LoadNight() { engine::SceneManager::LoadScene("Night", engine::LoadSceneMode::Single); }
void SceneControl::LoadDayRPG() { engine::SceneManager::LoadScene("DayRPG", engine::LoadSceneMode::Single); }
void SceneControl::LoadMachine(const std::string& scene) {
  engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Single);
}

}  // namespace slots
