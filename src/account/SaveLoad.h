// The save file: writes the current account to persistentDataPath()/savedGame.gd and reads it back.
#pragma once

#include <string>

#include "account/Game.h"

namespace slots {

class SaveLoad {
 public:
  SaveLoad() = delete;

  // Writes the current Game atomically; false (with a debug log line) if the file was not written.
  static bool Save();
  // Reads the save file into the current account. No file: a new player's 10,000,000 chips.
  // A file that cannot be read is moved aside and logged; the account in memory stays usable.
  static void Load();

  // After a save: current(); after a load: the copy read from the file. Null before either.
  static inline Game* savedGames = nullptr;
  // Raised by a successful load; the spin controller clears it after refreshing its counters.
  static inline bool loaded = false;

  [[nodiscard]] static std::string SavePath();
};

}  // namespace slots
