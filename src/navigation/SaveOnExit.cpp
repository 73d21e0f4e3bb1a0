/*
 * Three runtime subscriptions share one flag: a scene load can raise it, and a pause or a quit
 * saves only if it is up. Nothing lowers it again.
 */
#include "navigation/SaveOnExit.h"

#include <memory>

#include "account/SaveLoad.h"
#include "engine/Runtime.h"
#include "navigation/SceneControl.h"

namespace slots {

void SaveOnExit(engine::Runtime& runtime) {
  // Shared ownership keeps the flag alive inside the callbacks after this function has returned.
  auto accountIn = std::make_shared<bool>(false);
  runtime.sceneLoaded.Subscribe([accountIn](const engine::Scene& scene, engine::LoadSceneMode) {
    if (SceneControl::ReloadsSave(scene.name())) *accountIn = true;
  });
  runtime.applicationPaused.Subscribe([accountIn](bool paused) {
    if (paused && *accountIn) (void)SaveLoad::Save();  // a failed write is logged there
  });
  runtime.applicationQuitting.Subscribe([accountIn] {
    if (*accountIn) (void)SaveLoad::Save();
  });
}

}  // namespace slots
