// Application paths: the persistent data directory (save file, screenshots) and the
// application data path (spin log). XDG defaults on desktop; one override for both.
#pragma once

#include <string>
#include <system_error>

namespace engine {

struct Application {
  [[nodiscard]] static std::string persistentDataPath();
  [[nodiscard]] static std::string dataPath();
  // Points both paths at one folder (the --data-dir option, tests). Empty restores the defaults.
  static void SetDataDir(const std::string& dir);
  // Makes dir and any missing parents 0755 narrowed by the umask (never wider, whatever the
  // umask); an existing folder is left as it is.
  [[nodiscard]] static std::error_code MakeFolders(const std::string& dir);
};

}  // namespace engine
