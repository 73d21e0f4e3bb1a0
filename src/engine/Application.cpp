/*
 * Picks the two data folders and creates them each time a path is asked for. A folder set through
 * SetDataDir wins for both; otherwise the environment decides, and the data path is a subfolder of
 * the persistent one.
 */
#include "engine/Application.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {
std::string g_override;

std::string Ensure(const std::filesystem::path& p) {
  (void)Application::MakeFolders(p.string());  // a folder that cannot be made shows at the first write
  return p.string();
}

std::filesystem::path XdgData() {
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "slots";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/slots";
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  return (ec ? std::filesystem::path("/tmp") : tmp) / "slots";
}
}  // namespace

std::string Application::persistentDataPath() {
  return Ensure(g_override.empty() ? XdgData() : std::filesystem::path(g_override));
}

std::string Application::dataPath() {
  return Ensure(g_override.empty() ? XdgData() / "data" : std::filesystem::path(g_override));
}

std::error_code Application::MakeFolders(const std::string& dir) {
  // create_directories asks for 0777 and would leave a world-writable folder under umask 000.
  const std::filesystem::path full(dir);
  std::filesystem::path at;
  for (const auto& part : full) {
    // Grows the path one part at a time: a/b/c is tried as a, a/b, then a/b/c, so parents exist
    // before their children.
    at /= part;
    if (::mkdir(at.c_str(), 0755) == 0) continue;
    // Saved at once, because the stat call below can overwrite errno.
    int err = errno;
    struct stat st {};
    if (err == EEXIST) {
      // stat follows links, so a link to a folder passes as a folder.
      if (::stat(at.c_str(), &st) != 0)
        err = errno;  // a link to itself, say
      else if (S_ISDIR(st.st_mode))
        continue;
      else
        err = ENOTDIR;
    }
    return {err, std::generic_category()};
  }
  return {};
}

void Application::SetDataDir(const std::string& dir) { g_override = dir; }

}  // namespace engine
