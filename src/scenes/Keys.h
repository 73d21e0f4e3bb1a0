// The keyboard: which object of a scene a key works, so keys and scripts press the same
// controls a pointer would.
#pragma once

#include <string>
#include <string_view>

namespace slots {

class MachineRegistry;

// The name of the object of scene `scene` that key `key` presses (SDL key names such as
// "Space", "Return", "Escape", "S"; case does not matter), or empty when the key does nothing.
// The machines are the registered ones (scenes/Scenes.h); KeyTargetIn takes them from `machines`.
[[nodiscard]] std::string KeyTarget(std::string_view scene, std::string_view key);
[[nodiscard]] std::string KeyTargetIn(std::string_view scene, std::string_view key,
                                      const MachineRegistry& machines);

}  // namespace slots
