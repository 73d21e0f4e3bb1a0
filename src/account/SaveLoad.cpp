#include "account/SaveLoad.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "account/Nrbf.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/SetAside.h"

namespace slots {
namespace {
constexpr float kNewPlayerChips = 10000000.0f;
// A real save file is under a kilobyte; anything far larger is not one and is not read whole.
constexpr std::size_t kMaxFileSize = 1 << 16;

// The copy read by the last load; one object for the whole run, so savedGames never dangles.
std::unique_ptr<Game>& LoadedCopy() {
  static std::unique_ptr<Game> copy;
  return copy;
}

// What the player has still to be told, and what was told already.
struct Notices {
  std::deque<SaveNotice> pending;
  bool writeFailureTold = false;  // until a save succeeds again
  bool unreadableTold = false;    // a file that stays where it is would be found at every load
};
Notices& Told() {
  static Notices n;
  return n;
}
void Tell(SaveNotice n) { Told().pending.push_back(std::move(n)); }

const char* const kUnreadable = "Your saved game could not be read";

// Moves a damaged save file to a name of its own so the next save cannot overwrite it.
bool MoveAside(const std::string& path) {
  std::string error;
  const auto aside = storage::SetAside(path, error);
  if (!aside) {
    engine::Debug::Warn("SaveLoad: could not move the damaged save file " + path + " aside: " + error);
    return false;
  }
  engine::Debug::Log("SaveLoad: the damaged save file was kept as " + *aside);
  return true;
}
}  // namespace

void detail::ResetAccountForTests() {
  Game::_instance.reset();
  LoadedCopy().reset();
  SaveLoad::savedGames = nullptr;
  SaveLoad::loaded = false;
  Told() = Notices{};
}

std::optional<SaveNotice> SaveLoad::TakeNotice() {
  auto& pending = Told().pending;
  if (pending.empty()) return std::nullopt;
  SaveNotice n = std::move(pending.front());
  pending.pop_front();
  return n;
}

void SaveLoad::ReturnNotice(SaveNotice notice) { Told().pending.push_front(std::move(notice)); }

std::string SaveLoad::SavePath() {
  return files::In(engine::Application::persistentDataPath(), files::kSaveFile);
}

bool SaveLoad::Save() {
  savedGames = &Game::current();
  const std::string path = SavePath();
  const detail::StoredLevel stored = detail::ToStored(savedGames->lv);
  std::string error;
  // Never replace a good file with one that could not be read back.
  if (auto why = detail::ValidateStored(stored)) {
    error = "the account is invalid: " + *why;
  } else if (storage::WriteFileAtomically(path, detail::EncodeSave(stored), error)) {
    Told().writeFailureTold = false;
    return true;
  }
  engine::Debug::Warn("SaveLoad: the game was not saved to " + path + ": " + error);
  if (!Told().writeFailureTold) {
    Told().writeFailureTold = true;
    Tell({"Your progress could not be saved",
          "Play goes on, and the next save tries again. The disk may be full or the game's folder "
          "read-only."});
  }
  return false;
}

void SaveLoad::Load() {
  namespace fs = std::filesystem;
  const std::string path = SavePath();
  Level& lv = Game::current().lv;

  const storage::FileRead read = storage::ReadFileBounded(path, kMaxFileSize);
  if (read.missing) {
    lv.balance = kNewPlayerChips;  // a new player: no file until the first save
    return;
  }
  if (!read.error.empty()) {
    // There is something at the path that cannot be read now (a folder, a pipe, a file without
    // read permission): leave it and the account alone.
    engine::Debug::Warn("SaveLoad: " + read.error);
    if (!Told().unreadableTold) {
      Told().unreadableTold = true;
      Tell({kUnreadable, "It was left where it is. Play goes on, but your progress may not be kept."});
    }
    return;
  }
  detail::DecodeResult result;
  if (read.tooLarge)
    result.error = "save file: more than " + std::to_string(kMaxFileSize) + " bytes is far too large";
  else
    result = detail::DecodeSave(read.bytes);

  if (!result.level) {
    engine::Debug::Warn("SaveLoad: the save file " + path + " cannot be read (" + result.error + ")");
    const bool moved = MoveAside(path);
    // Damaged is not new: the player's data stays in the file moved aside. If this run has
    // neither read nor written the account, memory holds only the blank record, so the player
    // starts with a new player's chips (exactly what the next load would give, as the path is
    // now free). Otherwise memory holds this run's live account, newer than any file: keep it
    // and write it back at once, so the next load does not find the path empty.
    const bool fresh = savedGames == nullptr;
    if (moved) {
      Tell({kUnreadable, fresh ? "It was kept aside, and you start again with a new account."
                               : "It was kept aside. The chips and level of this session are kept."});
    } else if (!Told().unreadableTold) {
      Told().unreadableTold = true;
      Tell({kUnreadable,
            fresh ? "You start again with a new account." : "The chips and level of this session are kept."});
    }
    if (fresh) {
      lv.balance = kNewPlayerChips;
    } else {
      (void)Save();
    }
    return;
  }

  auto& copy = LoadedCopy();
  if (!copy) copy = std::make_unique<Game>();
  copy->lv = detail::FromStored(*result.level);
  savedGames = copy.get();
  loaded = true;
  const Level& from = copy->lv;
  lv.UpdateFromLoad(from.lv_current, from.exp_current, from.balance, from.totalWon, from.betsCount);
}

}  // namespace slots
