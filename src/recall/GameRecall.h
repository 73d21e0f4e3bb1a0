// A machine scene's recall: keeps the machine's last spins, newest first, reading them from
// its recall file when the scene is created and writing the file again as each spin settles.
// A file that cannot be read or written is reported and play goes on without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "recall/SpinRecord.h"
#include "spin/SettledSpin.h"

namespace slots::recall {

class GameRecall : public engine::Component, public SpinRecorder {
 public:
  std::string machine;  // the machine scene's name; names the file
  // Seconds since 1970 UTC for the time a spin was played; the wall clock unless replaced.
  std::function<std::int64_t()> clock;
  // Told, in words for the player, when the file was damaged or could not be written.
  std::function<void(const std::string&)> onProblem;

  // Reads the file from the persistent data folder.
  void Awake() override;
  // Records the spin when it is decided; a spin told only once it settled is recorded then.
  void SpinDecided(const SettledSpin& spin) override;
  void SpinSettled(const SettledSpin& spin) override;

  [[nodiscard]] const RecallLog& log() const noexcept { return log_; }
  [[nodiscard]] std::string path() const;
  // A spin as it is recorded.
  [[nodiscard]] static SpinRecord ToRecord(const SettledSpin& spin, std::int64_t playedAt);

 private:
  void Problem(const std::string& debugLine, const std::string& forPlayer);
  void Record(const SettledSpin& spin);
  RecallLog log_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // a write's result finds the scene gone
  bool decided_ = false;  // the spin now settling was recorded when it was decided
};

// The newest record of every machine's recall file in dir by generation, with its machine;
// nullopt when none holds a record with a generation. Temporary files that dead processes left
// beside the recall files are removed.
struct NewestRecord {
  SpinRecord record;
  std::string machine;
};
[[nodiscard]] std::optional<NewestRecord> FindNewestRecord(const std::string& dir);

}  // namespace slots::recall
