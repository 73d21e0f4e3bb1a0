// The save file: writes the current account to persistentDataPath()/savedGame.gd and reads it back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "account/AccountSide.h"
#include "account/Game.h"

namespace slots {

// Something the player is told about the save file, in plain words.
struct SaveNotice {
  std::string title;       // what happened
  std::string detail;      // what it means for the player
  float secondsShown = 0;  // how long it was on screen before its scene went away
  friend bool operator==(const SaveNotice&, const SaveNotice&) = default;
};

class SaveLoad {
 public:
  SaveLoad() = delete;

  // Hands a copy of the current Game to the writer, which writes it atomically, then the side
  // file with the next generation (the side file is left as it was when the save fails). A
  // failure is logged and told to the player once the writer reports it. False (with a debug
  // log line) when nothing was handed over (held back, an invalid account) or, without the
  // writer's thread, when the save was not written; true when it was written or is on its way.
  static bool Save();
  // The generation of the newest commit handed to the writer; a spin's recall row carries
  // Generation() + 1 and is handed over just before the Save() that takes it. A commit that
  // fails still uses up its number, so the generations written only ever grow.
  [[nodiscard]] static std::uint64_t Generation() noexcept;
  // The save file is there but could not be read: no save is written until a load reads it.
  [[nodiscard]] static bool HeldBack() noexcept;
  // Another running game holds the data folder (an advisory lock that every load takes): this
  // one does not play on it.
  [[nodiscard]] static bool FolderBusy() noexcept;
  // The reels of the spin of that generation stopped on screen: a later start need not show it.
  static void MarkShown(std::uint64_t generation);
  // The newest recalled spin in the data folder (set by the game; may stay empty). A load takes
  // its account when it is newer than the save's (ChooseAccount).
  static inline std::function<std::optional<RecordedSpin>()> newestRecorded;
  // Reads the save file into the current account. No file: a new player's 10,000,000 chips.
  // A file that cannot be read is moved aside and logged; the account in memory stays usable.
  static void Load();

  // After a save: current(); after a load: the copy read from the file. Null before either.
  static inline Game* savedGames = nullptr;
  // Raised by a successful load; the spin controller clears it after refreshing its counters.
  static inline bool loaded = false;

  [[nodiscard]] static std::string SavePath();
  [[nodiscard]] static std::string SidePath();

  // The next thing the player should be told about the save file, handed out once: a damaged
  // file kept aside, a file that cannot be opened, or saves that fail (told once until a save
  // succeeds again). The scenes show it on screen; the debug log has the details.
  [[nodiscard]] static std::optional<SaveNotice> TakeNotice();
  // Hands back a notice whose scene went away before the player had it long enough on screen;
  // it comes first again.
  static void ReturnNotice(SaveNotice notice);
};

}  // namespace slots
