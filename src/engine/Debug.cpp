#include "engine/Debug.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
constexpr std::size_t kKeep = 10000;  // a long session keeps only the latest lines
std::vector<std::string>& Store() {
  static std::vector<std::string> lines;
  return lines;
}
bool g_echo = false;
}  // namespace

void Debug::Log(std::string_view line) {
  auto& s = Store();
  if (s.size() >= kKeep) s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(kKeep / 2));
  s.emplace_back(line);
  if (g_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& Debug::Lines() noexcept { return Store(); }
bool Debug::Contains(std::string_view line) noexcept {
  const auto& s = Store();
  return std::find(s.begin(), s.end(), line) != s.end();
}
void Debug::Clear() noexcept { Store().clear(); }
void Debug::SetEcho(bool on) noexcept { g_echo = on; }

}  // namespace engine
