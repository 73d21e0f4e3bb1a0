// The player's own settings: the sound switch, reduced motion, the reality-check reminder and the
// size the player gave the game's window.
// Kept in a small text file of their own beside the save file (the save file stays as it is),
// written atomically and read defensively: a damaged file is set aside and the defaults hold.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace slots {

struct Settings {
  // Reduced motion as the player chose it; System follows the platform's preference.
  enum class Motion : std::uint8_t { System, Full, Reduced };

  bool sound = true;
  Motion motion = Motion::System;
  std::int32_t reminderMinutes = 60;  // 0: no reminder
  // The window's size in screen points as the player left it; 0 x 0: never resized (the default).
  std::int32_t windowWidth = 0, windowHeight = 0;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The reminder intervals the player can choose, in minutes; 0 is off.
inline constexpr std::array<std::int32_t, 4> kReminderChoices{0, 15, 30, 60};
[[nodiscard]] bool IsReminderChoice(std::int32_t minutes) noexcept;
// The choice after `minutes` in the cycle off -> 15 -> 30 -> 60 -> off.
[[nodiscard]] std::int32_t NextReminderChoice(std::int32_t minutes) noexcept;

// The file's text, and reading it back. A file is read only when every line is as written:
// the header, each key once, the values the game offers, and a checksum over the lines above.
// The window's line is written only once the player has sized the window, so older files read.
inline constexpr std::int32_t kMinWindowSide = 200, kMaxWindowSide = 16384;
[[nodiscard]] std::string EncodeSettings(const Settings& s);
struct SettingsDecode {
  std::optional<Settings> settings;
  std::string error;  // why the text is not a settings file, when settings is empty
};
[[nodiscard]] SettingsDecode DecodeSettings(std::string_view text);

// The largest file the reader takes; a real one is under a hundred bytes.
inline constexpr std::size_t kMaxSettingsFile = 4096;

struct SettingsRead {
  Settings settings;    // the file's, or the defaults
  std::string error;    // empty when the file was read or there was none
  std::string asideAs;  // where a damaged file was moved, if it was
};
// Reads the file at path. No file gives the defaults silently; a damaged one gives the defaults,
// is renamed aside (so the player's file is never overwritten unseen) and the error says why.
[[nodiscard]] SettingsRead ReadSettings(const std::string& path);
// Writes the file atomically; false with the reason in error.
[[nodiscard]] bool WriteSettings(const std::string& path, const Settings& s, std::string& error);

// The settings of this run, shared by every scene.
class PlayerSettings {
 public:
  PlayerSettings() = delete;

  [[nodiscard]] static const Settings& Current() noexcept;
  // persistentDataPath()/settings.cfg, beside the save file.
  [[nodiscard]] static std::string Path();
  // Reads the file into the current settings and applies the sound switch to the volume. A file
  // that could not be read leaves a notice for the player (TakeNotice).
  static void Load();
  // Replaces the current settings, applies the sound switch and hands the file to the writer.
  // A write that fails leaves the new settings for this run, SaveProblem() says why, failed is
  // told it (on the frame's thread, once the write is known to have failed), and the next change
  // writes them again. False when the write is known to have failed by the time Apply returns
  // (no writer thread); true when it was written or is on its way.
  static bool Apply(const Settings& s, std::function<void(const std::string&)> failed = {});
  // "Your settings could not be read; the defaults are back." once after a load that could not
  // read the file; nothing otherwise.
  [[nodiscard]] static std::optional<std::string> TakeNotice();
  // "Your settings could not be saved: REASON." while the last write failed; empty after one
  // that succeeded.
  [[nodiscard]] static const std::string& SaveProblem() noexcept;
  // What the platform says about reduced motion (the browser's prefers-reduced-motion).
  static void SetSystemReducedMotion(bool reduced) noexcept;
  // Whether motion is reduced now: the player's choice, or the platform's when they made none.
  [[nodiscard]] static bool ReducedMotion() noexcept;
  // Back to the defaults without touching any file (tests).
  static void ResetForTests() noexcept;
};

}  // namespace slots
