// Pieces every scene builder shares: the scene's navigation, background and music, and the
// names and taglines of the three machines.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "render/Artwork.h"

namespace slots {
class SceneControl;
}

namespace slots::scenes {

struct MachineInfo {
  std::string_view scene;    // scene name and theme
  std::string_view title;    // shown to the player
  std::string_view tagline;  // what the machine offers
  std::string_view spoken;   // the title as a screen reader says it
};
inline constexpr std::array<MachineInfo, 3> kMachines{{
    {"Evening", "EVENING", "Sunset classics - four jackpots", "Evening"},
    {"Night", "NIGHT", "Moonlit wilds - free spins", "Night"},
    {"DayRPG", "DAY RPG", "Adventure quests - collect the groups", "Day RPG"},
}};

// Long-run return to player of each machine (total won / total bet), for the about screen,
// measured with `slots-cli simulate --machine NAME --spins 400000000 --seed 1 --bet 10000`
// (95% intervals: +/- 0.10, 0.06 and 0.20 points).
inline constexpr double kEveningRtp = 0.899939;
inline constexpr double kNightRtp = 0.985614;
inline constexpr double kDayRpgRtp = 1.695609;

// The scene's SceneControl, on its own object.
SceneControl& AddSceneControl(engine::Scene& s);
// The full-screen background of a theme, drawn below everything.
void AddBackground(engine::Scene& s, const render::MachineArt& art);
// The panel that tells the player about the save file, at r, over the scene's controls.
void AddSaveNotices(engine::Scene& s, engine::Rect r, engine::Color accent);
// Looping music that starts with the scene and stops when it goes; returns its source.
engine::Component& AddMusic(engine::Scene& s, const std::string& clip);

void BuildStart(engine::Scene& s);
void BuildSelect(engine::Scene& s);
void BuildAbout(engine::Scene& s);
// logExported is told the spin log's path after each export that wrote it.
void BuildMachine(engine::Scene& s, const std::string& machinesDir,
                  const std::function<void(const std::string&)>& logExported);

}  // namespace slots::scenes
