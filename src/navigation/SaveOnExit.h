// Saving when the game is closed: a stake alone writes nothing, so without this the spins lost
// since the last save point would come back at the next start.
#pragma once

namespace engine {
class Runtime;
}

namespace slots {

// Saves the account whenever the runtime's application goes to the background or quits, once
// this run has brought the account in (a scene that reloads the saved game has loaded, see
// SceneControl). Before that, memory holds no player's account and the save file is left as it
// is. The subscriptions live as long as the runtime.
void SaveOnExit(engine::Runtime& runtime);

}  // namespace slots
