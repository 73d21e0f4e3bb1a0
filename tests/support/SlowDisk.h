// The system calls of the game's writer on a disk a test controls: every sync waits while the
// disk is held, each file put in place is noted ("written <name>"), and the temporary file of
// one target can be refused as a full disk refuses it.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "storage/AtomicFile.h"

namespace slots::testing {

class SlowDisk : public storage::FileOps {
 public:
  std::string failing;  // a target whose temporary file cannot be made; empty for none

  int Open(const char* path, int flags, mode_t mode) override {
    if (!failing.empty() && (flags & O_CREAT) &&
        std::filesystem::path(path).filename().string().starts_with(failing + ".tmp.")) {
      errno = ENOSPC;
      return -1;
    }
    return FileOps::Open(path, flags, mode);
  }
  int Fsync(int fd) override {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return !held_; });
    return FileOps::Fsync(fd);
  }
  int Rename(const char* from, const char* to) override {
    Note("written " + std::filesystem::path(to).filename().string());
    return FileOps::Rename(from, to);
  }
  // While held, every sync waits.
  void Hold(bool held) {
    {
      const std::lock_guard lock(mutex_);
      held_ = held;
    }
    released_.notify_all();
  }
  // Puts an event of the test's own among those of the disk.
  void Note(const std::string& what) {
    const std::lock_guard lock(mutex_);
    seen_.push_back(what);
  }
  [[nodiscard]] std::vector<std::string> Seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
  }
  void Forget() {
    const std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::vector<std::string> seen_;
};

}  // namespace slots::testing
