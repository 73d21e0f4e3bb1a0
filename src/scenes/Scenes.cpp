#include "scenes/Scenes.h"

#include "ads/RewardedVideoService.h"
#include "engine/Audio.h"
#include "engine/Runtime.h"
#include "navigation/SaveOnExit.h"
#include "navigation/SceneControl.h"
#include "scenes/Common.h"
#include "scenes/SceneParts.h"
#include "scenes/Widgets.h"

namespace slots {

bool IsMachineScene(const std::string& name) noexcept {
  for (const auto& m : scenes::kMachines)
    if (m.scene == name) return true;
  return false;
}

void RegisterScenes(engine::Runtime& runtime, const ScenesOptions& options) {
  RunAdsEveryFrame(runtime);  // the advertising service runs on the game's clock in every scene
  runtime.RegisterScene("Start", [](engine::Scene& s) { scenes::BuildStart(s); });
  runtime.RegisterScene("GameSelect", [](engine::Scene& s) { scenes::BuildSelect(s); });
  runtime.RegisterScene("About", [](engine::Scene& s) { scenes::BuildAbout(s); });
  for (const auto& m : scenes::kMachines) {
    runtime.RegisterScene(std::string(m.scene), [options](engine::Scene& s) {
      scenes::BuildMachine(s, options.machinesDir, options.logExported);
    });
  }
  SaveOnExit(runtime);
}

namespace scenes {

SceneControl& AddSceneControl(engine::Scene& s) {
  return s.CreateObject("SceneControl").AddComponent<SceneControl>();
}

void AddBackground(engine::Scene& s, const render::MachineArt& art) {
  auto& o = s.CreateObject("Background");
  o.rect = {0, 0, 720, 1280};
  o.sortOrder = -100;
  auto& bg = o.AddComponent<engine::Image>();
  bg.sprite = art.background;
  bg.color = art.panel;
  bg.drawWithoutSprite = true;
}

void AddSaveNotices(engine::Scene& s, engine::Rect r, engine::Color accent) {
  auto& o = s.CreateObject("SaveNotices");
  o.rect = r;
  o.sortOrder = 25;  // over the scene and its pay table, under the rewarded video
  o.AddComponent<ui::SaveNotices>().accent = accent;
}

engine::Component& AddMusic(engine::Scene& s, const std::string& clip) {
  auto& o = s.CreateObject("BGM");
  auto& src = o.AddComponent<engine::AudioSource>();
  src.clip = clip;
  src.loop = true;
  src.playOnAwake = true;
  o.AddComponent<ui::SceneMusic>().music = &src;
  return src;
}

}  // namespace scenes
}  // namespace slots
