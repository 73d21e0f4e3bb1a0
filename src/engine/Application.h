// Application paths: the persistent data directory (save file, screenshots) and the
// application data path (spin log). XDG defaults on desktop; one override for both.
#pragma once

#include <string>

namespace engine {

struct Application {
  [[nodiscard]] static std::string persistentDataPath();
  [[nodiscard]] static std::string dataPath();
  // Points both paths at one folder (the --data-dir option, tests). Empty restores the defaults.
  static void SetDataDir(const std::string& dir);
};

}  // namespace engine
