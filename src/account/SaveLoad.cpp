#include "account/SaveLoad.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "account/Nrbf.h"
#include "engine/Application.h"
#include "engine/Culture.h"
#include "engine/Debug.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/FolderLock.h"
#include "storage/SetAside.h"
#include "storage/WriteQueue.h"

namespace slots {
namespace {
constexpr std::int64_t kNewPlayerChips = 10000000;
// A real save file is under a kilobyte; anything far larger is not one and is not read whole.
constexpr std::size_t kMaxFileSize = 1 << 16;
constexpr int kReadAttempts = 3;

// The copy read by the last load; one object for the whole run, so savedGames never dangles.
std::unique_ptr<Game>& LoadedCopy() {
  static std::unique_ptr<Game> copy;
  return copy;
}

// The commit state of this run. The frame's thread keeps the generation of the newest commit
// handed to the writer; the side file as last written and the last spin shown are the writes'
// own, touched by the jobs (on the writer's thread) and by the frame's thread only while no job
// is queued (a load drains the queue first).
struct Commits {
  bool heldBack = false;  // the save file could not be read: nothing may replace it
  bool busy = false;      // another game holds the data folder
  storage::FolderLock lock;
  std::uint64_t generation = 0;
  std::uint64_t shown = 0;
  std::optional<SideFile> written;
};
// How long a load waits for the writes before it (a scene change right after a spin).
constexpr std::chrono::seconds kDrainBeforeLoad{10};
Commits& Committed() {
  static Commits c;
  return c;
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
  (void)storage::Writes().Drain(kDrainBeforeLoad);
  Game::_instance.reset();
  LoadedCopy().reset();
  SaveLoad::savedGames = nullptr;
  SaveLoad::loaded = false;
  Told() = Notices{};
  Committed().lock.Release();
  Committed().busy = Committed().heldBack = false;
  Committed().generation = Committed().shown = 0;
  Committed().written.reset();
  SaveLoad::newestRecorded = nullptr;
}

std::string SaveLoad::SidePath() {
  return files::In(engine::Application::persistentDataPath(), files::kSideFile);
}

std::uint64_t SaveLoad::Generation() noexcept { return Committed().generation; }

namespace {
// On the writer's thread: writes the side file and remembers it; the reason in error otherwise.
bool WriteSide(const std::string& path, const SideFile& side, std::string& error) {
  if (!storage::WriteFileAtomically(path, EncodeSide(side), error)) return false;
  Committed().written = side;
  return true;
}
void LogSideNotWritten(const std::string& error) {
  engine::Debug::Log("SaveLoad: the side file was not written: " + error);
}

std::optional<SideFile> ReadSide() {
  const storage::FileRead read = storage::ReadFileBounded(SaveLoad::SidePath(), 256);
  if (read.missing) return std::nullopt;
  if (!read.error.empty()) {
    engine::Debug::Warn("SaveLoad: the side file is ignored: " + read.error);
    return std::nullopt;
  }
  std::string error;
  auto side = DecodeSide(read.bytes, error);
  if (!side) engine::Debug::Log("SaveLoad: the side file is ignored: " + error);
  return side;
}

std::string Chips(std::int64_t v) { return engine::Culture::Current().N0(static_cast<double>(v)); }
}  // namespace

void SaveLoad::MarkShown(std::uint64_t generation) {
  // In order after the commits before it, so it marks the side file their last one wrote.
  auto error = std::make_shared<std::string>();
  storage::Writes().Submit(
      [generation, path = SidePath(), error] {
        Commits& c = Committed();
        if (generation <= c.shown) return;
        c.shown = generation;
        if (!c.written) return;
        SideFile side = *c.written;
        side.shown = generation;
        (void)WriteSide(path, side, *error);
      },
      [error] {
        if (!error->empty()) LogSideNotWritten(*error);
      });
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

bool SaveLoad::HeldBack() noexcept { return Committed().heldBack; }

namespace {
void SaveFailed(const std::string& path, const std::string& error) {
  engine::Debug::Warn("SaveLoad: the game was not saved to " + path + ": " + error);
  if (!Told().writeFailureTold) {
    Told().writeFailureTold = true;
    Tell({"Your progress could not be saved",
          "Play goes on, and the next save tries again. The disk may be full or the game's folder "
          "read-only."});
  }
}
}  // namespace

bool SaveLoad::Save() {
  const std::string path = SavePath();
  if (Committed().heldBack) {
    engine::Debug::Log("SaveLoad: not saved: the save file " + path + " has not been read");
    return false;
  }
  savedGames = &Game::current();
  const detail::StoredLevel stored = detail::ToStored(savedGames->lv);
  std::string error;
  // Never replace a good file with one that could not be read back.
  if (auto why = detail::ValidateStored(stored)) {
    error = "the account is invalid: " + *why;
  } else {
    // The commit: the save, then the side file with its generation, on the writer's thread from
    // a copy of the account; the frame goes on. The player hears of a failure when it is known.
    struct Outcome {
      bool saved = false;
      std::string error, sideError;
    };
    auto out = std::make_shared<Outcome>();
    const ExactAccount exact = ExactOf(savedGames->lv, ++Committed().generation);
    storage::Writes().Submit(
        [out, exact, path, side = SidePath(), bytes = detail::EncodeSave(stored)] {
          out->saved = storage::WriteFileAtomically(path, bytes, out->error);
          if (out->saved) (void)WriteSide(side, {exact, Committed().shown}, out->sideError);
        },
        [out, path] {
          if (out->saved) {
            Told().writeFailureTold = false;
            if (!out->sideError.empty()) LogSideNotWritten(out->sideError);
          } else {
            SaveFailed(path, out->error);
          }
        });
    // At once (no writer thread): the result is known; otherwise the write is on its way.
    return storage::Writes().threaded() || out->saved;
  }
  SaveFailed(path, error);
  return false;
}

namespace {
enum class Loaded { File, NewPlayer, Unopenable, Damaged };
Loaded LoadSave();
}  // namespace

bool SaveLoad::FolderBusy() noexcept { return Committed().busy; }

void SaveLoad::Load() {
  // What was handed to the writer is on disk before anything is read back.
  if (!storage::Writes().Drain(kDrainBeforeLoad))
    engine::Debug::Warn("SaveLoad: the writes before the load have not finished");
  // One game per data folder: a second one on it neither plays nor writes there.
  Commits& held = Committed();
  const std::string dir = engine::Application::persistentDataPath();
  const bool wasBusy = held.busy;
  held.busy = held.lock.Take(dir) == storage::FolderLock::Result::Busy;
  if (held.busy) {
    held.heldBack = true;
    engine::Debug::Warn("SaveLoad: another game holds the data folder " + dir);
    if (!wasBusy)
      Tell({"The game is already running with this data folder.",
            "Nothing is played or saved here until it is closed."});
    return;
  }
  if (wasBusy) held.heldBack = false;
  storage::RemoveStaleTemporaries(SavePath());
  storage::RemoveStaleTemporaries(SidePath());
  const bool fresh = savedGames == nullptr;
  const Loaded how = LoadSave();
  if (how == Loaded::Unopenable || (how == Loaded::Damaged && !fresh)) return;
  Level& lv = Game::current().lv;
  const std::optional<SideFile> side = ReadSide();
  const std::optional<RecordedSpin> row = newestRecorded ? newestRecorded() : std::nullopt;
  const Chosen chosen = ChooseAccount(lv, side, row ? std::optional(row->account) : std::nullopt);
  Commits& c = Committed();
  c.generation = std::max({c.generation, chosen.account.generation, side ? side->account.generation : 0});
  c.shown = std::max(c.shown, side ? side->shown : 0);
  if (side && SaveAgrees(lv, side->account)) c.written = side;
  const std::uint64_t shown = c.shown;  // the writes' own from the next save on
  const ExactAccount& a = chosen.account;
  if (chosen.source == AccountSource::Side) {
    // The save's floats are float(exact) of the side file's amounts: take them exactly.
    lv.UpdateFromExact(a.level, a.exp, a.balance, a.totalWon, a.bets);
    if (LoadedCopy()) LoadedCopy()->lv.UpdateFromExact(a.level, a.exp, a.balance, a.totalWon, a.bets);
  } else if (chosen.source == AccountSource::Recall) {
    engine::Debug::Log("SaveLoad: the account is taken from the spin history (generation " +
                       std::to_string(a.generation) + "), newer than the save");
    lv.UpdateFromExact(a.level, a.exp, a.balance, a.totalWon, a.bets);
    auto& copy = LoadedCopy();
    if (!copy) copy = std::make_unique<Game>();
    copy->lv.UpdateFromExact(a.level, a.exp, a.balance, a.totalWon, a.bets);
    loaded = true;
    (void)Save();  // the files agree again
  }
  if (row && row->account.generation > shown) {
    const RecordedSpin& r = *row;
    std::string what =
        r.machine + ": " + (r.stake > 0 ? "a bet of " + Chips(r.stake) : std::string("a free spin"));
    what += r.payout > 0 ? " won " + Chips(r.payout) + "." : " won nothing.";
    const std::string detail = what + " Your Chips: " + Chips(r.account.balance);
    engine::Debug::Log("SaveLoad: spin " + std::to_string(r.account.generation) +
                       " never stopped on screen; told: " + detail);
    Tell({"Your last spin finished while you were away.", detail});
    MarkShown(r.account.generation);
  }
}

namespace {
Loaded LoadSave() {
  namespace fs = std::filesystem;
  const std::string path = SaveLoad::SavePath();
  Level& lv = Game::current().lv;

  // An open or read that fails (too many open files, an I/O error) may pass: try again.
  // Only a regular file is read: a pipe, a device or a folder in its place is refused at once.
  storage::FileRead read;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    read = storage::ReadFileBounded(path, kMaxFileSize);
    if (read.missing || read.error.empty()) break;
  }
  if (read.missing) {
    // A new player: no file until the first save.
    lv.SetChips(kNewPlayerChips, lv.TotalWon(), lv.BetsCount());
    return Loaded::NewPlayer;
  }
  if (!read.error.empty()) {
    // The player's file is there but cannot be read now: it is not damaged, so it stays, and no
    // account that did not come from it may replace it. Saving waits until a load reads it.
    const std::string reason = read.err != 0 ? std::strerror(read.err) : "it is not a regular file";
    engine::Debug::Warn("SaveLoad: cannot open the save file " + path + ": " + reason +
                        "; saving is held back until it can be read");
    Committed().heldBack = true;
    if (!Told().unreadableTold) {
      Told().unreadableTold = true;
      Tell(
          {"Your saved game could not be opened: " + reason + ".", "Progress is not saved until it can be."});
    }
    return Loaded::Unopenable;
  }
  Committed().heldBack = false;
  Told().unreadableTold = false;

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
    const bool fresh = SaveLoad::savedGames == nullptr;
    if (moved) {
      Tell({kUnreadable, fresh ? "It was kept aside, and you start again with a new account."
                               : "It was kept aside. The chips and level of this session are kept."});
    } else if (!Told().unreadableTold) {
      Told().unreadableTold = true;
      Tell({kUnreadable,
            fresh ? "You start again with a new account." : "The chips and level of this session are kept."});
    }
    if (fresh) {
      lv.SetChips(kNewPlayerChips, lv.TotalWon(), lv.BetsCount());
    } else {
      (void)SaveLoad::Save();
    }
    return Loaded::Damaged;
  }

  auto& copy = LoadedCopy();
  if (!copy) copy = std::make_unique<Game>();
  copy->lv = detail::FromStored(*result.level);
  SaveLoad::savedGames = copy.get();
  SaveLoad::loaded = true;
  const Level& from = copy->lv;
  lv.UpdateFromLoad(from.lv_current, from.exp_current, from.balance, from.totalWon, from.betsCount);
  return Loaded::File;
}
}  // namespace

}  // namespace slots
