// The six scenes of the game: which objects and components each holds, where they sit on the
// portrait canvas and which artwork they show.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Runtime;
}

namespace slots {

struct ScenesOptions {
  // Folder of Evening.toml, Night.toml and DayRPG.toml.
  std::string machinesDir;
  // Told the path of the spin log each time the player's export has written it (a front-end
  // hands it over as a download); unset: nobody is told.
  std::function<void(const std::string& path)> logExported = nullptr;
};

// Registers "Start", "GameSelect", "About", "Evening", "Night" and "DayRPG", and has the account
// saved when the application goes to the background or quits (navigation/SaveOnExit.h). Once
// per runtime.
void RegisterScenes(engine::Runtime& runtime, const ScenesOptions& options);

// True for the three machine scenes.
[[nodiscard]] bool IsMachineScene(const std::string& name) noexcept;

}  // namespace slots
