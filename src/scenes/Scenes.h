// The scenes of the game (three menus and one per machine file): which objects and components each holds,
// where they sit on the portrait canvas and which artwork they show.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

namespace slots {

class MachineRegistry;

struct ScenesOptions {
  // The machines folder: one scene for each of its machine files (machine/Registry.h).
  std::string machinesDir;
  // Told the path of the spin log each time the player's export has written it (a front-end
  // hands it over as a download); unset: nobody is told.
  std::function<void(const std::string& path)> logExported = nullptr;
  // The export is handed to the player as a download (the web page): notices name the file the
  // player receives, not the path in the game's own folder.
  bool logDownloaded = false;
};

// Registers "Start", "GameSelect", "About" and a scene for each machine of the machines folder
// ("Evening", "Night" and "DayRPG" in the game's own), and has the account saved when the
// application goes to the background or quits (navigation/SaveOnExit.h). Once per runtime.
void RegisterScenes(engine::Runtime& runtime, const ScenesOptions& options);

// The machines of the last RegisterScenes: what the selection shows and the keys reach.
[[nodiscard]] const MachineRegistry& RegisteredMachines() noexcept;

// True for the scene of a registered machine.
[[nodiscard]] bool IsMachineScene(const std::string& name) noexcept;

// The registered machines' scenes, in the selection's order.
[[nodiscard]] std::vector<std::string> MachineScenes();
// The names of the registered scenes, as "Start, GameSelect, About, Evening, ...".
[[nodiscard]] std::string SceneNames();

// True while the scene has a spin under way: charged and not yet settled on screen, a run of
// spins going on, or reels rolling. A front-end restarts the game only when it is false.
[[nodiscard]] bool SpinUnderWay(const engine::Scene& scene);

}  // namespace slots
