#include "engine/Debug.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
constexpr std::size_t kKeep = 10000;  // a long session keeps only the latest lines
std::vector<std::string>& Store() {
  static std::vector<std::string> lines;
  return lines;
}
bool g_echo = false;
std::mutex g_mutex;
thread_local bool t_enabled = true;
}  // namespace

void Debug::Log(std::string_view line) {
  if (!t_enabled) return;
  std::lock_guard lock(g_mutex);
  auto& s = Store();
  if (s.size() >= kKeep) s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(kKeep / 2));
  s.emplace_back(line);
  if (g_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& Debug::Lines() noexcept { return Store(); }
bool Debug::Contains(std::string_view line) noexcept {
  std::lock_guard lock(g_mutex);
  const auto& s = Store();
  return std::find(s.begin(), s.end(), line) != s.end();
}
void Debug::Clear() noexcept {
  std::lock_guard lock(g_mutex);
  Store().clear();
}
void Debug::SetEnabledOnThisThread(bool on) noexcept { t_enabled = on; }
bool Debug::Enabled() noexcept { return t_enabled; }
void Debug::SetEcho(bool on) noexcept { g_echo = on; }

}  // namespace engine
