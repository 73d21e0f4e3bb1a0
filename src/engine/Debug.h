// The debug log: plain text lines kept in memory for tests and echoed to a stream if asked.
// Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Debug {
  static void Log(std::string_view line);
  [[nodiscard]] static const std::vector<std::string>& Lines() noexcept;
  [[nodiscard]] static bool Contains(std::string_view line) noexcept;
  static void Clear() noexcept;
  // Echo every line to standard error (the game turns this on; tests leave it off).
  static void SetEcho(bool on) noexcept;
  // Silences the log on the calling thread only (simulation workers); callers may skip
  // building a line when Enabled() is false.
  static void SetEnabledOnThisThread(bool on) noexcept;
  [[nodiscard]] static bool Enabled() noexcept;
};

}  // namespace engine
