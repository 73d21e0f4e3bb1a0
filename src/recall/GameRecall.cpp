#include "recall/GameRecall.h"

#include <ctime>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "recall/RecallFile.h"

namespace slots::recall {

std::string GameRecall::path() const {
  return RecallPath(engine::Application::persistentDataPath(), machine);
}

void GameRecall::Awake() {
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
  for (std::size_t i = 0; i < r.cells.size(); ++i) r.cells[i] = spin.grid[i + 1];
  for (std::size_t i = 0; i < spin.lines.size(); ++i)
    if (spin.lines[i]) r.lines |= 1u << i;
  r.hits = r.lines != 0 ? spin.hits : 0;
  r.payout = spin.payout;
  r.jackpot = spin.jackpot;
  r.balance = spin.balance;
  r.before = spin.before;
  return r;
}

void GameRecall::SpinSettled(const SettledSpin& spin) {
  const std::int64_t now = clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
  log_.Add(ToRecord(spin, now));
  std::string error;
  if (!WriteRecall(path(), machine, log_.records(), error))
    Problem("GameRecall: the spin history was not saved: " + error, "The spin history could not be saved.");
}

void GameRecall::Problem(const std::string& debugLine, const std::string& forPlayer) {
  engine::Debug::Warn(debugLine);
  if (onProblem) onProblem(forPlayer);
}

}  // namespace slots::recall
