// The names of the files the game keeps in its data folders, written once: the game, the
// tools and the web page take them from here.
#pragma once

#include <string>
#include <string_view>

namespace slots::files {

// The saved account, in the persistent data folder.
inline constexpr std::string_view kSaveFile = "savedGame.gd";
// The exact account and the generation of its commit, beside the save file.
inline constexpr std::string_view kSideFile = "savedGame.side";
// The lock a running game holds on its data folder.
inline constexpr std::string_view kLockFile = "game.lock";
// The player's settings, beside the save file.
inline constexpr std::string_view kSettingsFile = "settings.cfg";
// The exported spin log, in the application data folder.
inline constexpr std::string_view kSpinLogFile = "Saved_CSV.csv";
// A machine's last spins: "recall-" + the machine's name + ".bin", beside the save file.
inline constexpr std::string_view kRecallPrefix = "recall-";
inline constexpr std::string_view kRecallSuffix = ".bin";

[[nodiscard]] inline std::string RecallFile(std::string_view machine) {
  return std::string(kRecallPrefix).append(machine).append(kRecallSuffix);
}
// The machine a recall file's name stands for, or empty for a name that is no recall file.
[[nodiscard]] inline std::string RecallMachine(std::string_view fileName) {
  if (fileName.size() <= kRecallPrefix.size() + kRecallSuffix.size() ||
      !fileName.starts_with(kRecallPrefix) || !fileName.ends_with(kRecallSuffix))
    return {};
  return std::string(
      fileName.substr(kRecallPrefix.size(), fileName.size() - kRecallPrefix.size() - kRecallSuffix.size()));
}

// "<folder>/<name>".
[[nodiscard]] inline std::string In(const std::string& folder, std::string_view name) {
  return folder + "/" + std::string(name);
}

}  // namespace slots::files
