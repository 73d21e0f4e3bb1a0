// A machine scene's recall: keeps the machine's last spins, newest first, reading them from
// its recall file when the scene is created and writing the file again as each spin settles.
// A file that cannot be read or written is reported and play goes on without it.
#pragma once

#include <cstdint>
#include <functional>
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
  void SpinSettled(const SettledSpin& spin) override;

  [[nodiscard]] const RecallLog& log() const noexcept { return log_; }
  [[nodiscard]] std::string path() const;
  // A spin as it is recorded.
  [[nodiscard]] static SpinRecord ToRecord(const SettledSpin& spin, std::int64_t playedAt);

 private:
  void Problem(const std::string& debugLine, const std::string& forPlayer);
  RecallLog log_;
};

}  // namespace slots::recall
