/*
 * Turns the machines folder into engine scenes and answers questions about the machines found
 * there. RegisterScenes reads the folder into one registry, stores it for the lookup functions and
 * shares it with the scene builders, so that menus, machines and lookups work from the same data.
 * Until it has run the registry is empty and the lookups find no machine. It also sets up what is
 * not tied to a single scene: the advertising service, the recalled spin a load may use and the
 * save on exit. The Add functions at the end each put one object into a scene.
 */
#include "scenes/Scenes.h"

#include <memory>

#include "account/SaveLoad.h"
#include "ads/RewardedVideoService.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Runtime.h"
#include "machine/Registry.h"
#include "navigation/SaveOnExit.h"
#include "navigation/SceneControl.h"
#include "recall/GameRecall.h"
#include "scenes/Common.h"
#include "scenes/SceneParts.h"
#include "scenes/Widgets.h"
#include "spin/SpinBtn.h"

namespace slots {

namespace {

// Starts with an empty registry instead of a null pointer, so RegisteredMachines can dereference
// it even before RegisterScenes has run.
std::shared_ptr<const MachineRegistry>& Registered() {
  static std::shared_ptr<const MachineRegistry> machines = std::make_shared<MachineRegistry>();
  return machines;
}

}  // namespace

// The reference lasts only as long as its registry: another RegisterScenes replaces the stored
// pointer, so don't keep the result across one.
const MachineRegistry& RegisteredMachines() noexcept { return *Registered(); }

// Reads the state from the button component of the object named "Spin"; a scene without that
// object or component counts as having no spin.
bool SpinUnderWay(const engine::Scene& scene) {
  const engine::GameObject* button = scene.Find("Spin");
  const auto* spin = button ? button->GetComponent<SpinBtn>() : nullptr;
  // A spin asked for starts only within a run: autoStart alone (left over by the tap that
  // stopped an auto-spin) is no spin.
  return spin && (spin->_timerON || spin->_reelroll || spin->cyclePending());
}

bool IsMachineScene(const std::string& name) noexcept { return RegisteredMachines().Find(name) != nullptr; }

std::vector<std::string> MachineScenes() {
  std::vector<std::string> names;
  for (const auto& m : RegisteredMachines().machines()) names.push_back(m.name);
  return names;
}

std::string SceneNames() {
  std::string names = "Start, GameSelect, About";
  for (const auto& m : RegisteredMachines().machines()) names += ", " + m.name;
  return names;
}

void RegisterScenes(engine::Runtime& runtime, const ScenesOptions& options) {
  auto machines = std::make_shared<const MachineRegistry>(MachineRegistry::Read(options.machinesDir));
  for (const std::string& problem : machines->problems()) engine::Debug::Log(problem);
  // A theme without artwork is logged but not refused: the machine still gets its scene below.
  for (const auto& m : machines->machines())
    if (render::ArtSetFor(m.theme) != m.theme)
      engine::Debug::Log(m.file + ": no artwork for the theme \"" + m.theme +
                         "\", the machine shows the menu's");
  Registered() = machines;
  RunAdsEveryFrame(runtime);  // the advertising service runs on the game's clock in every scene
  // A load takes the account of the newest recalled spin when the save is older than it.
  SaveLoad::newestRecorded = []() -> std::optional<RecordedSpin> {
    auto newest = recall::FindNewestRecord(engine::Application::persistentDataPath());
    if (!newest) return std::nullopt;
    const recall::SpinRecord& r = newest->record;
    // The bet is widened before the multiplication, so the product is worked out in 64 bits. A bet
    // of 100 gives a stake of 2500; a free spin cost nothing and gives 0.
    return RecordedSpin{r.account, newest->machine, r.free() ? 0 : static_cast<std::int64_t>(r.bet) * 25,
                        r.payout};
  };
  runtime.RegisterScene("Start", [machines](engine::Scene& s) { scenes::BuildStart(s, *machines); });
  runtime.RegisterScene("GameSelect", [machines](engine::Scene& s) { scenes::BuildSelect(s, *machines); });
  runtime.RegisterScene("About", [machines](engine::Scene& s) { scenes::BuildAbout(s, *machines); });
  // Each builder keeps a reference to its machine inside the registry, so it also captures the
  // shared pointer: that keeps the machine alive for as long as the scene can be built.
  for (const auto& m : machines->machines())
    runtime.RegisterScene(m.name,
                          [machines, &m, exported = options.logExported, downloaded = options.logDownloaded](
                              engine::Scene& s) { scenes::BuildMachine(s, m, exported, downloaded); });
  SaveOnExit(runtime);
}

namespace scenes {

SceneControl& AddSceneControl(engine::Scene& s) {
  return s.CreateObject("SceneControl").AddComponent<SceneControl>();
}

void AddBackground(engine::Scene& s, const render::MachineArt& art) {
  auto& o = s.CreateObject("Background");  // placed by the scene's layout to cover the screen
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
  // The music component holds a bare pointer to the source; both sit on the same object.
  o.AddComponent<ui::SceneMusic>().music = &src;
  return src;
}

}  // namespace scenes
}  // namespace slots
