// One game per data folder: an advisory lock on a file in the folder, held while the game runs.
// Tools that only read never take it; a tool that writes asks whether a game holds it.
#pragma once

#include <string>

namespace slots::storage {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { Release(); }

  enum class Result { Held, Busy, Failed };
  // Takes the lock on dir (released from any other folder first); Busy when another process
  // holds it, Failed when the lock file cannot be made (a read-only folder: play is not stopped
  // for that).
  Result Take(const std::string& dir);
  void Release() noexcept;
  [[nodiscard]] const std::string& dir() const noexcept { return dir_; }

 private:
  int fd_ = -1;
  std::string dir_;
};

// DIR/game.lock.
[[nodiscard]] std::string LockPath(const std::string& dir);
// Whether a running game holds dir's lock.
[[nodiscard]] bool FolderHeld(const std::string& dir);

}  // namespace slots::storage
