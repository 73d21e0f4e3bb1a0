#include "engine/Application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {
std::string g_override;

std::string Ensure(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p.string();
}

std::filesystem::path XdgData() {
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

void Application::SetDataDir(const std::string& dir) { g_override = dir; }

}  // namespace engine
