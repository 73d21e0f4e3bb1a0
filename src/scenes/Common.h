// Pieces every scene builder shares: the scene's navigation, background and music.
#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"
#include "render/Artwork.h"

namespace slots {
class SceneControl;
class MachineRegistry;
struct MachineEntry;
}  // namespace slots

namespace slots::scenes {

// The scene's SceneControl, on its own object.
SceneControl& AddSceneControl(engine::Scene& s);
// The full-screen background of a theme, drawn below everything.
void AddBackground(engine::Scene& s, const render::MachineArt& art);
// The panel that tells the player about the save file, at r, over the scene's controls.
void AddSaveNotices(engine::Scene& s, engine::Rect r, engine::Color accent);
// Looping music that starts with the scene and stops when it goes; returns its source.
engine::Component& AddMusic(engine::Scene& s, const std::string& clip);

// The menu scenes present the registry's machines; a machine scene is built from its entry.
void BuildStart(engine::Scene& s, const MachineRegistry& machines);
void BuildSelect(engine::Scene& s, const MachineRegistry& machines);
void BuildAbout(engine::Scene& s, const MachineRegistry& machines);
// logExported is told the spin log's path after each export that wrote it; logDownloaded: the
// notices name the file as the player's download does.
void BuildMachine(engine::Scene& s, const MachineEntry& machine,
                  const std::function<void(const std::string&)>& logExported, bool logDownloaded = false);

}  // namespace slots::scenes
