/*
 * Keeps a machine's spin log in step with its file. Awake loads the log, then SpinDecided or
 * SpinSettled adds a record and submits the whole log to the write queue, whose second callback
 * reports a failure. FindNewestRecord works without a component and compares the files of all
 * machines in a folder.
 */
#include "recall/GameRecall.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "recall/RecallFile.h"
#include "storage/AtomicFile.h"
#include "storage/FileNames.h"
#include "storage/WriteQueue.h"

namespace slots::recall {

std::string GameRecall::path() const {
  return RecallPath(engine::Application::persistentDataPath(), machine);
}

std::optional<NewestRecord> FindNewestRecord(const std::string& dir) {
  namespace fs = std::filesystem;
  std::optional<NewestRecord> best;
  std::error_code ec;
  // The names are collected before any file is touched, because the loop below removes temporaries
  // from the same folder, and changing a folder while listing it leaves the listing unspecified.
  std::vector<std::string> machines;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string m = files::RecallMachine(e.path().filename().string());
    if (!m.empty()) machines.push_back(std::move(m));
  }
  for (const std::string& m : machines) {
    const std::string file = RecallPath(dir, m);
    storage::RemoveStaleTemporaries(file);
    // Passing false leaves a damaged file in place, so the machine's own Awake can still set it
    // aside and tell the player.
    RecallRead read = ReadRecall(file, m, false);
    if (read.log.empty()) continue;
    const SpinRecord& r = read.log.records().front();
    // Only the front record is compared, as the log is newest first. Generation 0 never counts,
    // and on a tie the file found first stays.
    if (r.account.generation != 0 && (!best || r.account.generation > best->record.account.generation))
      best = NewestRecord{r, m};
  }
  return best;
}

void GameRecall::Awake() {
  // A visit just before this one may still have its last spin on the way to the file.
  if (!storage::Writes().Drain(std::chrono::seconds(10)))
    engine::Debug::Warn("GameRecall: the writes before the read have not finished");
  storage::RemoveStaleTemporaries(path());
  RecallRead read = ReadRecall(path(), machine, true);
  log_ = std::move(read.log);
  if (read.error.empty()) return;
  Problem("GameRecall: " + read.error + (read.asideAs.empty() ? "" : "; kept as " + read.asideAs),
          read.asideAs.empty() ? "The spin history could not be read."
                               : "The spin history was damaged and has been set aside.");
}

SpinRecord GameRecall::ToRecord(const SettledSpin& spin, std::int64_t playedAt) {
  SpinRecord r;
  r.playedAt = playedAt;
  r.bet = spin.bet;
  r.freeSpin = spin.freeSpin;
  r.freeSpins = spin.freeSpins;
  // Grid cells count from 1 and record cells from 0, so grid[1] goes to cells[0].
  for (std::size_t i = 0; i < r.cells.size(); ++i) r.cells[i] = spin.grid[i + 1];
  for (std::size_t i = 0; i < spin.lines.size(); ++i)
    if (spin.lines[i]) r.lines |= 1u << i;
  // ValidateRecord refuses hits without a winning line, and one refused record makes WriteRecall
  // reject the whole log.
  r.hits = r.lines != 0 ? spin.hits : 0;
  r.payout = spin.payout;
  r.jackpot = spin.jackpot;
  r.balance = spin.balance;
  r.before = spin.before;
  r.account = spin.account;
  return r;
}

void GameRecall::SpinDecided(const SettledSpin& spin) {
  Record(spin);
  decided_ = true;
}

void GameRecall::SpinSettled(const SettledSpin& spin) {
  // Reads and clears the flag in one step: a spin recorded when decided is not added twice, and
  // the next one starts fresh.
  if (std::exchange(decided_, false)) return;
  Record(spin);
}

void GameRecall::Record(const SettledSpin& spin) {
  const std::int64_t now = clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
  log_.Add(ToRecord(spin, now));
  // The writer takes a copy of the rows; the player hears of a failure once it is known, if the
  // scene is still there.
  auto error = std::make_shared<std::string>();
  storage::Writes().Submit(
      [error, path = path(), machine = machine, records = log_.records()] {
        std::string why;
        if (!WriteRecall(path, machine, records, why)) *error = why.empty() ? "unknown reason" : why;
      },
      [error, alive = std::weak_ptr<char>(alive_), this] {
        // alive_ goes away with the component, so this test must come before any use of `this`.
        if (error->empty() || alive.expired()) return;
        Problem("GameRecall: the spin history was not saved: " + *error,
                "The spin history could not be saved.");
      });
}

void GameRecall::Problem(const std::string& debugLine, const std::string& forPlayer) {
  engine::Debug::Warn(debugLine);
  if (onProblem) onProblem(forPlayer);
}

}  // namespace slots::recall
