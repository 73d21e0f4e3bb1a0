// Keeping a damaged file for later inspection: it is renamed to a name of its own beside it, so
// the next write to its path cannot replace it and nothing at the path stops the game.
#pragma once

#include <optional>
#include <string>

namespace slots::storage {

// Renames path to path.damaged-<UTC time>, with -2, -3, ... when that name is taken. Returns
// the new name, or nullopt with the system's reason in error.
[[nodiscard]] std::optional<std::string> SetAside(const std::string& path, std::string& error);

}  // namespace slots::storage
