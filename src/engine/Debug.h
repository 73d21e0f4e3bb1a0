// The debug log: plain text lines kept in memory for tests, written to a log file and echoed to
// the terminal if asked. Warnings (something the player or the developer should know: a file
// that could not be read or written) also reach the terminal whenever warnings are shown.
// Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Debug {
  static void Log(std::string_view line);
  // A line that is a warning or an error: logged as Log does, and shown on the terminal when
  // ShowWarnings is on even without the echo.
  static void Warn(std::string_view line);
  [[nodiscard]] static const std::vector<std::string>& Lines() noexcept;
  [[nodiscard]] static bool Contains(std::string_view line) noexcept;
  static void Clear() noexcept;
  // Echo every line to standard error (the game's --verbose; the browser's console).
  static void SetEcho(bool on) noexcept;
  // Warnings to standard error (the game turns this on; tests leave it off).
  static void ShowWarnings(bool on) noexcept;
  // Where echoed lines and shown warnings go instead of standard error (the browser's console,
  // which keeps debug lines apart from warnings); null: standard error. Called under the log's
  // lock: the sink must not log.
  using Sink = void (*)(std::string_view line, bool warning);
  static void SetSink(Sink sink) noexcept;
  // Writes every line from now on to the file at path as well, replacing what an earlier run
  // left; empty closes it. A link, pipe or device at path is never written through. False with
  // the system's reason in error when the file cannot be opened.
  static bool SetLogFile(const std::string& path, std::string& error);
  // Silences the log on the calling thread only (simulation workers); callers may skip
  // building a line when Enabled() is false.
  static void SetEnabledOnThisThread(bool on) noexcept;
  [[nodiscard]] static bool Enabled() noexcept;
};

}  // namespace engine
