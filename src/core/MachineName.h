// A machine's name, the rule written once: it names the machine's scene, its recall file and
// the machine in that file's header, so it keeps to characters every file system takes.
#pragma once

#include <cstddef>
#include <string_view>

namespace slots::core {

inline constexpr std::size_t kMaxMachineName = 64;

// 1 to kMaxMachineName letters, digits, '_' or '-'.
[[nodiscard]] constexpr bool ValidMachineName(std::string_view name) noexcept {
  if (name.empty() || name.size() > kMaxMachineName) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace slots::core
