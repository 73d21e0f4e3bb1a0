/*
 * Marks a data folder as in use through an flock on a file inside it. The open descriptor carries
 * the lock from Take until Release, while FolderHeld probes with a descriptor of its own. The file
 * stays on disk after release, so its presence alone proves nothing.
 */
#include "storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "storage/FileNames.h"

namespace slots::storage {

std::string LockPath(const std::string& dir) { return files::In(dir.empty() ? "." : dir, files::kLockFile); }

FolderLock::Result FolderLock::Take(const std::string& dir) {
  if (fd_ >= 0 && dir == dir_) return Result::Held;
  // A lock on another folder is given up first, so a failed Take leaves none held.
  Release();
  const int fd = ::open(LockPath(dir).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Result::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::Busy : Result::Failed;
  }
  fd_ = fd;
  dir_ = dir;
  return Result::Held;
}

void FolderLock::Release() noexcept {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
  dir_.clear();
}

bool FolderHeld(const std::string& dir) {
  const int fd = ::open(LockPath(dir).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no game ever ran there, or it cannot be looked at
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

}  // namespace slots::storage
